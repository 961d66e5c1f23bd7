/*
 * Runs raids between players, from the request that sends a squad to the loot, protection and
 * reports left after the fight. Start and the rally joins hand squads to the shared march system,
 * which calls back into Resolve through the handler set in the constructor. The endpoints settle
 * marches before they read or change anything, and those that send or sync end with the same full
 * state reply. Profiles, supplies and base tiles come from the realm helpers, which are passed the
 * settlements so that a player's stock is reached through one place. Client retries are caught by
 * nonces.
 */
#include "server/raid/Raids.h"

#include "core/MonsterCatalog.h"
#include "server/Store.h"
#include "server/community/Community.h"
#include "server/march/Realm.h"
#include "server/settlement/Settlements.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>

namespace server {
namespace {

// Start and JoinRally claim nonces under this one name, so a nonce spent on either endpoint cannot
// be used again on the other.
constexpr std::string_view kStartNonces = "raid.start";

// Allows 1 to 64 letters, digits and hyphens. The cast matters because isalnum is undefined for a
// negative char.
bool ValidToken(const std::string& text) {
    return !text.empty() && text.size() <= 64 &&
           std::all_of(text.begin(), text.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-'; });
}

// Integer division drops the remainder, so 1239 gives 123 before the cap. Balances may be
// negative, and the lower bound turns those into 0 so that a raid never takes a debt.
std::array<int, 4> Tenth(const std::array<int, 4>& supplies) {
    std::array<int, 4> take{};
    for (std::size_t i = 0; i < 4; ++i) take[i] = std::clamp(supplies[i] / 10, 0, Raids::kMaxLoot);
    return take;
}

}  // namespace

// Returns 0 for a missing, malformed or overflowing number. A negative number passes through, so
// callers have to check the range themselves.
int QueryId(const Call& call, const char* name) {
    const auto text = call.http.Query(name);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

// Registers the raid handler with `this` captured, so this object must stay alive as long as the
// marches may call it. The settlements are taken from the marches so both work on the same ones.
Raids::Raids(const Store& store, Marches& marches)
    : store_(store), marches_(marches), settlements_(marches.Settlement()) {
    marches_.Resolve(march::kRaid, [this](SQLite::Database& db, const MarchRecord& m, double now) {
        Resolve(db, m, now);
    });
}

void Raids::Register(Api& api) const {
    api.Post("/raids/sync", Access::SignedIn, [this](const Call& c) { return Sync(c); });
    api.Post("/raids/start", Access::SignedIn, [this](const Call& c) { return Start(c); });
    api.Post("/raids/join-rally", Access::SignedIn, [this](const Call& c) { return JoinRally(c); });
    api.Get("/raids/profile", Access::SignedIn, [this](const Call& c) { return ProfileOf(c); });
    api.Get("/raids/report", Access::SignedIn, [this](const Call& c) { return ReportOf(c); });
}

// Straight-line travel time in whole seconds. Tiles 3 and 4 apart are 5 away, giving 20 + 7.5, cut
// to 27. The limit of 600 is reached at a distance of about 387.
int Raids::Travel(int ax, int ay, int dx, int dy) {
    const double distance = std::hypot(static_cast<double>(dx - ax), static_cast<double>(dy - ay));
    return static_cast<int>(std::clamp(20.0 + 1.5 * distance, 20.0, 600.0));
}

// Settles first and loads the profile, supplies and reports afterwards, so whatever settling
// changed is already in this reply. Since settling can write, callers run this inside a store
// write.
protocol::RaidReply Raids::State(SQLite::Database& db, int account, double now) const {
    marches_.Settle(db, now);
    realm::BaseTile(db, account);
    const auto profile = realm::LoadProfile(db, account);
    protocol::RaidReply reply;
    reply.ok = true;
    reply.self = account;
    reply.now = now;
    reply.seq = profile.seq;
    const auto supplies = realm::Supplies(settlements_, db, account, now);
    reply.balance.assign(supplies.begin(), supplies.end());
    reply.assignments = marches_.Assignments(db, account);
    reply.marches = marches_.View(db, account, GuildOf(db, account), now);
    for (const auto& r : marches_.Reports(db, account, march::kRaid)) {
        protocol::RaidReport report;
        report.id = r.id;
        report.attacker = r.attacker;
        report.defender = r.defender;
        report.win = r.win;
        report.cancelled = r.cancelled;
        // Whoever reads a report without being its defender is on the attacking side, which also
        // covers players who joined a rally led by someone else.
        report.attacking = r.defender != account;
        report.rally = r.rally;
        report.attackerName = r.attackerName;
        report.defenderName = r.defenderName;
        report.reason = r.reason;
        report.arrival = r.arrival;
        report.created = r.created;
        report.loot = r.loot;
        reply.reports.push_back(std::move(report));
    }
    return reply;
}

// Takes a client's numbered supplies entry into the stored profile. Where the server already holds
// the account's settlement, the balance, manor and team sent are ignored and only the stream
// position is recorded.
HttpReply Raids::Sync(const Call& call) const {
    auto entry = call.Body<core::RaidSync>();
    // Requests write absent lists as empty ones.
    if (entry.balance && entry.balance->empty()) entry.balance.reset();
    if (entry.delta && entry.delta->empty()) entry.delta.reset();
    if (!ValidToken(entry.stream) || !ValidToken(entry.nonce) || entry.seq < 0)
        throw ApiError(400, "The supplies receipt is not valid.");
    if (entry.balance && entry.balance->size() != 4) throw ApiError(400, "The supplies receipt is not valid.");
    return Reply(store_.Write([&](SQLite::Database& db) {
        marches_.Settle(db, call.now);
        auto profile = realm::LoadProfile(db, call.account);
        // Only the latest entry is remembered. When it is sent again the profile stays untouched,
        // so its delta is not added twice, and the `recovered` flag from the first time is
        // returned again.
        const bool repeat = entry.nonce == profile.nonce && entry.stream == profile.stream;
        if (!repeat) {
            const bool serverOwned = settlements_.Exists(db, call.account);
            const bool known = !profile.stream.empty();
            // An empty stored stream means the account has not synced yet; then an initial entry
            // or sequence 1 fits. Afterwards the stream must be the same and the sequence one
            // higher: after 7, entry 8 fits, while 9 or a new stream is a mismatch.
            const bool mismatch = known ? entry.stream != profile.stream || entry.seq != profile.seq + 1
                                        : !entry.initial && entry.seq != 1;
            if (!serverOwned) {
                std::array<int, 4> balance = profile.balance;
                // A full balance replaces the stored one only on an initial entry or a first
                // contact. Otherwise a delta is added if the sequence fits; on a mismatch the
                // stored balance stays as it was.
                if (entry.balance && (entry.initial || !known)) {
                    for (std::size_t i = 0; i < 4; ++i) balance[i] = (*entry.balance)[i];
                } else if (!mismatch && entry.delta && entry.delta->size() == 4) {
                    // The sum is made in long long because a large delta could overflow an int
                    // before the clamp is applied.
                    for (std::size_t i = 0; i < 4; ++i)
                        balance[i] = static_cast<int>(std::clamp<long long>(
                            static_cast<long long>(balance[i]) + (*entry.delta)[i], -realm::kSupplyLimit,
                            realm::kSupplyLimit));
                }
                for (auto& value : balance) value = std::clamp(value, -realm::kSupplyLimit, realm::kSupplyLimit);
                profile.balance = balance;
                profile.manor = std::clamp(entry.manor, 1, 100);
                profile.team.clear();
                if (entry.team)
                    for (const auto& c : *entry.team) {
                        // Entries with an id outside the catalog are skipped without using up a
                        // place, so the team is the first five valid creatures.
                        if (profile.team.size() >= 5 || c.id < 0 || c.id >= core::MonsterCatalog::Count()) continue;
                        profile.team.push_back({.id = c.id,
                                                .level = std::clamp(c.level, 1, 100),
                                                .evolution = std::clamp(c.evolution, 0, 5)});
                    }
            }
            // The position is saved even after a mismatch, so the next entry is measured from this
            // one: after a jump from 7 to 9, entry 10 fits again. `recovered` tells the client
            // that the jump happened.
            profile.stream = entry.stream;
            profile.seq = entry.seq;
            profile.nonce = entry.nonce;
            profile.ready = true;
            profile.recovered = mismatch;
            realm::SaveProfile(db, call.account, profile);
        }
        auto reply = State(db, call.account, call.now);
        reply.recovered = profile.recovered;
        return reply;
    }));
}

// Sends a new raid or opens a rally; with `joinRally` set it joins an existing rally instead, by
// the same path as the separate endpoint.
HttpReply Raids::Start(const Call& call) const {
    const auto start = call.Body<protocol::RaidStart>();
    if (!ValidToken(start.nonce)) throw ApiError(400, "The march has no nonce.");
    return Reply(store_.Write([&](SQLite::Database& db) {
        marches_.Settle(db, call.now);
        // A nonce already claimed means this request was handled before, so the answer is the
        // current state and no second squad leaves.
        if (!ClaimNonce(db, call.account, std::string(kStartNonces), start.nonce, call.now))
            return State(db, call.account, call.now);
        if (start.joinRally > 0) {
            Join(db, call.account, start.slot, start.joinRally, call.now);
            return State(db, call.account, call.now);
        }
        const int target = start.opponent;
        if (target == call.account) throw ApiError(400, "You cannot raid your own tallory.");
        const std::string targetName = PlayerName(db, target);
        if (target <= 0 || targetName.empty()) throw ApiError(404, "That tallory is not on the realm.");
        const int guild = GuildOf(db, call.account);
        // The test for a guild above 0 is needed because two players without a guild both have 0
        // and would otherwise count as guildmates.
        if (guild > 0 && GuildOf(db, target) == guild) throw ApiError(403, "Guildmates are protected.");
        auto defender = realm::LoadProfile(db, target);
        // Protection ends at the stored moment itself: a raid started exactly then is allowed.
        // ProfileOf uses the same boundary for `attackReady`.
        if (defender.protectedUntil > call.now) throw ApiError(409, "That tallory is protected for now.");
        if (!defender.ready) throw ApiError(409, "Waiting for Player Update");
        if (start.rally && guild <= 0) throw ApiError(409, "Join a guild to open a rally.");
        // The squad is taken only after the target, guild, protection and rally checks above have
        // passed, so those refusals never touch it.
        auto squad = marches_.TakeSquad(db, call.account, start.slot, call.now);
        marches_.SendSentinels(db, march::kRaid, squad, call.now);
        const auto from = realm::BaseTile(db, call.account);
        const auto to = realm::BaseTile(db, target);
        MarchRecord m;
        m.kind = march::kRaid;
        m.owner = call.account;
        // A nonzero guild is what marks a march as a rally, and ReportHeading reads it that way,
        // so a lone raid must keep 0 even when its owner is in a guild.
        m.guild = start.rally ? guild : 0;
        m.target = target;
        m.ax = from.x;
        m.ay = from.y;
        m.dx = to.x;
        m.dy = to.y;
        // For a rally `created` lies in the future, at the end of the gathering time, and the
        // travel time is counted from there. A lone raid with 27 seconds of travel arrives at now
        // + 27.
        m.created = call.now + (start.rally ? march::kRallySeconds : 0);
        m.arrival = m.created + Travel(from.x, from.y, to.x, to.y);
        m.ownerName = squad.name;
        m.targetName = targetName;
        // The squad is moved here, so its name has to be copied into the march first. It becomes
        // squad 0, the place AttackersLoot treats as the leader's.
        m.squads.push_back(std::move(squad));
        marches_.Add(db, m, call.now);
        // Attacking gives up the attacker's own protection.
        realm::DropShield(db, call.account);
        return State(db, call.account, call.now);
    }));
}

// Expects the caller to have claimed the nonce and settled the marches. The kind is checked
// because the id could belong to another sort of march, and joining gives up the player's
// protection just as starting a raid does.
void Raids::Join(SQLite::Database& db, int account, int slot, int rally, double now) const {
    auto m = marches_.Find(db, rally);
    if (!m || m->kind != march::kRaid) throw ApiError(404, "That rally is no longer open.");
    if (m->target == account) throw ApiError(400, "You cannot join a rally against your own tallory.");
    marches_.JoinRally(db, *m, account, GuildOf(db, account), slot, now);
    realm::DropShield(db, account);
}

HttpReply Raids::JoinRally(const Call& call) const {
    const auto join = call.Body<protocol::RaidJoinRally>();
    if (!ValidToken(join.nonce)) throw ApiError(400, "The march has no nonce.");
    return Reply(store_.Write([&](SQLite::Database& db) {
        marches_.Settle(db, call.now);
        if (ClaimNonce(db, call.account, std::string(kStartNonces), join.nonce, call.now))
            Join(db, call.account, join.slot, join.rally, call.now);
        return State(db, call.account, call.now);
    }));
}

// Called by the march system for a raid. It ends in one of three ways: cancelled because the
// target account is gone, cancelled because there are no defenders, or fought. A cancelled raid
// moves no loot and grants no protection, but its report is still filed.
void Raids::Resolve(SQLite::Database& db, const MarchRecord& m, double now) const {
    SQLite::Statement exists(db, "SELECT 1 FROM accounts WHERE id = ?");
    exists.bind(1, m.target);
    if (!exists.executeStep()) {  // the defender's account was erased on the way: the squads turn back
        MarchReport report = ReportHeading(m);
        report.cancelled = true;
        report.reason = "The defenders were not ready.";
        // Only the squads' owners receive this report, as the target has no account left to read
        // it.
        std::vector<int> readers;
        for (const auto& squad : m.squads) readers.push_back(squad.account);
        marches_.File(db, report, readers);
        return;
    }
    // Ends the finished read so the statement does not stay open across the writes that follow.
    exists.reset();
    const auto defenders = realm::Defence(settlements_, db, m.target, now);
    MarchReport report = ReportHeading(m);
    std::vector<int> readers{m.target};
    for (const auto& squad : m.squads) readers.push_back(squad.account);
    if (defenders.empty()) {
        report.cancelled = true;
        report.reason = "The defenders were not ready.";
        marches_.File(db, report, readers);
        return;
    }
    auto replay = Marches::Fight(m.squads, defenders);
    report.win = replay.win;
    if (report.win) {
        const auto taken = AttackersLoot(db, m, now);
        report.loot.assign(taken.begin(), taken.end());
    } else if (!realm::LoadProfile(db, m.target).practice) {
        const auto taken = DefendersLoot(db, m, now);
        report.loot.assign(taken.begin(), taken.end());
    }
    // The profile is loaded again only after the loot has moved, so saving this copy does not
    // write back values read before the transfer.
    auto defender = realm::LoadProfile(db, m.target);
    // Protection is granted whether the defender won or lost, and runs from the arrival rather
    // than from the time of settling, which may be later. The maximum keeps a longer protection
    // already in place.
    defender.protectedUntil = std::max(defender.protectedUntil, m.arrival + realm::kProtectionSeconds);
    realm::SaveProfile(db, m.target, defender);
    Announce(db, m, report.win);
    // These fields are filled before the replay is moved into the report. Its loot is a copy, so
    // the report keeps its own.
    replay.raid = true;
    replay.rally = report.rally;
    replay.attacker = m.owner;
    replay.defender = m.target;
    replay.loot = report.loot;
    report.replay = std::move(replay);
    marches_.File(db, report, readers);
}

// The defender hears of the raid as it lands; each attacker as their squad is home again, which for a raid is the
// moment it is settled.
void Raids::Announce(SQLite::Database& db, const MarchRecord& m, bool attackersWon) {
    // Practice targets get no notice. The march id in each key keeps the notices of different
    // raids apart.
    if (!realm::LoadProfile(db, m.target).practice)
        Community::NotifyAt(db, m.target, fmt::format("raided-{}", m.id), m.arrival, "raid",
                            "Your tallory was raided",
                            attackersWon ? "Raiders broke through your defences and carried off part of your stores."
                                         : "Your defenders held off a raid and kept the raiders' spoils.",
                            "Marches");
    // The set gives one notice per player even if several squads of the march belong to the same
    // account.
    std::set<int> owners;
    for (const auto& squad : m.squads) owners.insert(squad.account);
    for (const int owner : owners)
        Community::NotifyAt(db, owner, fmt::format("raid-home-{}", m.id), std::max(m.returnAt, m.arrival), "raid",
                            "Your raid returned",
                            attackersWon ? "Your squad is home with its share of the spoils."
                                         : "Your squad is home after a lost raid.",
                            "Marches");
}

MarchReport Raids::ReportHeading(const MarchRecord& m) {
    MarchReport report;
    report.kind = march::kRaid;
    report.march = m.id;
    report.attacker = m.owner;
    report.defender = m.target;
    report.rally = m.guild > 0;
    report.attackerName = m.ownerName;
    report.defenderName = m.targetName;
    report.created = m.created;
    report.arrival = m.arrival;
    // Four zeros, one for each resource, so that cancelled raids and those without spoils report a
    // full list too.
    report.loot.assign(4, 0);
    return report;
}

// The attackers share a tenth of each resource of the target, as much as each has room for; the leader takes what
// does not divide evenly.
std::array<int, 4> Raids::AttackersLoot(SQLite::Database& db, const MarchRecord& m, double now) const {
    // With 100 of a resource and three squads, the leader's part is 34 and the others' 33 each.
    // What an attacker has no room for is not passed to the others; it stays with the target.
    const auto take = Tenth(realm::Supplies(settlements_, db, m.target, now));
    std::array<int, 4> taken{};
    const int count = static_cast<int>(m.squads.size());
    for (int k = 0; k < count; ++k) {
        const int owner = m.squads[static_cast<std::size_t>(k)].account;
        // Room is asked for inside the loop, after the earlier squads were credited, so an account
        // with two squads has its first share counted against the second.
        const auto room = realm::Room(settlements_, db, owner, now);
        std::array<int, 4> share{};
        for (std::size_t i = 0; i < 4; ++i) {
            const int part = take[i] / count + (k == 0 ? take[i] % count : 0);
            share[i] = std::min(part, room[i]);
            taken[i] += share[i];
        }
        realm::AddSupplies(settlements_, db, owner, share, now);
    }
    // The target loses exactly the sum of the shares credited, not the full tenth.
    realm::AddSupplies(settlements_, db, m.target, {-taken[0], -taken[1], -taken[2], -taken[3]}, now);
    return taken;
}

// The defenders take a tenth of the leader's resources, as much as they have room for.
std::array<int, 4> Raids::DefendersLoot(SQLite::Database& db, const MarchRecord& m, double now) const {
    // Only the leader pays for a lost raid; players who joined the rally lose nothing here. If the
    // tenth is 500 and the defender has room for 300, then 300 changes hands and the leader keeps
    // the rest.
    const auto take = Tenth(realm::Supplies(settlements_, db, m.owner, now));
    const auto room = realm::Room(settlements_, db, m.target, now);
    std::array<int, 4> taken{};
    for (std::size_t i = 0; i < 4; ++i) taken[i] = std::min(take[i], room[i]);
    realm::AddSupplies(settlements_, db, m.owner, {-taken[0], -taken[1], -taken[2], -taken[3]}, now);
    realm::AddSupplies(settlements_, db, m.target, taken, now);
    return taken;
}

// Shows another player's tallory, or the caller's own, on top of the usual state reply. It uses a
// write although it only answers a question, because settling can change the database.
HttpReply Raids::ProfileOf(const Call& call) const {
    const int id = QueryId(call);
    return Reply(store_.Write([&](SQLite::Database& db) {
        marches_.Settle(db, call.now);
        const std::string name = PlayerName(db, id);
        if (id <= 0 || name.empty()) throw ApiError(404, "That tallory is not on the realm.");
        auto reply = State(db, call.account, call.now);
        const auto tile = realm::BaseTile(db, id);
        const auto own = realm::BaseTile(db, call.account);
        const auto guild = realm::GuildFactsOf(db, id);
        const auto profile = realm::LoadProfile(db, id);
        auto& p = reply.profile.emplace();
        p.id = id;
        p.name = name;
        p.manor = realm::Manor(settlements_, db, id, call.now);
        p.x = tile.x;
        p.y = tile.y;
        p.team = realm::Defence(settlements_, db, id, call.now);
        // The defence team is built for the opposing side of a fight; the flag is cleared because
        // here it is only displayed.
        for (auto& c : p.team) c.enemy = false;
        p.power = realm::Power(p.team);
        p.basePower = realm::BasePower(settlements_, db, id);
        p.guild = guild.id;
        p.guildName = guild.name;
        if (guild.id > 0) p.guildRole = guild.role;
        p.travel = Travel(own.x, own.y, tile.x, tile.y);
        // Without the test for a guild above 0, any two players without a guild would appear as
        // friends.
        p.friendly = id != call.account && guild.id > 0 && guild.id == GuildOf(db, call.account);
        p.practice = profile.practice;
        p.ready = profile.ready && !p.team.empty();
        // Mirrors the refusals in Start for one's own tallory, guildmates and protection, and also
        // asks for at least one defender, since a raid on an empty defence would be cancelled on
        // arrival.
        p.attackReady = p.ready && id != call.account && !p.friendly && profile.protectedUntil <= call.now;
        p.protectedUntil = profile.protectedUntil;
        // The same tenth AttackersLoot starts from, before the attackers' room is considered, so a
        // win may bring less.
        const auto loot = Tenth(realm::Supplies(settlements_, db, id, call.now));
        p.loot.assign(loot.begin(), loot.end());
        return reply;
    }));
}

// Replays a filed raid for the caller. A missing report and one of another kind get the same
// answer.
HttpReply Raids::ReportOf(const Call& call) const {
    const int id = QueryId(call);
    return Reply(store_.Write([&](SQLite::Database& db) {
        marches_.Settle(db, call.now);
        const auto report = marches_.Report(db, id, call.account);
        if (!report || report->kind != march::kRaid) throw ApiError(404, "That report is not yours to see.");
        // Cancelled raids were filed without a replay, so they start from an empty one. The
        // outcome fields are then set from the report, with the reason as the error when
        // cancelled.
        core::ArenaReply reply = report->replay.value_or(core::ArenaReply{});
        reply.ok = true;
        reply.raid = true;
        reply.cancelled = report->cancelled;
        reply.error = report->cancelled ? report->reason : std::string();
        reply.attacking = report->defender != call.account;
        reply.win = report->win;
        reply.rally = report->rally;
        reply.attacker = report->attacker;
        reply.defender = report->defender;
        reply.loot = report->loot;
        // Names the other side from the reader's point of view, so it depends on `attacking` being
        // set above.
        reply.opponent = reply.attacking ? report->defenderName : report->attackerName;
        return reply;
    }));
}

}  // namespace server
