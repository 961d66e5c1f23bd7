// Replays of the battles that the server decided: the record's units are set up as they were, each event is applied
// when the battle clock reaches it, and the battle ends at the recorded length with the recorded outcome.

#include "base/Format.h"
#include "core/Balance.h"
#include "core/Catalog.h"
#include "core/MonsterCatalog.h"
#include "engine/core/Time.h"
#include "world/BattleController.h"

#include <algorithm>
#include <array>

namespace world {

using engine::Color;

namespace {

constexpr Color kStunColor{0.7f, 0.4f, 1, 1};
constexpr Color kOtherColor{0.35f, 1, 0.65f, 1};
constexpr int kWalletSlots = 8;

float Now() { return static_cast<float>(engine::Time::Elapsed()); }

// A record that can be shown: both sides, 6 to 30 units that are all creatures or special foes, an event list whose
// events all name units.
bool Playable(const core::ArenaReply& r) {
    const auto n = static_cast<int>(r.units.size());
    // A missing event list must be refused here, since the loop below and StepReplay both
    // dereference it.
    if (!r.events || n < 6 || n > BattleController::kMaxUnits) return false;
    const auto side = [&](bool enemy) {
        return std::any_of(r.units.begin(), r.units.end(), [&](const core::ArenaCreature& u) { return u.enemy == enemy; });
    };
    if (!side(true) || !side(false)) return false;
    for (const auto& u : r.units)
        if (!core::MonsterCatalog::Known(u.id)) return false;
    for (const auto& e : *r.events)
        if (e.source < 0 || e.source >= n || e.target < 0 || e.target >= n) return false;
    return true;
}

std::string Title(const core::ArenaReply& r) {
    if (BattleController::WorldFight(r)) return r.opponent;
    // The first matching flag wins, so a record marked both legend and raid is titled as
    // legendary.
    const char* prefix = r.climb      ? "MOONLIT CLIMB · "
                         : r.boss     ? "WORLD BOSS · "
                         : r.legend   ? "LEGENDARY · "
                         : r.frontier ? "EXPEDITION · "
                         : r.raid     ? "TALLORY RAID · "
                                      : "ARENA · ";
    std::string suffix = r.opponent;
    if (r.legend) {
        // A legendary fight is named after its first enemy unit; the opponent text stays only when
        // there is none.
        const auto first = std::find_if(r.units.begin(), r.units.end(), [](const core::ArenaCreature& u) { return u.enemy; });
        if (first != r.units.end()) suffix = core::MonsterCatalog::Definition(first->id).name;
    }
    return prefix + suffix;
}

std::string SkillName(int creature) {
    return core::MonsterCatalog::Known(creature) ? core::MonsterCatalog::Definition(creature).SkillName() : std::string();
}

}  // namespace

bool BattleController::WorldFight(const core::ArenaReply& r) {
    return !r.raid && !r.rally && !r.boss && !r.legend && !r.frontier && !r.climb && r.attacker == 0;
}

bool BattleController::BeginArena(std::shared_ptr<const core::ArenaReply> reply) {
    // Every refusal comes before the first change, so a rejected record leaves the current battle
    // as it was. An active battle gives way only when it is a review whose fight was already sent
    // to the server.
    if (!reply || (active_ && !AwaitingServerFight()) || !Playable(*reply)) return false;
    const auto& r = *reply;
    PvP = true;
    Boss = false;
    // The reference r stays valid after this move, because arenaReplay now owns the same record.
    arenaReplay = std::move(reply);
    replayIndex = 0;
    Climb = r.climb;
    encounter.reset();
    sim = core::CombatSim{};
    Reward = {};
    if (r.climb && r.HasClimbRewards()) {
        Reward.RewardGold = r.stageRewards[0];
        Reward.RewardEssence = r.stageRewards[1];
        Reward.RewardFood = r.stageRewards[2];
        Reward.RewardCharms = r.stageRewards[3];
        // Experience is worked out here from the stage, and only for a win: stage 10 gives 30 + 20
        // = 50, and from stage 34 on the cap holds it at 120. The four resources above are filled
        // in even after a loss, but ResultRewards hides them then.
        if (r.win) Reward.RewardXP = std::min(100, 3 * r.stage) + 20;
    }
    if (WorldFight(r) && r.win) Reward = core::BattleRewards::FromRows(r.serverRewards);
    SetUp(Title(r));
    for (const auto& u : r.units) {
        // Units must keep the record's order, because events name their source and target by index
        // in it.
        auto& unit = AddUnit(u.id, u.enemy, u.slot, u.hp, u.attack, u.defense);
        unit.abilityLevel = 0;
        unit.potency = 1;
        unit.level = u.level;
        if (u.supportCount > 0) AddSentinelVisual(unit, u.supportTier);
    }
    Arrange();
    // This runs after Arrange because it moves the player's side again, into squads.
    if (r.rally) RallyLayout();
    if (r.boss)
        for (auto& u : Units)
            if (u.enemy) {
                // Only the maximum changes here, so a shared boss is measured against its full
                // health and not against what it had left when this fight began.
                if (r.bossMaximum > 0) u.maxHP = static_cast<float>(r.bossMaximum);
                Place(u, {0, 0, 1.4f});
                if (auto* art = arena_->Get(u.art); art && art->sprite) art->sprite->order = 35;
                break;
            }
    Status = r.climb ? "Five-creature Climb · Your selected squad"
             : r.rally ? "Guild raid · All participating squads"
                       : "Server-verified challenge · Your saved defense team";
    return true;
}

// Lays out the player's units as squads of five consecutive units, three squads to a band. The
// first two of a squad stand in front and the other three behind them, and each further band lies
// 2.6 deeper.
void BattleController::RallyLayout() {
    std::vector<BattleUnit*> own;
    for (auto& u : Units)
        if (!u.enemy) own.push_back(&u);
    const int n = static_cast<int>(own.size());
    for (int i = 0; i < n; ++i) {
        auto& u = *own[static_cast<std::size_t>(i)];
        u.visualHeight = n >= 20 ? 1.08f : 1.35f;
        const int squad = i / 5, band = i / 15, b = i % 5;
        // Number of squads in this band, which centres a band that isn't full. With 20 units, unit
        // 17 is in squad 3, band 1, where c = min(3, 4 - 3) = 1, so its squad sits in the middle.
        // As third of its squad it has d = -0.75, which gives x = -0.64 and z = -1.55 - 2.6 =
        // -4.15.
        const int c = std::min(3, n / 5 - 3 * band);
        const float d = b < 2 ? static_cast<float>(b) - 0.5f : static_cast<float>(b - 3) * 0.75f;
        const float x = (static_cast<float>(squad % 3) - static_cast<float>(c - 1) / 2) * 2.5f + d * 0.85f;
        const float z = (b < 2 ? -0.2f : -1.55f) - 2.6f * static_cast<float>(band);
        Place(u, {x, 0, z});
    }
}

void BattleController::StepReplay(float dt) {
    Clock += dt;
    Elapsed += dt;
    const auto& r = *arenaReplay;
    const auto& events = *r.events;
    // One long step may apply several events, in list order. An event waits for those listed
    // before it, even if its own time has already come.
    while (replayIndex < static_cast<int>(events.size()) &&
           events[static_cast<std::size_t>(replayIndex)].time <= Clock) {
        const auto& event = events[static_cast<std::size_t>(replayIndex)];
        ++replayIndex;
        ApplyEvent(event);
    }
    // The last pose is held for half a second of battle time: a record of 20 seconds ends at 20.5.
    if (Clock < r.duration + 0.5f) return;
    const bool won = r.PlayerWon();
    Phase = won ? Won : Lost;
    // Unscaled time keeps this four-second wait the same whatever the time scale.
    NextFloorAt = engine::Time::Unscaled() + 4;
    if (r.climb)
        Status = r.win ? "Stage cleared. Rewards saved on the server." : "Train or rearrange your five creatures and try again.";
    else if (r.raid || r.boss || r.legend || r.frontier)  // every march battle, whichever kind its record names
        Status = MarchResult(r);
    else if (WorldFight(r))
        Status = won ? "Your creatures held the field." : "Train, evolve or change your formation. No supplies lost.";
    else
        Status = "Rating " + std::to_string(r.rating) + " (" + (r.delta < 0 ? "" : "+") + std::to_string(r.delta) + ")";
}

// Shows one recorded event. Nothing is calculated by combat rules: the target's health is set to
// the recorded value for every kind of event, and the amount serves only as the number shown on a
// hit.
void BattleController::ApplyEvent(const core::ArenaEvent& event) {
    const auto count = static_cast<int>(Units.size());
    if (event.source < 0 || event.source >= count || event.target < 0 || event.target >= count) return;
    auto& from = Units[static_cast<std::size_t>(event.source)];
    auto& to = Units[static_cast<std::size_t>(event.target)];
    // Must be read before the next line overwrites it, as the damage totals are the difference
    // between the two.
    const float before = to.hp;
    to.hp = event.hp;
    const float now = Now();
    from.actionUntil = now + 0.35f;
    if (event.skill) {
        // Skill, stun and ward times run on the battle clock, while the acting pose above uses
        // frame time.
        from.skillAt = Clock + 8;
        Status = from.name + " · " + SkillName(from.resident);
    }
    if (event.kind == "hit") {
        // Both values are clamped at zero, so overkill isn't counted: going from 30 to -5 adds 30
        // to the totals, not 35. A hit that leaves health higher adds nothing.
        const float lost = std::max(0.0f, std::max(0.0f, before) - std::max(0.0f, to.hp));
        from.damageDealt += lost;
        to.damageTaken += lost;
        to.pulse = 0.16f;
        AddDamage(to, 1.5f, event.amount);
        Lunge(from, to);
        Impact(from, to, RarityColor(from.resident));
    } else if (event.kind == "stun") {
        to.stunTurns = 1;
        Impact(from, to, kStunColor);
    } else if (event.kind == "stun_skip") {
        to.stunTurns = 0;
        Status = to.name + " · Stunned: turn skipped";
    } else if (event.kind == "ward") {
        to.wardUntil = Clock + 4;
    } else {
        // Heals and any kind not named above end here, with a spark only; their health change was
        // already applied.
        Impact(from, to, kOtherColor);
    }
}

std::string BattleController::MarchResult(const core::ArenaReply& r) {
    if (r.legend)
        return r.win ? "Victory! Capture progress is saved. Open Legendary Encounters to continue."
                     : "Your squad returned safely. Train your creatures or request guild assistance.";
    if (r.frontier)
        return r.win ? "Victory! Your expedition rewards are saved and will synchronize to your tallory."
                     : "Your squad returned safely. Choose a lower-level target or request guild assistance.";
    if (r.boss) {
        const std::string d = base::FormatGrouped(r.damage);
        if (r.bossRewardEarned)
            return d + " damage dealt in this battle. Boss defeated · Your once-per-boss rewards are saved.";
        return d + " damage dealt. " +
               (r.win ? "Boss defeated! Every participating Keeper earns 50 summons and 5,000 of each basic resource."
                      : "Damage saved to the shared boss. Rally again to finish it. Your supplies are safe.");
    }
    // The win flag belongs to the attacking side, so equal values mean the player gained: an
    // attacker who won, or a defender (attacking false) whose attacker lost (win false).
    std::string text = r.attacking == r.win ? "Your tallory gained " : "Your tallory lost ";
    for (std::size_t i = 0; i < 4; ++i) {
        if (i > 0) text += " · ";
        // A loot list shorter than four entries reads as zero for the rest.
        const int amount = i < r.loot.size() ? r.loot[i] : 0;
        text += std::to_string(amount) + " " + std::string(core::Catalog::ResourceNames[i]);
    }
    return text + ". Supplies saved on the server.";
}

std::vector<core::BattleReward018> BattleController::ResultRewards() const {
    std::vector<core::BattleReward018> rows;
    // Relies on the order of Phases, where Won and Lost come after the two unfinished phases.
    if (Phase < Won) return rows;
    if (PvP && arenaReplay && !arenaReplay->climb && !WorldFight(*arenaReplay)) {
        const auto& r = *arenaReplay;
        // Expedition and boss rows are listed whatever the outcome. Rows with a resource outside 0
        // to 7 or without a positive amount are dropped.
        if (r.frontier || r.boss)
            for (const auto& row : r.serverRewards)
                if (row.resource >= 0 && row.resource < kWalletSlots && row.amount > 0) rows.push_back(row);
        if (r.raid && !r.legend && !r.frontier && !r.boss) {
            const bool won = r.PlayerWon();
            // Raid loot is stored without a sign and turned negative on a loss: loot of 300, 0,
            // 50, 0 in a lost raid gives -300 for resource 0 and -50 for resource 2.
            for (std::size_t i = 0; i < std::min<std::size_t>(4, r.loot.size()); ++i)
                if (r.loot[i] > 0) rows.push_back({static_cast<int>(i), won ? r.loot[i] : -r.loot[i]});
        }
        // Legendary and plain arena replays get here with no rows; what they bring is told in
        // Status.
        return rows;
    }
    // Local fights, climbs and world fight replays list their rewards only when won.
    if (Phase != Won) return rows;
    return Reward.Rows();
}

}  // namespace world
