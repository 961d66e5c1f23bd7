/*
 * Checks the battle simulator and the fights built on it, from reward rows and climb floors down
 * to single rules such as wards, mending, quakes and stuns. Whole fights come from LocalBattle,
 * which reads a GameService whose team has been levelled first. The rule tests instead add units
 * by hand to a CombatSim, call Start, set Clock themselves and trigger one skill or step, so the
 * expected figures can be worked out on paper. Units are addressed by index in the order they were
 * added; in a climb fight the foes begin at index 5.
 */
#include "core/Combat.h"
#include "core/ContentCatalog.h"
#include "core/GameService.h"
#include "core/LocalBattle.h"
#include "core/MonsterCatalog.h"

#include <gtest/gtest.h>

#include <string>

namespace core {
namespace {

// Ids of catalogue creatures with a given skill kind, for fights whose specials must be known.
int CreatureWithSkill(int skill, int from = 0) {
    // The lowest matching id wins, so repeated calls with one skill give the same creature.
    for (int id = from; id < 100; ++id)
        if (MonsterCatalog::Definition(id).skill == skill) return id;
    return -1;
}

// Levels are written straight into the save, so no training cost or cap applies. The ids in team
// double as indices into monsters.
GameService StartersAt(int level) {
    ContentCatalog::Bootstrap(true);
    GameService g(GameState{});
    for (const int id : *g.S->team) (*g.S->monsters)[static_cast<std::size_t>(id)].level = level;
    return g;
}

// Climb takes no floor argument and reads the saved one, so it has to be set first. The fight is
// run but not rewarded, which lets one service be reused for several floors.
CombatOutcome FightClimb(GameService& g, int floor) {
    g.S->climbFloor = floor;
    auto battle = LocalBattle::Climb(g);
    return battle.sim.Run();
}

// The result rows of a fight's rewards and the figures read back from them: one row a figure in the result's order,
// none for a figure of 0, and nothing from rows of resources a fight never pays (timber, potions).
TEST(LocalBattles, RewardRowsAndTheFiguresReadBackFromThem) {
    using Rows = std::vector<BattleReward018>;
    // Every figure has its own value, so two swapped resources would show: stone 5 must come out
    // as {2, 5}, and XP as resource -1.
    const BattleRewards all{.RewardGold = 1, .RewardEssence = 2, .RewardFood = 3, .RewardCharms = 4, .RewardStone = 5, .RewardXP = 6, .RewardMoon = 7};
    EXPECT_EQ(all.Rows(), (Rows{{0, 1}, {2, 5}, {4, 2}, {3, 3}, {5, 7}, {6, 4}, {-1, 6}}));
    EXPECT_EQ(BattleRewards::FromRows(all.Rows()), all);
    EXPECT_EQ((BattleRewards{.RewardGold = 9}).Rows(), (Rows{{0, 9}}));
    // Two rows of one resource add up: 3 + 4 gives 7 gold.
    EXPECT_EQ(BattleRewards::FromRows({{1, 50}, {7, 2}, {0, 3}, {0, 4}}), (BattleRewards{.RewardGold = 7}));
}

TEST(LocalBattles, StartersWinTheHomeFightsAtLevelOne) {
    auto g = StartersAt(1);
    for (int index = 0; index < 2; ++index) {
        auto battle = LocalBattle::World(g, index, false);
        EXPECT_EQ(battle.sim.Units.size(), 10u);
        EXPECT_EQ(battle.title, "SHADOWS ON THE TRAIL");
        EXPECT_EQ(battle.sim.Run(), CombatOutcome::Won) << "shade " << index;
        EXPECT_LT(battle.sim.Elapsed, CombatSim::TimeLimit);
    }
}

TEST(LocalBattles, ClimbThresholdsOfTheStarters) {
    // These results depend on creature stats and floor scaling together, so a balance change to
    // either can flip them.
    auto five = StartersAt(5);
    EXPECT_EQ(FightClimb(five, 1), CombatOutcome::Won);
    EXPECT_EQ(FightClimb(five, 100), CombatOutcome::Lost);
    auto eight = StartersAt(8);
    EXPECT_EQ(FightClimb(eight, 1), CombatOutcome::Won);
    EXPECT_EQ(FightClimb(eight, 2), CombatOutcome::Won);
    EXPECT_EQ(FightClimb(eight, 200), CombatOutcome::Lost);
}

TEST(LocalBattles, ClimbFloorsDrawTheirFoesFromTheRarityBands) {
    auto g = StartersAt(1);
    g.S->climbFloor = 1;
    auto first = LocalBattle::Climb(g);
    ASSERT_EQ(first.sim.Units.size(), 10u);
    // Floor 1 fields the consecutive ids 7 to 11. Their health is scaled by 0.674, so a creature
    // defined with 100 would enter with 67.4.
    for (int k = 0; k < 5; ++k) {
        const auto& foe = first.sim.Units[static_cast<std::size_t>(5 + k)];
        EXPECT_EQ(foe.resident, 7 + k);
        EXPECT_FLOAT_EQ(foe.maxHP, 0.674f * static_cast<float>(MonsterCatalog::Definition(7 + k).health));
    }
    EXPECT_EQ(first.title, "MOONLIT CLIMB · FLOOR 1");
    g.S->climbFloor = 26;
    // Ids from 100 on are above the lowest rarity.
    EXPECT_GE(LocalBattle::Climb(g).sim.Units[5].resident, 100);
    g.S->climbFloor = 80;
    auto legendary = LocalBattle::Climb(g);
    // A set ignores the order and drops repeats, so matching all five ids also proves that no foe
    // appears twice.
    std::set<int> ids;
    for (int k = 5; k < 10; ++k) ids.insert(legendary.sim.Units[static_cast<std::size_t>(k)].resident);
    EXPECT_EQ(ids, (std::set<int>{170, 171, 172, 173, 174}));
    g.S->climbFloor = 5;
    EXPECT_EQ(LocalBattle::Climb(g).rewards.RewardCharms, 2);
    g.S->climbFloor = 6;
    EXPECT_EQ(LocalBattle::Climb(g).rewards.RewardCharms, 0);
    g.S->climbFloor = 34;
    EXPECT_EQ(LocalBattle::Climb(g).rewards.RewardXP, 120);
}

TEST(LocalBattles, WonFightsPayOnceAndPutTheEnemyOnCooldown) {
    auto g = StartersAt(1);
    const int crowns = g.S->wallet[0];
    EXPECT_TRUE(g.Kill("0-enemy-0", false));
    EXPECT_EQ(g.S->wallet[0], crowns + 35);
    EXPECT_EQ(g.S->kills, 1);
    EXPECT_FALSE(g.Available("0-enemy-0"));
    // Still cooling down, so the same enemy cannot be beaten twice in a row.
    EXPECT_FALSE(g.Kill("0-enemy-0", false));
    g.Advance(36);
    EXPECT_TRUE(g.Available("0-enemy-0"));
    EXPECT_FALSE(g.Kill("not-an-enemy", false));

    // Only a reward for the saved floor moves the climb on: 2 is ignored while the save says 1,
    // and 1 raises it to 2.
    g.RewardClimb(2);  // not the saved floor
    EXPECT_EQ(g.S->climbFloor, 1);
    g.RewardClimb(1);
    EXPECT_EQ(g.S->climbFloor, 2);
    // This enemy has not been fought yet, so the refusal comes from the installed authority and
    // not from a cooldown.
    g.Authority020 = [](const TalloryAction020&) { return true; };
    EXPECT_FALSE(g.Kill("0-enemy-1", false));
}

// ---- the simulator's rules ----------------------------------------------------------------------------------

CombatSim Duel(int mine, int theirs) {
    // Index 0 is the player's unit and index 1 the enemy, both in slot 0 with 100 health and 10
    // attack.
    ContentCatalog::Bootstrap(true);
    CombatSim sim;
    sim.Add(mine, false, 0, 100, 10, 0);
    sim.Add(theirs, true, 0, 100, 10, 0);
    return sim;
}

TEST(CombatSim, BothSidesFallingInOneStepIsAWin) {
    auto sim = Duel(CreatureWithSkill(1), CreatureWithSkill(1));
    sim.Units[0].hp = sim.Units[1].hp = 5;
    sim.Start();
    // The step carries the clock to 1.0, when both opening attacks land. Each takes more than the
    // 5 health left, yet health stops at 0 instead of going negative.
    sim.Clock = 0.9f;
    EXPECT_EQ(sim.Step(0.1f), CombatOutcome::Won);
    EXPECT_EQ(sim.Units[0].hp, 0);
    EXPECT_EQ(sim.Units[1].hp, 0);
}

TEST(CombatSim, TimeLimitIsALoss) {
    auto sim = Duel(CreatureWithSkill(1), CreatureWithSkill(1));
    // With a billion health neither side can fall, so the limit alone ends the fight.
    sim.Units[0].hp = sim.Units[0].maxHP = sim.Units[1].hp = sim.Units[1].maxHP = 1.0e9f;
    EXPECT_EQ(sim.Run(0.5f), CombatOutcome::Lost);
    EXPECT_GE(sim.Elapsed, CombatSim::TimeLimit);
}

TEST(CombatSim, WardsAndBlowsFollowTheirFormulas) {
    auto sim = Duel(CreatureWithSkill(1), CreatureWithSkill(1));
    sim.Units[0].potency = 1.25f;
    sim.Start();
    sim.Clock = 5.0f;
    sim.UseSkill(0);  // Aegis on the caster
    // Potency scales the reduction: 0.45 × 1.25 = 0.5625, leaving a factor of 0.4375. Cast at 5,
    // the ward ends 4 seconds later and the skill is ready again after 8.
    EXPECT_FLOAT_EQ(sim.Units[0].wardFactor, 1 - 0.45f * 1.25f);
    EXPECT_FLOAT_EQ(sim.Units[0].wardUntil, 9.0f);
    EXPECT_FLOAT_EQ(sim.Units[0].skillAt, 13.0f);
    sim.Units[1].attack = 1;  // below the floor of 2
    sim.Units[0].defense = 50;
    sim.Effects.clear();
    // At 6 the ward still holds. Unit 1's attack is due at once while its skill and unit 0's
    // attack are pushed to 100, so a single blow lands.
    sim.Clock = 6;
    sim.Units[1].nextAttack = 0;
    sim.Units[0].nextAttack = 100;
    sim.Units[1].skillAt = 100;
    sim.Step(0.01f);
    ASSERT_FALSE(sim.Effects.empty());
    // The minimum of 2 applies before the ward, giving 0.875. The effect keeps that fraction,
    // while the event below carries the whole number 1.
    EXPECT_FLOAT_EQ(sim.Effects.back().amount, 2 * 0.4375f);
    EXPECT_EQ(sim.Events.back().kind, "hit");
    EXPECT_EQ(sim.Events.back().amount, 1);
}

TEST(CombatSim, MendingNeverPassesFullHealth) {
    ContentCatalog::Bootstrap(true);
    CombatSim sim;
    const int healer = CreatureWithSkill(2);
    sim.Add(healer, false, 0, 100, 10, 0);
    sim.Add(healer, true, 0, 100, 10, 0);
    // Only 5 health is missing, far less than the roughly quarter of full health that mending
    // restores.
    sim.Units[0].hp = 95;
    sim.Start();
    sim.Clock = 5;
    sim.UseSkill(0);
    EXPECT_EQ(sim.Units[0].hp, 100);
}

TEST(CombatSim, QuakeHitsTheFrontRowOrEveryoneWhenItIsEmpty) {
    ContentCatalog::Bootstrap(true);
    const int quake = CreatureWithSkill(4);
    const auto fight = [&](std::vector<int> foeSlots) {
        CombatSim sim;
        sim.Add(quake, false, 0, 100, 10, 0);
        for (const int slot : foeSlots) sim.Add(CreatureWithSkill(1), true, slot, 100, 10, 0);
        sim.Start();
        sim.Clock = 5;
        sim.UseSkill(0);
        int hit = 0;
        for (const auto& e : sim.Effects) hit += e.kind == CombatEffect::Kind::Hit;
        return hit;
    };
    // Slots 0 and 1 form the front row. With foes in 2, 3 and 4 it is empty and all three are hit;
    // with 1, 2 and 3 only slot 1 is.
    EXPECT_EQ(fight({2, 3, 4}), 3);
    EXPECT_EQ(fight({1, 2, 3}), 1);
}

TEST(CombatSim, StunnedUnitsSkipOneAttackAndTheGuideStunsByMastery) {
    ContentCatalog::Bootstrap(true);
    // Hands back the simulator along with the count, so the second half of the test can carry on
    // from the stunned state.
    const auto stunned = [](int mastery) {
        CombatSim sim;
        const int wrenna = sim.Add(MonsterCatalog::WrennaId, false, 0, 1000, 10, 0);
        sim.Units[static_cast<std::size_t>(wrenna)].abilityLevel = mastery;
        for (int slot = 0; slot < 5; ++slot) sim.Add(CreatureWithSkill(1), true, slot, 1000, 10, 0);
        sim.Start();
        sim.Clock = 5;
        sim.UseSkill(0);
        int count = 0;
        // Summing stunTurns counts the stunned units because each stun lasts one turn.
        for (const auto& u : sim.Units) count += u.stunTurns;
        return std::pair{count, sim};
    };
    EXPECT_EQ(stunned(0).first, 2);
    EXPECT_EQ(stunned(5).first, 3);
    EXPECT_EQ(stunned(10).first, 5);

    auto sim = stunned(0).second;
    // Units[0] is the caster, so this is the first foe. Its due time is noted before stepping, to
    // show that the stun is spent when that attack would have come.
    const float next = sim.Units[1].nextAttack;
    sim.Units[1].skillAt = 0;  // due, but a stunned unit cannot fire it
    while (sim.Units[1].stunTurns > 0) sim.Step(0.05f);
    EXPECT_GE(sim.Clock, next);
    EXPECT_EQ(sim.Units[1].skillAt, 0);
    EXPECT_EQ(sim.Status, sim.Units[2].name + " · Stunned: turn skipped");
}

TEST(CombatSim, RecordReplaysTheFight) {
    auto g = StartersAt(1);
    auto battle = LocalBattle::World(g, 0, false);
    battle.sim.Run();
    const auto record = battle.sim.Record();
    ASSERT_EQ(record.units.size(), 10u);
    EXPECT_TRUE(record.win);
    EXPECT_FALSE(record.events->empty());
    EXPECT_FLOAT_EQ(record.duration, battle.sim.Clock);
    // Applying the events' health in order ends with the simulator's health.
    std::vector<float> hp;
    for (const auto& u : record.units) hp.push_back(u.hp);
    for (const auto& e : *record.events) {
        // The cast turns a negative target into a huge number, so this check catches it too.
        ASSERT_LT(static_cast<std::size_t>(e.target), hp.size());
        // An event holds the health left after it, not the damage, so the last event for a target
        // decides its final value.
        hp[static_cast<std::size_t>(e.target)] = e.hp;
    }
    for (std::size_t i = 0; i < hp.size(); ++i) EXPECT_FLOAT_EQ(hp[i], battle.sim.Units[i].hp) << i;
}

}  // namespace
}  // namespace core
