/*
 * Answers the climb's requests: reading the tower, fighting by hand, switching the auto-climb and
 * claiming milestones. Each handler works on one settlement inside one store call and runs the
 * overdue auto-climb stages before acting, so that it judges the floor and wallet as they stand
 * now; only a repeated battle is answered before that. Manual and automatic battles share one
 * routine, which pays a win and records both the player's progress and the first clear of the
 * stage. Those first clears unlock the milestones, and whatever part of a claimed reward the
 * wallet cannot hold waits in the reserves until a later read pays it.
 */
#include "server/climb/Climbs.h"

#include "core/BuiltInText.h"
#include "core/GameService.h"
#include "core/LocalBattle.h"
#include "core/MonsterCatalog.h"
#include "server/SettlementEdit.h"
#include "server/Store.h"
#include "server/halloween/SeasonalEvent.h"

#include <SQLiteCpp/VariadicBind.h>

#include <algorithm>
#include <charconv>
#include <set>
#include <stdexcept>

namespace server {
namespace {

using core::ArenaReply;
using protocol::AutoClimbStop020;
using protocol::ClimbAction018;
using protocol::ClimbReply018;

// The position of each name is its wallet slot, so the order must match the wallet: a swapped pair
// would pay one resource into the other. The names are also stored in `climb_reserves`, and a
// renamed one would leave its old rows without a slot to be paid into.
constexpr std::array<std::string_view, 4> kResourceItems{"crowns", "timber", "stone", "food"};

// Reads an amount written as text and demands that the whole text is a number: "250" gives 250,
// while "", "12x", "-5" and a number too large for the type all give 0. Callers take 0 as nothing
// to pay.
long long Amount(const std::string& digits) {
    long long value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return error == std::errc() && end == digits.data() + digits.size() ? std::max(0LL, value) : 0;
}

// Text that is empty, negative or not wholly a number means the first page. There is no upper
// bound here; `State` clamps the offset to the list.
int Offset(const Call& call) {
    const auto text = call.http.Query("offset");
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? std::max(0, value) : 0;
}

// Five distinct creatures that the settlement owns.
void CheckTeam(const std::vector<int>& team, const core::GameState& state) {
    // The size is tested before the set is built, so the two errors stay apart: four creatures are
    // a malformed request (400), while 1, 2, 3, 4, 4 has the right size but only four distinct
    // entries (409).
    if (team.size() != 5) throw ApiError(400, "A climb squad has five creatures.");
    const std::set<int> distinct(team.begin(), team.end());
    if (distinct.size() != 5) throw ApiError(409, "Each creature can stand in the squad once.");
    // Ids are positions in the monster list. A settlement without a list counts as holding none,
    // so every id is refused before the list is dereferenced.
    const int held = state.monsters ? static_cast<int>(state.monsters->size()) : 0;
    for (const int id : team)
        if (id < 0 || id >= held || !(*state.monsters)[static_cast<std::size_t>(id)].owned)
            throw ApiError(409, "Choose five creatures that you own.");
}

// The auto-climb of one account as `climb_auto` stores it. The defaults describe an account that
// has no row: stopped, with no team. `next` is the time at which the next stage falls due, on the
// same clock as the request's `now`, and `reason` tells why the climb stopped.
struct AutoRow {
    bool active = false;
    std::vector<int> team;
    int lastStage = 0;
    int lastWin = 0;
    double next = 0;
    std::string reason;
};

AutoRow LoadAuto(SQLite::Database& db, int account) {
    AutoRow row;
    SQLite::Statement query(db, "SELECT active, team, last_stage, last_win, next_at, reason FROM climb_auto "
                                "WHERE account = ?");
    query.bind(1, account);
    if (!query.executeStep()) return row;
    row.active = query.getColumn(0).getInt() == 1;
    // A stored team that cannot be parsed becomes an empty one. `CheckTeam` then refuses it and
    // `Settle` stops the climb with a reason, instead of the parse failing at each request.
    row.team = base::TryFromJson<std::vector<int>>(query.getColumn(1).getString()).value_or(std::vector<int>{});
    row.lastStage = query.getColumn(2).getInt();
    row.lastWin = query.getColumn(3).getInt();
    row.next = query.getColumn(4).getDouble();
    row.reason = query.getColumn(5).getString();
    return row;
}

// Writes the whole row, so a caller that changes one field must load the row first or the last
// stage and result are lost. The upsert relies on `account` being unique in the table.
void SaveAuto(SQLite::Database& db, int account, const AutoRow& row) {
    SQLite::Statement save(db, "INSERT INTO climb_auto (account, active, team, last_stage, last_win, next_at, reason) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?) ON CONFLICT (account) DO UPDATE SET "
                               "active = excluded.active, team = excluded.team, last_stage = excluded.last_stage, "
                               "last_win = excluded.last_win, next_at = excluded.next_at, reason = excluded.reason");
    SQLite::bind(save, account, row.active ? 1 : 0, base::ToJson(row.team), row.lastStage, row.lastWin, row.next,
                 row.reason);
    save.exec();
}

// Adds to what is already waiting instead of replacing it, so the leftovers of several claims pile
// up in one row per item. Callers pass the remainder of a payment, which is often zero and then
// writes nothing.
void AddReserve(SQLite::Database& db, int account, std::string_view item, long long amount) {
    if (amount <= 0) return;
    SQLite::Statement add(db, "INSERT INTO climb_reserves (account, item, amount) VALUES (?, ?, ?) "
                              "ON CONFLICT (account, item) DO UPDATE SET amount = amount + excluded.amount");
    SQLite::bind(add, account, std::string(item), static_cast<int64_t>(amount));
    add.exec();
}

// Pays as much of `amount` into a wallet slot as fits; answers what is left.
long long PayInto(core::GameState& state, int slot, long long amount, int maximum) {
    // A slot that the wallet does not have takes nothing, and the full amount goes back to the
    // caller to be reserved. The slot must not be negative; `PayReserves` skips such items before
    // it calls.
    if (slot >= static_cast<int>(state.wallet.size()) || amount <= 0) return std::max(0LL, amount);
    auto& held = state.wallet[static_cast<std::size_t>(slot)];
    // The room is floored at zero because a wallet may already hold more than the maximum, and it
    // is computed in the wider type so that the subtraction cannot overflow. With a maximum of
    // 1000, 900 held and 250 to pay, the room is 100: the wallet gets 100 and 150 is returned.
    const long long room = std::max(0LL, static_cast<long long>(maximum) - held);
    const long long paid = std::min(room, amount);
    held += static_cast<int>(paid);
    return amount - paid;
}

// Turns a stored item name back into its wallet slot. Gems go by the name "moon" in the reserves,
// and an unknown name gives -1.
int SlotOf(std::string_view item) {
    for (std::size_t r = 0; r < kResourceItems.size(); ++r)
        if (kResourceItems[r] == item) return static_cast<int>(r);
    return item == "moon" ? core::Slot(core::Resource::Gems) : -1;
}

}  // namespace

const ClimbMilestones& ClimbMilestones::Shipped() {
    // Parsed once, at the first call, and kept for the life of the program, so references and
    // iterators into the list stay valid. If a check below throws, nothing is stored and the next
    // call tries again.
    static const ClimbMilestones list = [] {
        auto parsed = base::FromJson<ClimbMilestones>(core::BuiltInText("ClimbMilestones"));
        int previous = 0;
        for (const auto& m : parsed.milestones) {
            // Starting from 0, this demands stages of at least 1 in strictly rising order, which
            // also rules out duplicates; `Claim` relies on a stage naming a single entry.
            if (m.stage <= previous) throw std::runtime_error("Climb milestones must rise");
            previous = m.stage;
        }
        if (parsed.milestones.empty() || parsed.milestones.front().stage != 10)
            throw std::runtime_error("The first climb milestone is stage 10");
        return parsed;
    }();
    return list;
}

// The handlers capture `this`, so this object must outlive the routes registered here. Starting
// and stopping share one handler that differs by a flag.
void Climbs::Register(Api& api) const {
    api.Get("/climb", Access::SignedIn, [this](const Call& c) { return Read(c); });
    api.Post("/climb/battle", Access::SignedIn, [this](const Call& c) { return Battle(c); });
    api.Post("/climb/auto/start", Access::SignedIn, [this](const Call& c) { return Auto(c, true); });
    api.Post("/climb/auto/stop", Access::SignedIn, [this](const Call& c) { return Auto(c, false); });
    api.Post("/climb/claim", Access::SignedIn, [this](const Call& c) { return Claim(c); });
}

bool Climbs::Fight(SQLite::Database& db, int account, SettlementEdit& settlement, const std::vector<int>& team,
                   double at, ArenaReply* record) const {
    auto& state = settlement.State();
    const int stage = std::max(1, state.climbFloor);
    // The battle runs on a copy that carries the chosen team. The settlement's own team stays as
    // it is, and a defeat leaves the settlement untouched.
    core::GameState arranged = state;
    arranged.team = team;
    const core::GameService arena(std::move(arranged), settlements_.Balance());
    auto battle = core::LocalBattle::Climb(arena);
    const bool won = battle.sim.Run() == core::CombatOutcome::Won;
    if (won) {
        // The state is moved into the game service and taken back from it two steps later. `state`
        // refers to the settlement's own state, so nothing may read it in between, and leaving out
        // the assignment would lose the settlement.
        core::GameService game(std::move(state), settlements_.Balance());
        // An auto-climb stage passes the time it was due, which can lie in the past; the maximum
        // keeps the game's clock from being set back.
        game.Now = std::max(game.Now, at);
        game.RewardClimb(stage);
        state = *game.S;
        // The row changes only when the new stage is higher than the stored one. `reached`
        // therefore keeps the time at which the best stage was first cleared, and the rankings use
        // it to break ties.
        SQLite::Statement progress(db, "INSERT INTO climb_players (account, cleared, reached) VALUES (?, ?, ?) "
                                       "ON CONFLICT (account) DO UPDATE SET cleared = excluded.cleared, "
                                       "reached = excluded.reached WHERE excluded.cleared > climb_players.cleared");
        SQLite::bind(progress, account, stage, at);
        progress.exec();
        // The first player recorded for a stage keeps it, since later inserts are ignored. Every
        // stage gets such a row, not only the milestones.
        SQLite::Statement first(db, "INSERT OR IGNORE INTO climb_firsts (stage, player, at) VALUES (?, ?, ?)");
        SQLite::bind(first, stage, account, at);
        first.exec();
        event_.Count(db, account, "climb", 1, at);
    }
    if (record) {
        *record = battle.sim.Record();
        record->ok = true;
        record->climb = true;
        record->stage = stage;
        record->win = won;
        // Read after the win has been applied, unlike `stage`, which was taken before the battle
        // and still names the stage that was fought.
        record->cleared = std::max(0, state.climbFloor - 1);
        // Filled in on a defeat too. Stage 10 gives 200, 35, 70 and 2, stage 7 gives 155, 26, 55
        // and 0, as the last figure needs a multiple of five. They are computed from the stage,
        // not read back from what `RewardClimb` paid, so a change to one does not reach the other.
        record->stageRewards = {15 * stage + 50, 3 * stage + 5, 5 * stage + 20, stage % 5 == 0 ? 2 : 0};
        record->opponent = "STAGE " + std::to_string(stage);
    }
    return won;
}

void Climbs::Settle(SQLite::Database& db, int account, SettlementEdit& settlement, double now) const {
    auto row = LoadAuto(db, account);
    if (!row.active || row.next > now) return;
    bool paid = false;
    // Each win moves the due time on by `kPace`, not to the present, so no stage is lost while the
    // player is away. With `next` at 100 and `now` at 145, stages are fought at 100, 120 and 140,
    // and 160 is stored. When the limit ends the loop, `next` is still in the past and the
    // following request carries on from there.
    for (int fought = 0; row.active && row.next <= now && fought < kSettleLimit; ++fought) {
        const int stage = std::max(1, settlement.State().climbFloor);
        // The team was checked when the climb started, but its creatures may have changed since.
        // Catching the refusal turns it into a stopped climb with a reason, so the request that
        // triggered the settling still goes through.
        try {
            CheckTeam(row.team, settlement.State());
        } catch (const ApiError&) {
            row.active = false;
            row.reason = "A creature of the auto-battle squad is no longer available.";
            break;
        }
        // The stage is dated by its due time and not by the request, so the ranking's tie-break
        // and the event count see when it would have been fought.
        const bool won = Fight(db, account, settlement, row.team, row.next, nullptr);
        row.lastStage = stage;
        row.lastWin = won ? 1 : 0;
        paid = paid || won;
        if (won) {
            row.next += kPace;
        } else {
            row.active = false;
            row.reason = "Your squad fell at Stage " + std::to_string(stage) + ". Auto-battle stopped.";
        }
    }
    SaveAuto(db, account, row);
    // A run that only stopped or lost has changed nothing but the `climb_auto` row, which is saved
    // above in either case.
    if (paid) settlement.Commit();
}

void Climbs::PayReserves(SQLite::Database& db, int account, SettlementEdit& settlement) const {
    SQLite::Statement query(db, "SELECT item, amount FROM climb_reserves WHERE account = ? AND amount > 0");
    query.bind(1, account);
    // The rows are collected before any is paid, because the loop below updates the same table
    // that the query is reading.
    std::vector<std::pair<std::string, long long>> held;
    while (query.executeStep()) held.emplace_back(query.getColumn(0).getString(), query.getColumn(1).getInt64());
    bool paid = false;
    for (const auto& [item, amount] : held) {
        const int slot = SlotOf(item);
        // An item without a wallet slot keeps its row and amount.
        if (slot < 0) continue;
        const long long left = PayInto(settlement.State(), slot, amount, settlements_.Balance().maxWallet);
        // Nothing fitted, so the row is already right. A row paid in full stays with amount 0; the
        // queries skip it, and `AddReserve` fills it again.
        if (left == amount) continue;
        paid = true;
        SQLite::Statement update(db, "UPDATE climb_reserves SET amount = ? WHERE account = ? AND item = ?");
        SQLite::bind(update, static_cast<int64_t>(left), account, item);
        update.exec();
    }
    if (paid) settlement.Commit();
}

int Climbs::Unclaimed(SQLite::Database& db, int account) const {
    SQLite::Statement open(db,
                           "SELECT f.stage FROM climb_firsts f WHERE NOT EXISTS (SELECT 1 FROM climb_claims c "
                           "WHERE c.account = ? AND c.stage = f.stage)");
    open.bind(1, account);
    std::set<int> stages;
    while (open.executeStep()) stages.insert(open.getColumn(0).getInt());
    // First clears exist for ordinary stages as well, so only those that appear in the shipped
    // list count. An unclaimed first clear of stage 3, for example, is no milestone.
    const auto& list = ClimbMilestones::Shipped().milestones;
    return static_cast<int>(
        std::count_if(list.begin(), list.end(), [&](const auto& def) { return stages.contains(def.stage); }));
}

ClimbReply018 Climbs::State(SQLite::Database& db, int account, const core::GameState& state, int offset) const {
    const auto& list = ClimbMilestones::Shipped().milestones;
    ClimbReply018 reply;
    reply.ok = true;
    reply.cleared = std::max(0, state.climbFloor - 1);
    reply.total = static_cast<int>(list.size());
    // Clamps the offset to the list and rounds it down to the start of a page by integer division.
    // With 60 milestones and pages of 25, 37 becomes 25 and 500 becomes 59, then 50. The inner
    // maximum keeps the upper bound from falling below 0 when the list is empty.
    reply.offset = std::clamp(offset, 0, std::max(0, reply.total - 1)) / kPage * kPage;
    reply.highest = db.execAndGet("SELECT COALESCE(MAX(cleared), 0) FROM climb_players").getInt();

    std::map<int, std::pair<int, std::string>> firsts;
    // The left join keeps a first clear whose account row is gone: the milestone stays open, with
    // an empty name.
    SQLite::Statement keepers(db, "SELECT f.stage, f.player, COALESCE(a.name, '') FROM climb_firsts f "
                                  "LEFT JOIN accounts a ON a.id = f.player");
    while (keepers.executeStep())
        firsts[keepers.getColumn(0).getInt()] = {keepers.getColumn(1).getInt(), keepers.getColumn(2).getString()};
    std::set<int> claimed;
    SQLite::Statement claims(db, "SELECT stage FROM climb_claims WHERE account = ?");
    claims.bind(1, account);
    while (claims.executeStep()) claimed.insert(claims.getColumn(0).getInt());
    reply.unclaimed = Unclaimed(db, account);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& def = list[i];
        const auto keeper = firsts.find(def.stage);
        const bool open = keeper != firsts.end();
        if (static_cast<int>(i) < reply.offset || static_cast<int>(i) >= reply.offset + kPage) continue;
        reply.milestones.push_back({.stage = def.stage,
                                    .player = open ? keeper->second.first : 0,
                                    .name = open ? keeper->second.second : std::string(),
                                    .claimed = claimed.contains(def.stage),
                                    .reward = def.reward});
    }

