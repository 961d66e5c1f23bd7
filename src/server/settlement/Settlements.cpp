#include "server/settlement/Settlements.h"

#include "core/Catalog.h"
#include "core/ContentCatalog.h"
#include "core/GameService.h"
#include "core/LocalBattle.h"
#include "core/SaveMigration.h"
#include "core/SaveStore.h"
#include "server/Store.h"

#include <cmath>

namespace server {
namespace {

using core::GameService;
using core::GameState;
using core::TalloryAction020;

constexpr std::string_view kUnavailable = "That cannot be done in your tallory right now.";

// A world enemy id "<zone>-enemy-<slot>" of the player's own zone, or none.
std::optional<int> EnemySlot(const GameService& game, const std::string& target) {
    const std::string prefix = std::to_string(game.S->zone) + "-enemy-";
    if (!target.starts_with(prefix) || target.size() != prefix.size() + 1) return std::nullopt;
    const int slot = target.back() - '0';
    if (slot < 0 || slot > 3) return std::nullopt;
    const bool home = game.S->zone == 0;
    if (home && (slot > 1 || game.S->quest > 8)) return std::nullopt;  // two at home, none once the realm opens
    return slot;
}

const core::ContentArea* CurrentArea(const GameService& game) {
    const auto& areas = core::ContentCatalog::Current().areas;
    const int zone = game.S->zone;
    return zone >= 0 && zone < static_cast<int>(areas.size()) ? &areas[static_cast<std::size_t>(zone)] : nullptr;
}

// Gathering nodes are "<zone>-node-0..7"; the resource follows from the area as the world view shows it.
std::optional<int> GatherResource(const GameService& game, const std::string& target) {
    const std::string prefix = std::to_string(game.S->zone) + "-node-";
    if (!target.starts_with(prefix) || target.size() != prefix.size() + 1) return std::nullopt;
    const int node = target.back() - '0';
    if (node < 0 || node > 7) return std::nullopt;
    const auto* area = CurrentArea(game);
    if (!area) return std::nullopt;
    return area->template_ == 2 && node % 2 == 0 ? 4 : node % 3 + 1;
}

bool Fight(GameService& game, const std::string& target, std::optional<core::ArenaReply>& battle) {
    const auto slot = EnemySlot(game, target);
    const auto* area = CurrentArea(game);
    if (!slot || !area || !game.Available(target)) return false;
    const bool boss = *slot == 3 && area->template_ == 2;
    auto fight = core::LocalBattle::World(game, *slot, boss);
    if (fight.sim.Units.empty()) return false;
    fight.sim.Start();
    const auto outcome = fight.sim.Run();
    battle = fight.sim.Record();
    if (outcome == core::CombatOutcome::Won) game.Kill(target, boss);
    return true;
}

bool Finite(float value) { return std::isfinite(value); }

}  // namespace

bool Settlements::Apply(GameService& game, const TalloryAction020& a, std::string& error,
                        std::optional<core::ArenaReply>& battle) {
    std::string message;
    const int listener = game.Message.Add([&](const std::string& text) { message = text; });
    const auto point = core::Point3{a.x, 0, a.z};
    bool done = false;
    const std::string& k = a.kind;
    if (!Finite(a.x) || !Finite(a.z))
        done = false;
    else if (k == "build")
        done = game.Build(a.index);
    else if (k == "recruit")
        done = game.Recruit(a.index, game.S->zone);
    else if (k == "role")
        done = game.Role(a.index, a.value);
    else if (k == "trainResident")
        done = game.Train(a.index);
    else if (k == "collect")
        done = game.Collect(a.index);
    else if (k == "heal")
        done = game.Heal(a.well);
    else if (k == "travel")
        done = game.Travel(a.index);
    else if (k == "gather") {
        const auto resource = GatherResource(game, a.target);
        done = resource && game.Gather(a.target, *resource);
    } else if (k == "tutorial")
        done = game.TutorialActive018() ? game.ClaimTutorial018(a.advance) : game.ClaimQuest();
    else if (k == "tutorialFormation")
        done = game.AcknowledgeTutorialFormation018();
    else if (k == "founding")
        done = game.ClaimFounding018();
    else if (k == "home")
        done = game.SelectHome(a.index);
    else if (k == "place")
        done = game.Place(a.index, point);
    else if (k == "assignFormation")
        done = game.AssignFormationCreature(a.index, a.creature, a.slot);
    else if (k == "releaseFormation")
        done = game.ReleaseFormationSlot(a.index, a.slot);
    else if (k == "selectFormation") {
        game.SelectFormation(a.index);
        done = game.S->selectedFormation == a.index;
    } else if (k == "addGarden")
        done = game.AddGarden(a.index, point);
    else if (k == "moveGarden" || k == "removeGarden") {
        // The item is named by its index and its JSON: a stale selection no longer matches and is refused.
        const auto& garden = game.S->garden;
        const auto item = base::TryFromJson<core::GardenItem>(a.target);
        const bool matches = item && a.index >= 0 && a.index < static_cast<int>(garden.size()) &&
                             garden[static_cast<std::size_t>(a.index)] &&
                             base::ToJson(*garden[static_cast<std::size_t>(a.index)]) == base::ToJson(*item);
        if (matches) {
            const auto target = garden[static_cast<std::size_t>(a.index)];
            done = k == "moveGarden" ? game.MoveGarden(target, point) : game.RemoveGarden(target);
        } else {
            message = "That decoration has changed. Try again.";
        }
    } else if (k == "trainCreature")
        done = game.TrainMonster(a.index);
    else if (k == "evolveCreature")
        done = game.EvolveMonster(a.index);
    else if (k == "battle")
        done = Fight(game, a.target, battle);
    else if (k == "gardenLayout")
        message = "Saved layouts are not offered.";
    else
        message = "That action is not known.";
    game.Message.Remove(listener);
    if (!done) error = message.empty() ? std::string(kUnavailable) : message;
    return done;
}

void Settlements::Register(Api& api) const {
    api.Get("/tallory", Access::SignedIn, [this](const Call& c) { return Read(c); });
    api.Post("/tallory/action", Access::SignedIn, [this](const Call& c) { return Act(c); });
}

Settlements::Loaded Settlements::Load(SQLite::Database& db, int account, double now) const {
    Loaded loaded;
    SQLite::Statement query(db, "SELECT revision, state FROM settlements WHERE account = ?");
    query.bind(1, account);
    if (query.executeStep()) {
        loaded.revision = query.getColumn(0).getInt();
        loaded.state = base::FromJson<GameState>(query.getColumn(1).getString());
    } else {
        loaded.created = true;
        loaded.revision = 1;
        loaded.state.savedUtc = now;
    }
    core::SaveMigration::Upgrade(loaded.state);
    GameService game(std::move(loaded.state), balance_);
    if (now > game.Now) game.Advance(now - game.Now);
    loaded.state = *game.S;
    loaded.state.savedUtc = now;
    loaded.state.clockVersion = 1;
    return loaded;
}

void Settlements::Save(SQLite::Database& db, int account, int revision, const GameState& state) const {
    if (!core::SaveStore::Valid(state)) throw std::runtime_error("the rules left a settlement that is not valid");
    GameService game(state, balance_);
    const auto manorAt = static_cast<std::size_t>(core::Building::Manor);
    const int manor = manorAt < state.buildings.size() ? std::max(1, state.buildings[manorAt].level) : 1;
    SQLite::Statement save(db,
                           "INSERT INTO settlements (account, revision, manor, power, state) VALUES (?, ?, ?, ?, ?) "
                           "ON CONFLICT (account) DO UPDATE SET revision = excluded.revision, "
                           "manor = excluded.manor, power = excluded.power, state = excluded.state");
    long long power = 0;
    if (state.team)
        for (const int id : *state.team) power += game.TeamAttack(id) + game.TeamHealth(id);
    for (const auto& building : state.buildings) power += 100LL * building.level;
    save.bind(1, account);
    save.bind(2, revision);
    save.bind(3, manor);
    save.bind(4, static_cast<int64_t>(power));
    save.bind(5, base::ToJson(state));
    save.exec();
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

HttpReply Settlements::Read(const Call& call) const {
    auto& db = store_.Db();
    auto loaded = Load(db, call.account, call.now);
    // A new settlement is stored once; after that a read changes nothing and writes nothing.
    if (loaded.created)
        store_.Write([&](SQLite::Database& write) {
            SQLite::Statement exists(write, "SELECT 1 FROM settlements WHERE account = ?");
            exists.bind(1, call.account);
            if (!exists.executeStep()) Save(write, call.account, loaded.revision, loaded.state);
        });
    return Reply(Envelope(call.account, loaded.revision, call.now, std::move(loaded.state)));
}

HttpReply Settlements::Act(const Call& call) const {
    const auto action = call.Body<TalloryAction020>();
    if (action.nonce.empty() || action.nonce.size() > 64) throw ApiError(400, "The action has no nonce.");
    protocol::TalloryEnvelope020 envelope;
    store_.Write([&](SQLite::Database& db) {
        auto loaded = Load(db, call.account, call.now);
        SQLite::Statement seen(db, "SELECT 1 FROM settlement_actions WHERE account = ? AND nonce = ?");
        seen.bind(1, call.account);
        seen.bind(2, action.nonce);
        if (seen.executeStep()) {  // a repeat: the current state, nothing changed
            envelope = Envelope(call.account, loaded.revision, call.now, std::move(loaded.state));
            return;
        }
        GameService game(std::move(loaded.state), balance_);
        game.Now = call.now;
        std::string error;
        std::optional<core::ArenaReply> battle;
        if (!Apply(game, action, error, battle)) throw ApiError(409, error);
        const int revision = loaded.revision + 1;
        GameState state = *game.S;
        state.savedUtc = call.now;
        state.clockVersion = 1;
        Save(db, call.account, revision, state);
        SQLite::Statement remember(db, "INSERT INTO settlement_actions (account, nonce, revision) VALUES (?, ?, ?)");
        remember.bind(1, call.account);
        remember.bind(2, action.nonce);
        remember.bind(3, revision);
        remember.exec();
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

int Settlements::ManorLevel(int account) const {
    SQLite::Statement query(store_.Db(), "SELECT manor FROM settlements WHERE account = ?");
    query.bind(1, account);
    return query.executeStep() ? std::max(1, query.getColumn(0).getInt()) : 1;
}

long long Settlements::Power(int account) const {
    SQLite::Statement query(store_.Db(), "SELECT power FROM settlements WHERE account = ?");
    query.bind(1, account);
    return query.executeStep() ? query.getColumn(0).getInt64() : 0;
}

}  // namespace server
