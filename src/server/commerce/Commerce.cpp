/*
 * Answers the "/commerce" requests of a signed-in account. Each request opens a Session that holds
 * the account's record, settlement and sentinels in memory, first moves due research into its
 * levels, and answers with a reply built from that session. An action goes through a table from
 * its name to a handler; the handler changes the session, and Act then writes the record back,
 * with the sentinels and the settlement only when they changed. The rest supports this: the checks
 * the catalogue must pass before use, the day and week arithmetic behind the resets, the prices,
 * and the session's wallet and inventory operations.
 */
#include "server/commerce/Commerce.h"

#include "base/Json.h"
#include "core/BuiltInText.h"
#include "core/GameService.h"
#include "core/ServerGrants.h"
#include "server/Store.h"
#include "server/account/Accounts.h"
#include "server/settlement/Settlements.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

namespace server {
namespace commerce {
namespace {

using protocol::CommerceAction;
using protocol::CommerceReply;

// Held as long long so that the sums in Give and GiveItem are made in 64 bits and capped before
// they are narrowed to int.
constexpr long long kWalletLimit = core::ServerGrants::SupplyLimit;
constexpr int kMoonSlot = static_cast<int>(core::Resource::Gems);

void Check(bool sound, const std::string& what) {
    if (!sound) throw std::runtime_error("The commerce catalogue is not sound: " + what);
}

// The catalogue's own rules: what the screens and the market rely on.
void Validate(const Catalogue& c) {
    // FinishPrice raises a smaller divisor to 60, so a lower value here would make the rate sent
    // to the client differ from the rate charged.
    Check(c.secondsPerMoon >= 60, "secondsPerMoon below 60");
    for (const auto& item : c.items) {
        // A resource of -1 marks an item that is no resource pack; OnMarket and Use go by the
        // sign.
        Check(item.resource >= -1 && item.resource < core::kResourceCount, item.id + " resource");
        // OnMarket accepts any item with a resource, so such a pack would sell Moon Stones for
        // Moon Stones: 5,000 of them without a set moonCost would cost 50.
        Check(item.resource != kMoonSlot, item.id + " is a Moon Stone pack");
        // With an amount of 0, Use would take the pack and Give would add nothing.
        Check(item.resource < 0 || item.amount > 0, item.id + " amount");
    }
    // Every stack must name a catalogue item and hold at least one of it. An empty list passes, so
    // a product may have no items.
    const auto known = [&](const std::vector<protocol::ShopStack>& stacks) {
        return std::all_of(stacks.begin(), stacks.end(),
                           [&](const auto& s) { return c.Item(s.ItemId()) && s.count > 0; });
    };
    for (const auto& p : c.products) {
        Check(p.currency == "USD" && p.priceCents > 0, p.id + " price");
        Check(known(p.items) && known(p.dailyItems), p.id + " contents");
        // In this category the first purchase pays double, as Grant adds firstBonus to moon: 500
        // becomes 1,000.
        Check(p.category != "Moon Stones" || p.firstBonus == p.moon, p.id + " first bonus");
    }
    for (const auto& m : c.milestones) Check(m.step > 0 && m.count > 0 && c.Item(m.item), "milestone");
    Check(c.research.size() == 12, "research has twelve nodes");
    for (std::size_t i = 0; i < c.research.size(); ++i) {
        const auto& node = c.research[i];
        Check(node.cost.size() == 4 && node.maximum > 0 && node.seconds > 0, node.id);
        if (node.requires_.empty()) continue;
        // The search covers just the nodes listed before this one, so an unknown id, a node that
        // requires itself and a cycle all fail here.
        const auto before = std::find_if(c.research.begin(), c.research.begin() + static_cast<std::ptrdiff_t>(i),
                                         [&](const auto& n) { return n.id == node.requires_; });
        Check(before != c.research.begin() + static_cast<std::ptrdiff_t>(i), node.id + " prerequisite order");
    }
    for (const auto& route : c.routes) Check(known(route.items), "route " + std::to_string(route.tier));
    Check(c.vip.size() == 9, "VIP tiers 0 to 8");
    // A tier's index equals its level, and the points rise strictly, so no two tiers share a
    // threshold.
    for (std::size_t i = 0; i < c.vip.size(); ++i) {
        Check(c.vip[i].level == static_cast<int>(i), "VIP levels ascend");
        Check(i == 0 || c.vip[i].points > c.vip[i - 1].points, "VIP points ascend");
        Check(known(c.vip[i].daily), "VIP gift");
    }
}

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // January and February count as the end of the previous year, which puts the leap day last and
    // lets one formula serve all months.
    y -= m <= 2;
    // Division rounds towards zero, so negative years are shifted first to round down; yoe then
    // stays within 0 to 399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146,097 days, and 719,468 days lie between 0000-03-01 and
    // 1970-01-01. For 1970-01-01, era is 4 and doe is 135,080, so 584,388 + 135,080 - 719,468
    // gives 0.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The inverse of DaysFromCivil, for the year alone. The years inside begin in March, so months 10
// and 11 (January and February) add one at the end. Day 0 gives yoe 369, era 4 and mp 10: 369 +
// 1,600 + 1 = 1970.
long long CivilYear(long long days) {
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const auto doe = static_cast<unsigned>(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    return static_cast<long long>(yoe) + era * 400 + (mp >= 10);
}

// The day of the n-th Sunday (n from 1) of a month.
long long NthSunday(long long year, unsigned month, int n) {
    const long long first = DaysFromCivil(year, month, 1);
    // The second remainder keeps the weekday within 0 to 6 for days before 1970, where the first
    // one can be negative.
    const long long weekday = ((first + 4) % 7 + 7) % 7;  // 0 = Sunday; 1970-01-01 was a Thursday
    // The remainder makes a month that begins on a Sunday count that day as its first. March 2024
    // begins on a Friday (5), so the first Sunday is 2 days on, the 3rd, and the second is the
    // 10th.
    return first + (7 - weekday) % 7 + 7LL * (n - 1);
}

// Daylight saving time in US Central Time: from the second Sunday of March, 2:00 standard time (08:00 UTC), to the
// first Sunday of November, 2:00 daylight time (07:00 UTC).
bool CentralDaylight(double now) {
    // This is the UTC year, which differs from the Central one for a few hours at New Year. That
    // does no harm, as both changes of the clock lie far from it.
    const long long year = CivilYear(static_cast<long long>(std::floor(now / 86400)));
    const double begins = static_cast<double>(NthSunday(year, 3, 2)) * 86400 + 8 * 3600;
    const double ends = static_cast<double>(NthSunday(year, 11, 1)) * 86400 + 7 * 3600;
    return now >= begins && now < ends;
}

}  // namespace

int UtcDay(double now) { return static_cast<int>(std::floor(now / 86400)); }

// Day 4, 1970-01-05, was a Monday, so days 4 to 10 are week 0 and day 11 begins week 1. Rounding
// down keeps the weeks whole before that too.
int MondayWeek(double now) { return static_cast<int>(std::floor((std::floor(now / 86400) - 4) / 7)); }

int CentralDay(double now) {
    const double offset = CentralDaylight(now) ? -5 * 3600 : -6 * 3600;
    return static_cast<int>(std::floor((now + offset) / 86400));
}

// Central midnight is 05:00 UTC in daylight time and 06:00 in standard time. Each is tried, and
// the one where the day number changes at that very second is taken. In January 05:00 UTC is still
// 23:00 of the day before, so the first try fails and 06:00 is returned.
double NextCentralDay(double now) {
    const int next = CentralDay(now) + 1;
    for (const double hours : {5.0, 6.0}) {
        const double at = static_cast<double>(next) * 86400 + hours * 3600;
        if (CentralDay(at) == next && CentralDay(at - 1) == next - 1) return at;
    }
    return static_cast<double>(next) * 86400 + 6 * 3600;
}

// A set moonCost comes first, then the fixed price for Charms. Otherwise one Moon Stone buys 100
// units, with a floor of 10: an amount of 5,000 costs 50, while 500 costs 10 and not 5.
int MarketPrice(const protocol::ShopItem& item) {
    if (item.moonCost >= 1) return item.moonCost;
    if (item.resource == static_cast<int>(core::Resource::Charms)) return 100;
    return std::max(10, item.amount / 100);
}

bool OnMarket(const protocol::ShopItem& item) { return item.resource >= 0 || item.timer == "shield"; }

// Every begun unit counts in full: at 120 seconds per stone, 121 seconds cost 2. A timer with
// nothing left still costs 1, and the upper bound keeps the result within int.
int FinishPrice(double remaining, int secondsPerMoon) {
    const double per = std::max(60, secondsPerMoon);
    return static_cast<int>(std::clamp(std::ceil(std::max(0.0, remaining) / per), 1.0, 2.0e9));
}

const Catalogue& Catalogue::Get() {
    // Initialised on the first call, and by one thread even when several arrive together. If
    // parsing or Validate throws, nothing is kept and the next call tries again. The object lives
    // until the program ends, so sessions may hold references into it.
    static const Catalogue catalogue = [] {
        auto c = base::FromJson<Catalogue>(core::BuiltInText("Commerce"));
        Validate(c);
        return c;
    }();
    return catalogue;
}

// Returns a pointer into the catalogue, or null for an unknown id, which callers must test for.
// With duplicate ids the first one wins.
const protocol::ShopItem* Catalogue::Item(const std::string& id) const {
    const auto found = std::find_if(items.begin(), items.end(), [&](const auto& i) { return i.id == id; });
    return found == items.end() ? nullptr : &*found;
}

const protocol::ShopProduct* Catalogue::Product(const std::string& id) const {
    const auto found = std::find_if(products.begin(), products.end(), [&](const auto& p) { return p.id == id; });
    return found == products.end() ? nullptr : &*found;
}

const protocol::ResearchNode* Catalogue::Node(const std::string& id) const {
    const auto found = std::find_if(research.begin(), research.end(), [&](const auto& n) { return n.id == id; });
    return found == research.end() ? nullptr : &*found;
}

const protocol::AirshipRoute* Catalogue::Route(int tier) const {
    const auto found = std::find_if(routes.begin(), routes.end(), [&](const auto& r) { return r.tier == tier; });
    return found == routes.end() ? nullptr : &*found;
}

int Session::Moon() const {
    return kMoonSlot < static_cast<int>(state.wallet.size()) ? state.wallet[kMoonSlot] : 0;
}

void Session::PayMoon(long long amount) {
    // A negative amount would add stones, so it is refused too. Since amount is at most the int
    // balance, the narrowing below loses nothing.
    if (amount < 0 || amount > Moon()) throw ApiError(409, "You do not have enough Moon Stones.");
    state.wallet[kMoonSlot] -= static_cast<int>(amount);
}

void Session::Give(int resource, long long amount) {
    // Amounts of zero are passed over quietly, so Grant and Claim can call this for products that
    // give no Moon Stones.
    if (resource < 0 || resource >= static_cast<int>(state.wallet.size()) || amount <= 0) return;
    auto& slot = state.wallet[static_cast<std::size_t>(resource)];
    slot = static_cast<int>(std::min(kWalletLimit, slot + amount));
}

void Session::GiveItem(const std::string& item, long long count) {
    // Must come before the map lookup, which would otherwise create an entry with a count of zero.
    if (count <= 0) return;
    auto& owned = record.inventory[item];
    owned = static_cast<int>(std::min<long long>(kWalletLimit, owned + count));
}

int Session::Owned(const std::string& item) const {
    const auto found = record.inventory.find(item);
    return found == record.inventory.end() ? 0 : found->second;
}

void Session::TakeItem(const std::string& item, int count) {
    const int owned = Owned(item);
    if (count < 1 || count > owned) throw ApiError(409, "You do not have enough of that item.");
    // The last one taken removes the entry, so used-up items do not pile up in the saved record.
    if (owned == count)
        record.inventory.erase(item);
    else
        record.inventory[item] = owned - count;
}

// Never below 1, even for a settlement without buildings, whereas ObservatoryLevel reports 0 when
// its slot is absent.
int Session::ManorLevel() const {
    return state.buildings.empty() ? 1 : std::max(1, state.buildings[core::Building::Manor].level);
}

int Session::ObservatoryLevel() const {
    const auto at = static_cast<std::size_t>(core::Building::Observatory);
    return at < state.buildings.size() ? state.buildings[at].level : 0;
}

}  // namespace commerce

using commerce::Session;

namespace {

using Handler = void (*)(Session&, const protocol::CommerceAction&);

// Register makes one route from each row and Act looks the handler up in the same rows, so a new
// action needs just a row here.
constexpr std::pair<std::string_view, Handler> kActions[] = {
    {"exchange", commerce::Exchange},       {"use", commerce::Use},
    {"shield", commerce::Shield},           {"speedup", commerce::Speedup},
    {"finish", commerce::Finish},           {"research", commerce::StartResearch},
    {"voyage", commerce::StartVoyage},      {"cargo", commerce::Cargo},
    {"claim", commerce::Claim},             {"milestone", commerce::Milestone},
    {"vip-daily", commerce::VipDaily},      {"vip-points", commerce::VipPoints},
    {"test", commerce::TestPurchase},       {"test-daily", commerce::TestDaily},
};

}  // namespace

void Commerce::Register(Api& api) const {
    commerce::Catalogue::Get();  // an unsound catalogue stops the server at start-up
    api.Get("/commerce", Access::SignedIn, [this](const Call& c) { return Read(c); });
    // The names are views of string literals, so the copy in each lambda stays valid after
    // Register returns. The lambdas also hold `this`, so this object must outlive the Api's use of
    // them.
    for (const auto& [kind, handler] : kActions)
        api.Post("/commerce/" + std::string(kind), Access::SignedIn,
                 [this, kind = kind](const Call& c) { return Act(c, kind); });
}

commerce::Record Commerce::Load(SQLite::Database& db, int account) {
    auto query = Store::Prepare(db, "SELECT state FROM commerce WHERE account = ?");
    query->bind(1, account);
    // Nothing is inserted for a new account; its row first appears when Save runs.
    if (!query->executeStep()) return {};
    return base::FromJson<commerce::Record>(query->getColumn(0).getString());
}

void Commerce::Save(SQLite::Database& db, int account, const commerce::Record& record) {
    SQLite::Statement save(db,
                           "INSERT INTO commerce (account, state) VALUES (?, ?) "
                           "ON CONFLICT (account) DO UPDATE SET state = excluded.state");
    save.bind(1, account);
    save.bind(2, base::ToJson(record));
    save.exec();
}

// The stored text, unparsed, for Apply to read and Holds to compare. An account without a row
// gives an empty string, and both of those treat that as a new record.
std::string Commerce::Source(SQLite::Database& db, int account) const {
    auto query = Store::Prepare(db, "SELECT state FROM commerce WHERE account = ?");
    query->bind(1, account);
    return query->executeStep() ? query->getColumn(0).getString() : std::string();
}

bool Commerce::Holds(SQLite::Database& db, int account, const std::string& source) const {
    auto query = Store::Prepare(db, "SELECT state = ? FROM commerce WHERE account = ?");
    // The statement refers to the caller's string without copying it, so `source` must stay
    // unchanged until the step below has run.
    query->bindNoCopy(1, source);
    query->bind(2, account);
    return query->executeStep() ? query->getColumn(0).getInt() != 0 : source.empty();
}

// Works from the text and the time alone, without the database, and hands the rules engine the
// bonuses and the builder and team counts.
void Commerce::Apply(const std::string& source, double now, core::GameService& game) const {
    const auto record = source.empty() ? commerce::Record{} : base::FromJson<commerce::Record>(source);
    game.Research = commerce::Bonuses(commerce::Catalogue::Get(), record, now);
    game.EntitledBuilders = record.builders;
    game.EntitledTeams = record.teams;
}

Session Commerce::Open(SQLite::Database& db, const Call& call) const {
    const auto profile = accounts_.Profile(call.account);
    if (!profile) throw ApiError(401, "Please sign in again.");
    auto settlement = settlements_.Load(db, call.account, call.now);
    // The state is moved out of the loaded settlement; just its revision is read after that.
    Session session{.db = db,
                    .account = call.account,
                    .now = call.now,
                    .admin = profile->role == "admin",
                    .catalogue = commerce::Catalogue::Get(),
                    .record = Load(db, call.account),
                    .state = std::move(settlement.state),
                    .revision = settlement.revision,
                    .sentinels = Sentinels::Load(db, call.account, call.now)};
    return session;
}

HttpReply Commerce::Read(const Call& call) const {
    // A read can also write: when research has come due, its new levels are saved before the
    // answer is built.
    return store_.ReadOrWrite([&](SQLite::Database& db) {
        auto session = Open(db, call);
        if (commerce::FinishResearch(session.record, call.now)) Save(db, call.account, session.record);
        return server::Reply(Reply(session));
    });
}

HttpReply Commerce::Act(const Call& call, std::string_view kind) const {
    const auto action = call.Body<protocol::CommerceAction>();
    if (action.nonce.empty() || action.nonce.size() > 64) throw ApiError(400, "The action has no nonce.");
    // `kind` comes from a route that Register built from this table, so the search finds a row and
    // the result is used without a test.
    const auto handler = std::find_if(std::begin(kActions), std::end(kActions),
                                      [&](const auto& entry) { return entry.first == kind; });
    return store_.Write([&](SQLite::Database& db) {
        auto session = Open(db, call);
        // Runs before the handler so that it sees the levels reached by now, and again after it so
        // that a job the handler made due is saved and answered as finished.
        commerce::FinishResearch(session.record, call.now);
        // A repeated nonce skips the action and every write, but still answers with the present
        // state. Research finished just above is then not stored; the next request finishes it
        // again from the same times.
        if (ClaimNonce(db, call.account, "commerce", action.nonce, call.now)) {
            const auto before = session.state;
            handler->second(session, action);
            commerce::FinishResearch(session.record, call.now);
            Save(db, call.account, session.record);
            if (session.sentinelsChanged) {
                Sentinels::Settle(session.sentinels, call.now);
                Sentinels::Keep(db, call.account, session.sentinels, call.now);
            }
            // The revision rises only on a real change. A claimed milestone, for one, adds to the
            // inventory alone and leaves the settlement as it was.
            if (!(session.state == before)) {
                session.revision += 1;
                settlements_.Commit(db, call.account, session.revision, session.state, call.now);
            }
        }
        auto reply = Reply(session);
        // Filled in for repeats as well, so a client that lost the first answer still gets the
        // settlement and its revision.
        reply.tallory = settlements_.Envelope(call.account, session.revision, call.now, session.state).tallory;
        return server::Reply(reply);
    });
}

protocol::CommerceReply Commerce::Reply(const Session& session) const {
    const auto& c = session.catalogue;
    protocol::CommerceReply reply;
    reply.ok = true;
    reply.dailyBundlePriceCents = c.dailyBundlePriceCents;
    reply.priceCurrency = "USD";
    reply.secondsPerMoon = c.secondsPerMoon;
    reply.paidEnabled = false;
    reply.adminTest = session.admin;
    reply.moon = session.Moon();
    reply.builders = session.record.builders;
    reply.teams = session.record.teams;
    reply.researchers = session.record.researchers;
    reply.now = session.now;
    reply.products = commerce::ProductsPart(session);
    reply.items = c.items;
    for (const auto& [item, count] : session.record.inventory)
        if (count > 0) reply.inventory.push_back({.item = item, .count = count});
    reply.passes = commerce::PassesPart(session);
    // The counters belong to offerDay and are reset when the next offer is counted, not at
    // midnight. Until then a stale day is shown as no progress and nothing claimed.
    const bool today = session.record.offerDay == commerce::UtcDay(session.now);
    for (const auto& m : c.milestones) {
        const auto& claimed = session.record.milestonesClaimed;
        // `step` is the number of offers needed and `count` is how many of the item are given.
        reply.milestones.push_back(
            {.step = m.step,
             .progress = today ? session.record.offersToday : 0,
             .count = m.count,
             .item = m.item,
             .claimed = today && std::find(claimed.begin(), claimed.end(), m.step) != claimed.end()});
    }
    reply.timers = commerce::TimersPart(session);
    reply.research = commerce::ResearchPart(session);
    reply.airship = commerce::AirshipPart(session);
    reply.vip = commerce::VipPart(session);
    return reply;
}

}  // namespace server