    SQLite::Statement top(db, "SELECT c.account, c.cleared, COALESCE(a.name, '') FROM climb_players c "
                              "LEFT JOIN accounts a ON a.id = c.account WHERE c.cleared > 0 "
                              "ORDER BY c.cleared DESC, c.reached ASC, c.account ASC LIMIT 50");
    while (top.executeStep()) {
        const int player = top.getColumn(0).getInt();
        const int rank = static_cast<int>(reply.rankings.size()) + 1;
        reply.rankings.push_back({.player = player, .cleared = top.getColumn(1).getInt(), .rank = rank,
                                  .name = top.getColumn(2).getString()});
    }
    SQLite::Statement mine(db, "SELECT cleared, reached FROM climb_players WHERE account = ?");
    mine.bind(1, account);
    if (mine.executeStep() && mine.getColumn(0).getInt() > 0) {
        // Counts the players who stand ahead under the same order as the list above, so a player
        // outside the top 50 gets a rank too: three ahead makes rank 4. This condition and that
        // ORDER BY must change together, or a player's own rank will disagree with the list.
        SQLite::Statement ahead(db, "SELECT COUNT(*) FROM climb_players WHERE cleared > ?1 OR (cleared = ?1 AND "
                                    "(reached < ?2 OR (reached = ?2 AND account < ?3)))");
        SQLite::bind(ahead, mine.getColumn(0).getInt(), mine.getColumn(1).getDouble(), account);
        ahead.executeStep();
        reply.rank = ahead.getColumn(0).getInt() + 1;
    }
    SQLite::Statement reserves(db, "SELECT item, amount FROM climb_reserves WHERE account = ? AND amount > 0 "
                                   "ORDER BY item");
    reserves.bind(1, account);
    while (reserves.executeStep())
        reply.reserves.push_back({.item = reserves.getColumn(0).getString(),
                                  .amount = std::to_string(reserves.getColumn(1).getInt64())});
    const auto row = LoadAuto(db, account);
    // The due time is sent only while the climb runs and the reason only while it is stopped; the
    // last stage and result are sent either way.
    reply.autoBattle = protocol::AutoClimbState020{.active = row.active ? 1 : 0,
                                                   .last_stage = row.lastStage,
                                                   .last_win = row.lastWin,
                                                   .next_at = row.active ? row.next : 0,
                                                   .reason = row.active ? std::string() : row.reason};
    return reply;
}

