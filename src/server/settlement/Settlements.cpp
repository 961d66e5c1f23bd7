#include "server/settlement/Settlements.h"

#include "core/Catalog.h"
#include "core/ContentCatalog.h"
#include "core/GameService.h"
#include "core/SaveMigration.h"
#include "core/SaveStore.h"
#include "server/Store.h"
#include "server/community/Community.h"

#include <SQLiteCpp/VariadicBind.h>
#include <fmt/format.h>

#include <cstdio>


namespace server {
namespace {

using core::GameService;
using core::GameState;
using core::TalloryAction020;

constexpr std::string_view kUnavailable = "That cannot be done in your tallory right now.";
constexpr std::string_view kSquadAway = "This squad is away on a march. Arrange it when it returns.";

// The actions that change a lodge's squad or make it the selected one.
bool EditsLodge(const TalloryAction020& action) {
    return action.kind == "assignFormation" || action.kind == "releaseFormation" || action.kind == "selectFormation";
}

}  // namespace

void Settlements::Register(Api& api) const {
    api.Get("/tallory", Access::SignedIn, [this](const Call& c) { return Read(c); });
    api.Post("/tallory/action", Access::SignedIn, [this](const Call& c) { return Act(c); });
}

Settlements::Loaded Settlements::Load(SQLite::Database& db, int account, double now) const {
    Loaded loaded;
    auto query = Store::Prepare(db, "SELECT revision, state FROM settlements WHERE account = ?");
    query->bind(1, account);
    if (query->executeStep()) {
        loaded.revision = query->getColumn(0).getInt();
        loaded.state = base::FromJson<GameState>(query->getColumn(1).getString());
    } else {
        loaded.created = true;
        loaded.revision = 1;
        loaded.state.savedUtc = now;
    }
    core::SaveMigration::Upgrade(loaded.state);
    GameService game(std::move(loaded.state), balance_);
    Entitle(db, account, now, game);
    if (now > game.Now) game.Advance(now - game.Now);
    loaded.state = *game.S;
    loaded.state.savedUtc = now;
    loaded.state.clockVersion = 1;
    return loaded;
}

namespace {

constexpr std::string_view kConstructionKey = "building-";

// Keeps one waiting update for each construction under way, due when it completes. A construction that no longer
// waits either finished (its building reached the level: the update is due now at the latest, as after a speed-up)
// or was called off (no update).
void ScheduleConstructions(SQLite::Database& db, int account, const GameState& state) {
    const double now = state.savedUtc;
    for (const auto& key : Community::Waiting(db, account, std::string(kConstructionKey))) {
        int index = -1, target = 0;
        if (std::sscanf(key.c_str() + kConstructionKey.size(), "%d-%d", &index, &target) != 2 || index < 0 ||
            index >= static_cast<int>(state.buildings.size())) {
            Community::CalledOff(db, account, key);
            continue;
        }
        const auto& building = state.buildings[static_cast<std::size_t>(index)];
        if (building.target == target && building.finish > 0) continue;
        if (building.level >= target)
            Community::Finished(db, account, key, now);
        else
            Community::CalledOff(db, account, key);
    }
    for (std::size_t i = 0; i < state.buildings.size() && i < core::Catalog::Buildings.size(); ++i) {
        const auto& building = state.buildings[i];
        if (building.target <= 0 || building.finish <= 0) continue;
        const std::string name(core::Catalog::Buildings[i].name);
        Community::NotifyAt(db, account, fmt::format("{}{}-{}", kConstructionKey, i, building.target),
                            building.finish, "building", "Construction complete",
                            building.target == 1 ? "Your " + name + " is built."
                                                 : "Your " + name + " upgrade is ready.",
                            fmt::format("Building:{}", i));
    }
}

}  // namespace

void Settlements::Save(SQLite::Database& db, int account, int revision, const GameState& state) const {
    if (!core::SaveStore::Valid(state)) throw std::runtime_error("the rules left a settlement that is not valid");
    ScheduleConstructions(db, account, state);
    GameService game(state, balance_);
    Entitle(db, account, state.savedUtc, game);
    const auto manorAt = static_cast<std::size_t>(core::Building::Manor);
    const int manor = manorAt < state.buildings.size() ? std::max(1, state.buildings[manorAt].level) : 1;
    auto save = Store::Prepare(db,
                               "INSERT INTO settlements (account, revision, manor, power, state) VALUES (?, ?, ?, ?, ?) "
                               "ON CONFLICT (account) DO UPDATE SET revision = excluded.revision, "
                               "manor = excluded.manor, power = excluded.power, state = excluded.state");
    // The tallory's power as its keeper sees it: every building and every owned creature. Guilds add it up and the
    // realm shows it on the keeper's card.
    const long long power = game.TotalPower();
    SQLite::bind(*save, account, revision, manor, static_cast<int64_t>(power), base::ToJson(state));
    save->exec();
    if (saved) saved(db, account, state, power);
}

void Settlements::Entitle(SQLite::Database& db, int account, double now, GameService& game) const {
    if (entitlements_) entitlements_->Apply(db, account, now, game);
    if (inGuild) game.TutorialGuildJoined018 = inGuild(db, account);
}

void Settlements::Commit(SQLite::Database& db, int account, int revision, GameState& state, double now) const {
    GameService game(std::move(state), balance_);
    Entitle(db, account, now, game);
    game.Now = now;
    game.Advance(0);  // constructions that a speed-up finished complete now
    state = *game.S;
    state.savedUtc = now;
    state.clockVersion = 1;
    Save(db, account, revision, state);
}

protocol::TalloryEnvelope020 Settlements::Envelope(int account, int revision, double now, GameState state) const {
    protocol::TalloryEnvelope020 envelope;
    auto& tallory = envelope.tallory.emplace();
    tallory.ok = true;
    tallory.authority = true;
    tallory.player = account;
    tallory.revision = revision;
    tallory.now = now;
    tallory.state = std::move(state);
    return envelope;
}

protocol::TalloryState020 Settlements::Change(SQLite::Database& db, int account, double now,
                                              const std::function<void(core::GameState&)>& change) const {
    auto loaded = Load(db, account, now);
    change(loaded.state);
    const int revision = loaded.revision + 1;
    Save(db, account, revision, loaded.state);
    return *Envelope(account, revision, now, std::move(loaded.state)).tallory;
}

protocol::TalloryEnvelope020 Settlements::Apply(SQLite::Database& db, int account, double now,
                                                const Rules& change) const {
    auto loaded = Load(db, account, now);
    GameService game(std::move(loaded.state), balance_);
    game.Now = now;
    if (!change(game)) {
        if (loaded.created) Save(db, account, loaded.revision, *game.S);
        return Envelope(account, loaded.revision, now, *game.S);
    }
    const int revision = loaded.revision + 1;
    GameState state = *game.S;
    state.savedUtc = now;
    state.clockVersion = 1;
    Save(db, account, revision, state);
    return Envelope(account, revision, now, std::move(state));
}

HttpReply Settlements::Read(const Call& call) const {
    auto loaded = store_.Read([&](SQLite::Database& db) { return Load(db, call.account, call.now); });
    // A new settlement is stored once; after that a read changes nothing and writes nothing.
    if (loaded.created)
        store_.Write([&](SQLite::Database& write) {
            if (!Exists(write, call.account)) Save(write, call.account, loaded.revision, loaded.state);
        });
    return Reply(Envelope(call.account, loaded.revision, call.now, std::move(loaded.state)));
}

HttpReply Settlements::Act(const Call& call) const {
    const auto action = call.Body<TalloryAction020>();
    if (action.nonce.empty() || action.nonce.size() > 64) throw ApiError(400, "The action has no nonce.");
    protocol::TalloryEnvelope020 envelope;
    store_.Write([&](SQLite::Database& db) {
        auto loaded = Load(db, call.account, call.now);
        auto seen = Store::Prepare(db, "SELECT 1 FROM settlement_actions WHERE account = ? AND nonce = ?");
        seen->bind(1, call.account);
        seen->bind(2, action.nonce);
        if (seen->executeStep()) {  // a repeat: the current state, nothing changed
            envelope = Envelope(call.account, loaded.revision, call.now, std::move(loaded.state));
            return;
        }
        if (EditsLodge(action) && lodgeAway && lodgeAway(db, call.account, action.index))
            throw ApiError(409, std::string(kSquadAway));
        const GameState before = loaded.state;
        GameService game(std::move(loaded.state), balance_);
        Entitle(db, call.account, call.now, game);
        game.Now = call.now;
        auto outcome = game.Run(action);
        if (!outcome.ok) throw ApiError(409, outcome.message.empty() ? std::string(kUnavailable) : outcome.message);
        auto battle = std::move(outcome.battle);
        const int revision = loaded.revision + 1;
        GameState state = *game.S;
        state.savedUtc = call.now;
        state.clockVersion = 1;
        Save(db, call.account, revision, state);
        if (observer) observer(db, call.account, action, before, state, call.now);
        auto remember =
            Store::Prepare(db, "INSERT INTO settlement_actions (account, nonce, revision) VALUES (?, ?, ?)");
        SQLite::bind(*remember, call.account, action.nonce, revision);
        remember->exec();
        envelope = Envelope(call.account, revision, call.now, std::move(state));
        if (battle) {
            protocol::TalloryResult020 result;
            result.battle = std::move(battle);
            envelope.result = result;
            envelope.tallory->result = result;
        }
    });
    return Reply(envelope);
}

bool Settlements::Exists(SQLite::Database& db, int account) const {
    auto exists = Store::Prepare(db, "SELECT 1 FROM settlements WHERE account = ?");
    exists->bind(1, account);
    return exists->executeStep();
}

bool Settlements::RunRules(SQLite::Database& db, int account, double now,
                         const std::function<bool(core::GameService&)>& change) const {
    if (!Exists(db, account)) return false;
    auto loaded = Load(db, account, now);
    GameService game(std::move(loaded.state), balance_);
    game.Now = now;
    if (!change(game)) return false;
    GameState state = *game.S;
    state.savedUtc = now;
    state.clockVersion = 1;
    Save(db, account, loaded.revision + 1, state);
    return true;
}

int Settlements::ManorLevel(int account) const {
    auto query = Store::Prepare(store_.Db(), "SELECT manor FROM settlements WHERE account = ?");
    query->bind(1, account);
    return query->executeStep() ? std::max(1, query->getColumn(0).getInt()) : 1;
}

long long Settlements::Power(int account) const {
    auto query = Store::Prepare(store_.Db(), "SELECT power FROM settlements WHERE account = ?");
    query->bind(1, account);
    return query->executeStep() ? query->getColumn(0).getInt64() : 0;
}

}  // namespace server
