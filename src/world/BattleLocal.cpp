// The fights that the device decides: a world enemy and a climb floor. The core's simulator keeps the rules; the
// scene mirrors its units every step and turns what it reports into poses, flashes, numbers and sparks.

#include "core/AdminService.h"
#include "core/GameService.h"
#include "core/LocalBattle.h"
#include "core/TalloryAction020.h"
#include "engine/core/Time.h"
#include "online/GameHost.h"
#include "world/BattleController.h"

#include <algorithm>
#include <cmath>

namespace world {

using engine::Color;

namespace {
constexpr Color kStunColor{0.7f, 0.4f, 1, 1};
constexpr Color kWardColor{0.55f, 0.55f, 1, 1};
constexpr Color kHealColor{0.3f, 1, 0.65f, 1};
float Now() { return static_cast<float>(engine::Time::Elapsed()); }
}  // namespace

// Returns false while another battle is active. The local fight is staged even when the server
// will decide, so the squad review has units to show until BeginArena replaces them with the
// server's record.
bool BattleController::Begin(const WorldEntity& enemy) {
    auto* game = Game();
    if (!game || active_ || enemy.kind != "enemy" || !game->Available(enemy.id)) return false;
    encounter = enemy;
    Climb = PvP = false;
    Boss = enemy.boss;
    auto battle = core::LocalBattle::World(*game, enemy.index, enemy.boss);
    Stage(std::move(battle));
    serverReview_ = game->ServerOwned020();
    return true;
}

void BattleController::AskServer() {
    auto* game = Game();
    // serverAsked_ takes the result of the request: a refused one leaves it false, so a later call
    // can try again, while an accepted one blocks repeats and lets BeginArena take over the still
    // active review.
    if (serverAsked_ || !encounter || !game) return;
    core::TalloryAction020 action;
    action.kind = "battle";
    action.target = encounter->id;
    serverAsked_ = game->Authority020(action);
}

bool BattleController::BeginClimb() {
    auto* game = Game();
    if (!game) return false;
    if (game->ServerOwned020()) {
        if (app) app->Notice("Open Climb to start a server-verified battle.");
        return false;
    }
    if (active_) return false;
    Boss = PvP = false;
    Climb = true;
    // Without an encounter AskServer returns at once, so a climb can never send a world fight.
    encounter.reset();
    auto battle = core::LocalBattle::Climb(*game);
    Floor = battle.floor;
    Stage(std::move(battle));
    return true;
}

void BattleController::Stage(core::LocalBattle battle) {
    Reward = battle.rewards;
    sim = std::move(battle.sim);
    SetUp(battle.title);
    // Units are added in the simulator's order, because FromSim, UseSkill and ShowEffects all
    // match the two lists by index. Reordering or skipping one here would give a creature another
    // fighter's state.
    for (const auto& u : sim.Units) AddUnit(u.resident, u.enemy, u.slot, u.maxHP, u.attack, u.defense);
    Arrange();
}

void BattleController::StartAutoClimb() {
    if (!BeginClimb()) return;
    AutoClimb = true;
    StartFight();
}

void BattleController::UseSkill(BattleUnit& unit) {
    // Replays keep no fighters in the simulator, and their skills come from the recorded events.
    if (PvP || Phase != Fighting) return;
    const int index = IndexOf(unit);
    if (index < 0 || index >= static_cast<int>(sim.Units.size())) return;
    sim.UseSkill(index);
    FromSim();
    ShowEffects();
}

void BattleController::StepLocal(float dt) {
    // Both switches are copied before every step, so a change made in mid-fight counts from the
    // next step on.
    sim.AutoSkills = AutoSkills;
    sim.PlayerInvulnerable = Game() && Game()->Invulnerable && core::AdminService::Allowed();
    const auto outcome = sim.Step(dt);
    // The units take the new state before the effects are drawn and before Finish, so the last
    // blow still shows and the fight ends on final values.
    FromSim();
    ShowEffects();
    if (outcome != core::CombatOutcome::Running) Finish(outcome == core::CombatOutcome::Won);
}

// The simulator's units are the rules' state; the scene's units add the figures.
void BattleController::FromSim() {
    const std::size_t n = std::min(sim.Units.size(), Units.size());
    // Assigning through the base type replaces only the CombatUnit part; nodes, rest position and
    // hurt flash survive. The copy runs one way, so a rule value changed only in Units is lost at
    // the next call.
    for (std::size_t i = 0; i < n; ++i) static_cast<core::CombatUnit&>(Units[i]) = sim.Units[i];
    Clock = sim.Clock;
    Elapsed = sim.Elapsed;
    Status = sim.Status;
}

void BattleController::ShowEffects() {
    const float now = Now();
    const auto count = static_cast<int>(Units.size());
    for (const auto& e : sim.Effects) {
        if (e.source < 0 || e.source >= count || e.target < 0 || e.target >= count) continue;
        auto& from = Units[static_cast<std::size_t>(e.source)];
        auto& to = Units[static_cast<std::size_t>(e.target)];
        switch (e.kind) {
            case core::CombatEffect::Kind::Cast: from.actionUntil = now + 0.42f; break;
            case core::CombatEffect::Kind::Hit:
                to.pulse = 0.16f;
                // Rounding up keeps a small hit visible: 0.2 shows as 1, and 12.1 as 13.
                AddDamage(to, 0.7f * to.visualHeight, static_cast<int>(std::ceil(e.amount)));
                from.actionUntil = now + 0.35f;
                Lunge(from, to);
                Impact(from, to, RarityColor(from.resident));
                break;
            case core::CombatEffect::Kind::Stun: Impact(from, to, kStunColor); break;
            case core::CombatEffect::Kind::Ward: Impact(from, to, kWardColor); break;
            case core::CombatEffect::Kind::Heal: Impact(from, to, kHealColor); break;
            case core::CombatEffect::Kind::StunSkip: break;
        }
    }
    // Clearing the list makes each effect show once, since UseSkill and StepLocal both end up
    // here.
    sim.Effects.clear();
}

void BattleController::Lunge(BattleUnit& from, const BattleUnit& to) {
    auto* root = arena_ ? arena_->Get(from.root) : nullptr;
    if (!root) return;
    // Measured from the rest positions, so repeated hits don't add up. With homes 4 units apart, a
    // front unit jumps 1.4 towards its target and a back unit 0.24.
    root->position = from.home + (to.home - from.home) * (from.back ? 0.06f : 0.35f);
}

void BattleController::AddDamage(const BattleUnit& target, float raise, int amount) {
    // The offset follows the camera's up direction, so the number sits above the creature on
    // screen however the view is tilted.
    Damage.push_back({target.home + Cam.Up() * raise, amount, Now(), target.enemy});
}

}  // namespace world