HttpReply Climbs::Read(const Call& call) const {
    return store_.ReadOrWrite([&](SQLite::Database& db) {
        SettlementEdit settlement(settlements_, db, call.account, call.now);
        settlement.Keep();
        // The order matters: due stages are paid first, the reserves then fill the room that is
        // left, and the reply is built last so that it shows both. This is why a read may need to
        // write.
        Settle(db, call.account, settlement, call.now);
        PayReserves(db, call.account, settlement);
        return ReplyWithTallory(State(db, call.account, settlement.State(), Offset(call)), settlement.Tallory());
    });
}

HttpReply Climbs::Battle(const Call& call) const {
    const auto action = call.Body<ClimbAction018>();
    if (action.nonce.empty() || action.nonce.size() > 64) throw ApiError(400, "The battle has no nonce.");
    return store_.Write([&](SQLite::Database& db) {
        SettlementEdit settlement(settlements_, db, call.account, call.now);
        settlement.Keep();
        // Looked up before the settling and the checks below. A repeat of a won battle names a
        // stage that is no longer the next one and would be refused, so it has to get its stored
        // reply first; only the tallory is current.
        SQLite::Statement seen(db, "SELECT reply FROM climb_battles WHERE account = ? AND nonce = ?");
        seen.bind(1, call.account);
        seen.bind(2, action.nonce);
        if (seen.executeStep())
            return ReplyWithTallory(base::FromJson<ArenaReply>(seen.getColumn(0).getString()), settlement.Tallory());
        Settle(db, call.account, settlement, call.now);
        // Read again after settling, because a due stage may just have ended the auto-climb, and
        // the floor below may have moved as well.
        if (LoadAuto(db, call.account).active)
            throw ApiError(409, "Stop auto-battle before starting a manual battle.");
        const int next = std::max(1, settlement.State().climbFloor);
        // The client must name the stage it expects, so a client with an outdated view gets an
        // error instead of a battle on another stage.
        if (action.stage != next)
            throw ApiError(409, "Stage " + std::to_string(next) + " is the next stage of your climb.");
        CheckTeam(action.team, settlement.State());
        ArenaReply record;
        const bool won = Fight(db, call.account, settlement, action.team, call.now, &record);
        // Set before the record is serialised, so that the stored copy carries it too.
        record.nonce = action.nonce;
        SQLite::Statement remember(db, "INSERT INTO climb_battles (account, nonce, reply, created) VALUES (?, ?, ?, ?)");
        SQLite::bind(remember, call.account, action.nonce, base::ToJson(record), call.now);
        remember.exec();
        // Runs after the insert, so the new battle counts among those kept. The rowid decides
        // between battles with the same time, which keeps the newest insert.
        SQLite::Statement oldest(db,
                                 "DELETE FROM climb_battles WHERE account = ?1 AND rowid NOT IN (SELECT rowid FROM "
                                 "climb_battles WHERE account = ?1 ORDER BY created DESC, rowid DESC LIMIT ?2)");
        SQLite::bind(oldest, call.account, kBattlesKept);
        oldest.exec();
        if (won) settlement.Commit();
        return ReplyWithTallory(record, settlement.Tallory());
    });
}

