/*
 * Turns what players do during a time window into task progress, and finished tasks into shards
 * that can be claimed. Observe compares an account's totals before and after a settlement action
 * and passes the gains to Count, which adds them to event_progress. State joins those rows with
 * the built-in task list and the claims; Read returns that picture, and Act checks a request
 * against it before it writes a claim or grants Wrenna. Progress, claims and stars are all keyed
 * by the start of the window in Unix seconds, so a new window begins from nothing. Whatever writes
 * or reads them must take that key from the same window_.At(now).
 */
#include "server/halloween/SeasonalEvent.h"

#include "core/BuiltInText.h"
#include "core/GameState.h"
#include "core/MonsterCatalog.h"
#include "core/TalloryAction020.h"
#include "server/SettlementEdit.h"
#include "server/Store.h"

#include <SQLiteCpp/VariadicBind.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <set>
#include <stdexcept>

namespace server {
namespace {

using protocol::CreatureEventAction019;
using protocol::CreatureEventReply019;

// Both the check on the task list and the condition for summoning use this count. The error texts
// spell out 50 themselves, so they have to change along with it.
constexpr int kTaskCount = 50;
constexpr std::string_view kNotRunning = "The Halloween event is not running.";
// A task whose group is not in this list stops the whole task list from loading.
constexpr std::array<std::string_view, 7> kGroups{"Crowns", "Timber", "Stone", "Food", "Airship", "Summoning",
                                                  "Adventure"};

// Gives midnight UTC as Unix seconds by counting whole days since 1970: January 2, 1970 gives 1 *
// 86400.
double Midnight(std::chrono::year_month_day day) {
    return static_cast<double>(std::chrono::sys_days{day}.time_since_epoch().count()) * 86400.0;
}

// Central Time is five hours behind UTC in daylight time, which ends on the first Sunday of November.
double CentralMidnight(std::chrono::year_month_day day) {
    using namespace std::chrono;
    bool daylight = day.month() > March && day.month() < November;
    if (day.month() == November) {
        const weekday first{sys_days{day.year() / November / 1}};
        // c_encoding numbers Sunday as 0, so this adds the days left until the first Sunday.
        // November 1, 2025 is a Saturday (6), which gives 1 + 1 = 2. The modulo keeps a month that
        // begins on a Sunday at 1 instead of 8.
        const unsigned firstSunday = 1 + (7 - first.c_encoding()) % 7;
        // The clocks change at two in the morning, so midnight on that Sunday itself still belongs
        // to daylight time; hence <= and not <.
        daylight = static_cast<unsigned>(day.day()) <= firstSunday;
    }
    // Midnight comes later in Central Time than in UTC, so the offset is added. November 3, 2025
    // falls after the change and gives 06:00 UTC; November 3, 2024 is the first Sunday itself and
    // gives 05:00 UTC.
    return Midnight(day) + (daylight ? 5 : 6) * 3600.0;
}

// A metric that was never counted in this season has no row and reads as 0.
long long Progress(SQLite::Database& db, int account, long long season, const std::string& metric) {
    SQLite::Statement query(db, "SELECT amount FROM event_progress WHERE account = ? AND season = ? AND metric = ?");
    SQLite::bind(query, account, static_cast<int64_t>(season), metric);
    return query.executeStep() ? query.getColumn(0).getInt64() : 0;
}

// The set serves two purposes in State: looking up single tasks, and its size as the number of
// shards claimed.
std::set<int> Claimed(SQLite::Database& db, int account, long long season) {
    SQLite::Statement query(db, "SELECT task FROM event_claims WHERE account = ? AND season = ?");
    query.bind(1, account);
    query.bind(2, static_cast<int64_t>(season));
    std::set<int> claimed;
    while (query.executeStep()) claimed.insert(query.getColumn(0).getInt());
    return claimed;
}

// The result becomes Wrenna's evolution when she is summoned, so a stored value outside 0 to 5 is
// pulled back into that range here. No row means no stars.
int Stars(SQLite::Database& db, int account, long long season) {
    SQLite::Statement query(db, "SELECT stars FROM event_players WHERE account = ? AND season = ?");
    query.bind(1, account);
    query.bind(2, static_cast<int64_t>(season));
    return query.executeStep() ? std::clamp(query.getColumn(0).getInt(), 0, 5) : 0;
}

// A state without a monster list, or with a list too short to hold her slot, counts as not owning
// her.
bool OwnsWrenna(const core::GameState& state) {
    const auto at = static_cast<std::size_t>(core::MonsterCatalog::WrennaId);
    return state.monsters && at < state.monsters->size() && (*state.monsters)[at].owned;
}

}  // namespace

// The list is read and checked on the first call and then shared. If a check throws, the static
// stays uninitialised and the next call tries again.
const EventTasks& EventTasks::Shipped() {
    static const EventTasks tasks = [] {
        auto list = base::FromJson<EventTasks>(core::BuiltInText("HalloweenTasks"));
        std::set<int> ids;
        for (const auto& task : list.tasks) {
            const bool grouped = std::find(kGroups.begin(), kGroups.end(), task.group) != kGroups.end();
            // Claims are stored by task id, so two tasks with one id would be claimed together;
            // insert().second is false for such a duplicate. A target of 0 would count as finished
            // without any progress.
            if (task.target <= 0 || !grouped || !ids.insert(task.id).second || task.kind < 0 || task.kind > 5)
                throw std::runtime_error("Unsound Halloween task " + std::to_string(task.id));
        }
        if (list.tasks.size() != kTaskCount) throw std::runtime_error("50 Halloween tasks required");
        // A price list of any other length is replaced as a whole, not filled up.
        if (list.prices.size() != 5) list.prices = {299, 499, 799, 999, 1999};
        return list;
    }();
    return tasks;
}

// The end is the first moment outside the window, so November 2 is the last full day. For 2025 the
// window runs from October 1, 05:00 UTC to November 3, 06:00 UTC.
EventWindow EventWindow::Yearly(int year) {
    using namespace std::chrono;
    const auto y = std::chrono::year{year};
    return {CentralMidnight(y / October / 1), CentralMidnight(y / November / 3)};
}

EventWindow EventWindow::Parse(std::string_view text) {
    const auto day = [](std::string_view part) {
        int y = 0;
        unsigned m = 0, d = 0;
        char rest = 0;
        const std::string copy(part);
        // The %c only matches when something follows the day, which makes the count 4 and refuses
        // the text. The length check refuses short forms such as 2025-1-1, which sscanf alone
        // would accept.
        if (part.size() != 10 || std::sscanf(copy.c_str(), "%4d-%2u-%2u%c", &y, &m, &d, &rest) != 3)
            throw std::invalid_argument("event window: dates are YYYY-MM-DD");
        const std::chrono::year_month_day date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
        // The pattern lets through dates such as 2025-02-30; ok() refuses them.
        if (!date.ok()) throw std::invalid_argument("event window: not a calendar date");
        return Midnight(date);
    };
    const auto comma = text.find(',');
    if (comma == std::string_view::npos) throw std::invalid_argument("event window: START,END");
    // The added day makes the end date count in full: the same date twice gives a window of 24
    // hours. A second comma stays in the last part and fails its length check.
    const EventWindow window{day(text.substr(0, comma)), day(text.substr(comma + 1)) + 86400.0};
    // With the day already added, an end date just one day before the start gives two equal times,
    // so equality has to be refused too.
    if (window.end <= window.start) throw std::invalid_argument("event window: the end comes before the start");
    return window;
}

EventWindow EventWindow::At(double now) const {
    // A window that was set applies whatever the time is and does not repeat the next year.
    if (start > 0 || end > 0) return *this;
    using namespace std::chrono;
    const auto today = year_month_day{floor<days>(sys_seconds{seconds{static_cast<long long>(std::floor(now))}})};
    const int year = static_cast<int>(today.year());
    const auto window = Yearly(year);
    // Before October this returns a window that has not opened yet, and after its end the one of
    // the next year. Callers therefore still have to compare now with the start, as Open does.
    return now < window.end ? window : Yearly(year + 1);
}

void SeasonalEvent::Register(Api& api) const {
    api.Get("/halloween", Access::SignedIn, [this](const Call& c) { return Read(c); });
    // The handler keeps its own copy of the name, because the loop variable is gone by the time a
    // request arrives.
    for (const std::string what : {"claim", "claim-all", "summon"})
        api.Post("/halloween/" + what, Access::SignedIn, [this, what](const Call& c) { return Act(c, what); });
}

void SeasonalEvent::Count(SQLite::Database& db, int account, const std::string& metric, long long amount,
                          double now) const {
    // Observe passes plain differences, so a total that fell arrives here as a negative amount and
    // is dropped; progress never goes down.
    if (amount <= 0 || !window_.Open(now)) return;
    // The first gain inserts the row and later ones add to it. The ceiling of 2000000000 still
    // fits the int that State puts in its reply.
    SQLite::Statement add(db,
                          "INSERT INTO event_progress (account, season, metric, amount) VALUES (?, ?, ?, ?) "
                          "ON CONFLICT (account, season, metric) DO UPDATE SET amount = min(amount + "
                          "excluded.amount, 2000000000)");
    // Limiting the amount here as well keeps a first insert, which skips the min in the update,
    // under the same ceiling.
    SQLite::bind(add, account, static_cast<int64_t>(window_.At(now).start), metric,
                 static_cast<int64_t>(std::min<long long>(amount, 2'000'000'000)));
    add.exec();
}

void SeasonalEvent::Observe(SQLite::Database& db, int account, const core::TalloryAction020& action,
                            const Settlements::Totals& before, const core::GameState& after, double now) const {
    static constexpr std::array<std::string_view, 4> kResources{"crowns", "timber", "stone", "food"};
    // Resources count only for these two kinds of action, so a wallet that grows in another way
    // adds nothing. Crowns going from 1000 to 1250 on a collect count 250. The loop stops at the
    // shorter wallet.
    if (action.kind == "collect" || action.kind == "gather")
        for (std::size_t r = 0; r < kResources.size() && r < before.wallet.size() && r < after.wallet.size(); ++r)
            Count(db, account, std::string(kResources[r]),
                  static_cast<long long>(after.wallet[r]) - before.wallet[r], now);
    // This runs after any kind of action, since the difference is 0 when no voyage was completed.
    Count(db, account, "voyages", static_cast<long long>(after.voyagesCompleted) - before.voyagesCompleted, now);
    if (action.kind == "battle") Count(db, account, "kills", static_cast<long long>(after.kills) - before.kills, now);
    if (action.kind == "trainCreature") Count(db, account, "trains", 1, now);
    if (action.kind == "evolveCreature") Count(db, account, "evolves", 1, now);
}

CreatureEventReply019 SeasonalEvent::State(SQLite::Database& db, int account, const core::GameState& state,
                                           double now) const {
    const auto window = window_.At(now);
    const auto season = static_cast<long long>(window.start);
    const auto& shipped = EventTasks::Shipped();
    const auto claimed = Claimed(db, account, season);
    CreatureEventReply019 reply;
    reply.ok = true;
    reply.active = now >= window.start && now < window.end;
    reply.owned = OwnsWrenna(state);
    reply.now = now;
    reply.started = window.start;
    reply.ends = window.end;
    reply.stars = Stars(db, account, season);
    reply.claimed = static_cast<int>(claimed.size());
    // Shards are not stored: they are the number of claims, shown as 0 once Wrenna is owned
    // although the claim rows remain.
    reply.shards = reply.owned ? 0 : reply.claimed;
    reply.prices = shipped.prices;
    for (const auto& def : shipped.tasks) {
        const auto progress = Progress(db, account, season, def.metric);
        // Progress is not cut off at the target, so it can be larger than it.
        reply.tasks.push_back({.id = def.id,
                               .target = def.target,
                               .progress = static_cast<int>(std::min<long long>(progress, 2'000'000'000)),
                               .kind = def.kind,
                               .claimed = claimed.contains(def.id),
                               .title = def.title,
                               .group = def.group,
                               .page = def.page});
    }
    return reply;
}

HttpReply SeasonalEvent::Read(const Call& call) const {
    return store_.ReadOrWrite([&](SQLite::Database& db) {
        SettlementEdit settlement(settlements_, db, call.account, call.now);
        settlement.Keep();
        return Reply(State(db, call.account, settlement.State(), call.now));
    });
}

HttpReply SeasonalEvent::Act(const Call& call, const std::string& what) const {
    const auto action = call.Body<CreatureEventAction019>();
    if (action.nonce.empty() || action.nonce.size() > 64) throw ApiError(400, "The action has no nonce.");
    return store_.Write([&](SQLite::Database& db) {
        SettlementEdit settlement(settlements_, db, call.account, call.now);
        settlement.Keep();
        // A repeated nonce gets the current state as its answer and changes nothing, so a request
        // sent twice cannot claim twice. This comes before the window check, so a repeat that
        // arrives after the event has ended is still answered.
        if (!ClaimNonce(db, call.account, "halloween", action.nonce, call.now))
            return ReplyWithTallory(State(db, call.account, settlement.State(), call.now), settlement.Tallory());
        if (!window_.Open(call.now)) throw ApiError(409, std::string(kNotRunning));
        const auto season = static_cast<int64_t>(window_.At(call.now).start);
        // The checks below work on this picture from before the change; the reply at the end is
        // built anew.
        auto current = State(db, call.account, settlement.State(), call.now);
        const auto claim = [&](int task) {
            SQLite::Statement insert(db, "INSERT INTO event_claims (account, season, task) VALUES (?, ?, ?)");
            SQLite::bind(insert, call.account, season, task);
            insert.exec();
        };
        // Shipped guarantees targets above 0, so a task without progress is never finished.
        const auto finished = [](const protocol::HalloweenTask019& t) { return !t.claimed && t.progress >= t.target; };
        if (what == "claim") {
            const auto task = std::find_if(current.tasks.begin(), current.tasks.end(),
                                           [&](const auto& t) { return t.id == action.task; });
            if (task == current.tasks.end()) throw ApiError(404, "That task is not part of the event.");
            if (task->claimed) throw ApiError(409, "This Wrenna Shard is already claimed.");
            // Claimed tasks were refused just above, so only missing progress can fail here.
            if (!finished(*task)) throw ApiError(409, "Finish this task before claiming its shard.");
            claim(task->id);
        } else if (what == "claim-all") {
            int count = 0;
            for (const auto& task : current.tasks)
                if (finished(task)) {
                    claim(task.id);
                    ++count;
                }
            if (count == 0) throw ApiError(409, "No finished task is waiting for its shard.");
        } else {
            // Register passes only three names, so this branch is the summoning.
            if (current.owned) throw ApiError(409, "Wrenna already stands in your Tallory.");
            if (current.claimed < kTaskCount) throw ApiError(409, "Claim all 50 Wrenna Shards to summon her.");
            auto& state = settlement.State();
            const auto at = static_cast<std::size_t>(core::MonsterCatalog::WrennaId);
            // She is written into a slot that must already exist; the list is not extended here.
            if (!state.monsters || at >= state.monsters->size())
                throw ApiError(409, "Wrenna cannot join this Tallory yet.");
            auto& wrenna = (*state.monsters)[at];
            wrenna.owned = true;
            wrenna.evolution = current.stars;
            wrenna.copies = 0;
            // Only summoning changes the settlement itself; claims live in their own table.
            settlement.Commit();
        }
        // State reads the claims again, so the reply already contains the new ones, and after a
        // summoning it shows her as owned with 0 shards.
        return ReplyWithTallory(State(db, call.account, settlement.State(), call.now), settlement.Tallory());
    });
}

}  // namespace server