HttpReply Climbs::Auto(const Call& call, bool start) const {
    // A stop request has its own body type, from which only the nonce is taken, so both directions
    // share the code below. The team stays empty on a stop and is not read.
    const auto action = start ? call.Body<ClimbAction018>() : ClimbAction018{.nonce = call.Body<AutoClimbStop020>().nonce};
    if (action.nonce.empty() || action.nonce.size() > 64) throw ApiError(400, "The request has no nonce.");
    // Declared outside the store call so that the allowance is kept only once that call has
    // returned; when it throws, `Keep` is not reached.
    Allowance::Use use;
    auto reply = store_.Write([&](SQLite::Database& db) {
        SettlementEdit settlement(settlements_, db, call.account, call.now);
        settlement.Keep();
        Settle(db, call.account, settlement, call.now);
        const auto answer = [&] {
            return ReplyWithTallory(State(db, call.account, settlement.State(), 0), settlement.Tallory());
        };
        // A repeated request is answered with the present state before any allowance is taken.
        // Start and stop claim nonces under separate names, so one does not use up the other's.
        if (!ClaimNonce(db, call.account, start ? "climb-auto-start" : "climb-auto-stop", action.nonce, call.now))
            return answer();
        use = switches_.Take(call.account, call.now);
        if (!use) throw ApiError(429, std::string(kTooOften));
        auto row = LoadAuto(db, call.account);
        if (start) {
            // Starting a running climb changes neither its team nor its due time, though the
            // switch still counts against the allowance.
            if (row.active) return answer();
            CheckTeam(action.team, settlement.State());
            row.active = true;
            row.team = action.team;
            // The first stage falls due one pace after the start: started at 1000, it is fought at
            // 1020. The last stage and result of an earlier climb stay in the row.
            row.next = call.now + kPace;
            row.reason.clear();
        } else {
            if (!row.active) return answer();
            row.active = false;
            row.reason = "Auto-battle stopped.";
        }
        SaveAuto(db, call.account, row);
        return answer();
    });
    if (use) use.Keep();
    return reply;
}

HttpReply Climbs::Claim(const Call& call) const {
    const auto action = call.Body<ClimbAction018>();
    const auto& list = ClimbMilestones::Shipped().milestones;
    const auto found = std::find_if(list.begin(), list.end(), [&](const auto& m) { return m.stage == action.stage; });
    if (found == list.end()) throw ApiError(404, "That stage has no milestone reward.");
    // Passed to `State` as the offset, so the reply shows the page that holds the claimed
    // milestone: index 30 gives the page starting at 25.
    const int index = static_cast<int>(found - list.begin());
    return store_.Write([&](SQLite::Database& db) {
        SettlementEdit settlement(settlements_, db, call.account, call.now);
        settlement.Keep();
        Settle(db, call.account, settlement, call.now);
        // Any player's first clear opens the milestone; the claimer's own floor is not consulted.
        SQLite::Statement open(db, "SELECT 1 FROM climb_firsts WHERE stage = ?");
        open.bind(1, found->stage);
        if (!open.executeStep())
            throw ApiError(409, "Clear Stage " + std::to_string(found->stage) + " to unlock this reward.");
        SQLite::Statement claim(db, "INSERT OR IGNORE INTO climb_claims (account, stage, created) VALUES (?, ?, ?)");
        SQLite::bind(claim, call.account, found->stage, call.now);
        // The insert itself decides whether the claim is new: an existing row makes it change
        // nothing, and the request ends before anything is paid.
        if (claim.exec() == 0) throw ApiError(409, "You have already claimed this reward.");
        const auto& reward = found->reward;
        const int maximum = settlements_.Balance().maxWallet;
        auto& state = settlement.State();
        // The same amount is paid for each of the four resources, and what does not fit is
        // reserved. With "500" and room for 200 timber, the wallet gets 200 and the reserve 300.
        for (std::size_t r = 0; r < kResourceItems.size(); ++r)
            AddReserve(db, call.account, kResourceItems[r],
                       PayInto(state, static_cast<int>(r), Amount(reward.resources), maximum));
        AddReserve(db, call.account, "moon", PayInto(state, SlotOf("moon"), Amount(reward.moon), maximum));
        // Speedups go to their own table, not the wallet, so they have no maximum and no leftover.
        for (const auto& [item, amount] : {std::pair{"building1", reward.building1}, {"training1", reward.training1},
                                           {"building5", reward.building5}, {"training5", reward.training5}}) {
            if (Amount(amount) <= 0) continue;
            SQLite::Statement add(db, "INSERT INTO speedups (account, item, amount) VALUES (?, ?, ?) "
                                      "ON CONFLICT (account, item) DO UPDATE SET amount = amount + excluded.amount");
            SQLite::bind(add, call.account, item, static_cast<int64_t>(Amount(amount)));
            add.exec();
        }
        settlement.Commit();
        return ReplyWithTallory(State(db, call.account, settlement.State(), index), settlement.Tallory());
    });
}

}  // namespace server
