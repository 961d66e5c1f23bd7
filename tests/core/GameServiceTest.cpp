/*
 * Checks the rules of GameService on a fresh game: payment, production, construction, residents,
 * lessons, creatures, lodges, summons, placement, decoration layouts and voyages. A test writes
 * fields of the saved state directly to reach a situation, calls commands, and then compares the
 * return value, the state and the last message. The fixture collects what the service announces
 * through Message and Changed. Time is moved with Advance, so finish times are set relative to
 * Now. Many refusals are arranged so that one rule alone can cause them, and the message shows
 * which rule it was.
 */
#include "core/ContentCatalog.h"
#include "core/GameService.h"
#include "core/MonsterCatalog.h"
#include "core/SaveStore.h"

#include "base/Rounding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace core {
namespace {

// Gives each test its own service and an empty record of messages and changes. The catalogue is
// reset before the service is built, and the listeners are added after that, so anything announced
// during construction is not counted.
class Rules : public ::testing::Test {
protected:
    void SetUp() override {
        ContentCatalog::Bootstrap(true);
        g = std::make_unique<GameService>(GameState{});
        g->Message.Add([this](const std::string& text) { messages.push_back(text); });
        g->Changed.Add([this] { ++changes; });
    }
    // This is the live state: writing through it skips the costs, checks and messages of the
    // commands.
    GameState& s() { return *g->S; }
    BuildingState& building(int id) { return s().buildings[static_cast<std::size_t>(id)]; }
    // Gives an empty text when nothing was said, so a missing message fails a comparison instead
    // of reading from an empty vector.
    std::string last() const { return messages.empty() ? "" : messages.back(); }

    // The first spot with even coordinates where the test passes, scanning the home row by row.
    template <class Fits>
    Point3 EvenSpot(Fits fits) {
        // Covers x from -20 to 28 and z from -16 to 16. Even whole numbers are exact as floats, so
        // tests may compare the returned coordinates with ==.
        for (float z = -16; z < 18; z += 2)
            for (float x = -20; x < 30; x += 2)
                if (fits(Point3{x, 0, z})) return {x, 0, z};
        // Marks the test as failed but lets it run on with the origin.
        ADD_FAILURE() << "no free spot";
        return {};
    }

    std::unique_ptr<GameService> g;
    std::vector<std::string> messages;
    int changes = 0;
};

// ---- frame, payment and production --------------------------------------------------------------------------

TEST_F(Rules, FreshEngineTakesAnUpgradedState) {
    EXPECT_EQ(s().version, 7);
    EXPECT_EQ(s().buildings.size(), 21u);
    // The list is in slot order: creature 1 stands in slot 0 and creature 0 in slot 2. The lodge
    // test relies on this arrangement.
    EXPECT_EQ(*s().team, (std::vector<int>{1, 4, 0, 2, 3}));
    EXPECT_TRUE(SaveStore::Valid(s()));
}

TEST_F(Rules, AdvanceCreditsProductionAcrossACompletion) {
    // Starts from a blank record, so leftover stock cannot blur the sum checked below.
    building(2) = {};
    building(2).level = 2;
    building(2).target = 3;
    building(2).finish = g->Now + 50;
    // Taken while the building is at level 2, because after Advance the same call gives the rate
    // of level 3.
    const double rate2 = g->Rate(2);
    g->Advance(100);
    EXPECT_EQ(building(2).level, 3);
    EXPECT_EQ(building(2).target, 0);
    EXPECT_EQ(building(2).finish, 0);
    // The job ends halfway through the 100 seconds, so the first 50 are credited at the old rate
    // and the last 50 at the new one.
    EXPECT_DOUBLE_EQ(building(2).stock, 50 * rate2 + 50 * g->Rate(2));
    EXPECT_EQ(last(), "Lumber Workshop complete • Level 3");
    EXPECT_EQ(changes, 1);

    const double now = g->Now;
    const double stock = building(2).stock;
    // Negative time is ignored: neither the clock nor the stock runs backwards.
    g->Advance(-5);
    EXPECT_EQ(g->Now, now);
    EXPECT_EQ(building(2).stock, stock);
}

TEST_F(Rules, LongAbsenceIsCappedButCompletesEverything) {
    building(2).level = 1;
    building(3).level = 1;
    building(3).target = 2;
    // Later than the 28800 seconds of production that are credited, but within the 100000 that
    // pass. The job must still finish.
    building(3).finish = g->Now + 90000;
    building(4).level = 1;
    building(4).target = 2;
    building(4).finish = g->Now + 50000;
    g->Advance(100000);
    // Production counts for at most 28800 seconds. At 0.9 a second that would be 25920, which the
    // stock limit cuts to 3600.
    EXPECT_DOUBLE_EQ(building(2).stock, std::min(3600.0, 28800 * 0.9));
    EXPECT_EQ(building(3).level, 2);
    EXPECT_EQ(building(4).level, 2);
    // Two jobs finish, each with its own message, but listeners are told of one change.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(messages.size(), 2u);
}

TEST_F(Rules, AddPaysRaidDebtFirstAndStopsAtTheCap) {
    // The debt of 30 is taken from the 100 first, so 70 reach the wallet.
    s().raidDebt = {0, 30, 0, 0};
    s().wallet[1] = 0;
    g->Add(1, 100);
    EXPECT_EQ(s().raidDebt[1], 0);
    EXPECT_EQ(s().wallet[1], 70);
    // A negative amount is ignored and cannot be used to take supplies away.
    g->Add(1, -50);
    EXPECT_EQ(s().wallet[1], 70);
    // 10 below the cap: the rest of the 100 is lost.
    s().wallet[0] = 9999990;
    g->Add(0, 100);
    EXPECT_EQ(s().wallet[0], 10000000);
    // From here on Moon Stones can be neither added nor spent by the service itself.
    g->CommerceManaged = true;
    const int gems = s().wallet[5];
    g->Add(5, 10);
    EXPECT_EQ(s().wallet[5], gems);
    EXPECT_FALSE(g->Pay({0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(last(), "Use the Night Market to spend Moon Stones securely.");
}

TEST_F(Rules, PricesAndDurations) {
    EXPECT_EQ(GameService::Price({40, 0, 10, 0, 0, 0}), "40 Crowns  /  10 Stone");
    EXPECT_EQ(GameService::Price({}), "");
    // A negative price is refused, since paying it would add supplies.
    EXPECT_FALSE(g->CanPay({-1, 0, 0, 0, 0, 0}));
    EXPECT_FALSE(g->Pay({1000000, 0, 0, 0, 0, 0}));
    EXPECT_EQ(last(), "Not enough supplies: 1000000 Crowns");
    // Part of a second rounds up, so 59.2 becomes a full minute; a negative time shows as 0s.
    EXPECT_EQ(GameService::DurationText(59.2), "1m 0s");
    EXPECT_EQ(GameService::DurationText(3600), "1h 0m");
    EXPECT_EQ(GameService::DurationText(86400), "1d 0h");
    EXPECT_EQ(GameService::DurationText(-3), "0s");
    // Each amount is scaled and rounded by itself: 45 × 1.5 = 67.5 becomes 68, while 24 and 6 give
    // exactly 36 and 9.
    EXPECT_EQ(GameService::ScaledCost({3 * 15, 0, 0, 3 * 8, 3 * 2, 0}, 1.5f), Cost(68, 0, 0, 36, 9, 0));
}

TEST_F(Rules, CommandsOnlyHandOverTheirActionWhenServerOwned) {
    std::vector<TalloryAction020> sent;
    // Returning true accepts the action, and that becomes the command's own result.
    g->Authority020 = [&](const TalloryAction020& a) {
        sent.push_back(a);
        return true;
    };
    const auto before = s();
    // Building 99 does not exist, yet the action is passed on and reported as accepted: the local
    // checks are left to the authority.
    EXPECT_TRUE(g->Build(99));
    EXPECT_TRUE(g->Role(1, 3));
    EXPECT_TRUE(g->Place(4, {2.5f, 0, 3.5f}));
    EXPECT_TRUE(g->Heal(true));
    EXPECT_TRUE(g->ClaimTutorial018(false));
    EXPECT_TRUE(g->Gather("0-node-1", 2));
    // Summoning is the exception: it is refused with a message and sends nothing, so seven
    // commands leave six actions.
    EXPECT_TRUE(g->SummonMany(1).empty());
    EXPECT_EQ(last(), "Use the Moon Summoner to summon securely.");
    ASSERT_EQ(sent.size(), 6u);
    EXPECT_EQ(sent[0].kind, "build");
    EXPECT_EQ(sent[0].index, 99);
    EXPECT_EQ(sent[1].kind, "role");
    EXPECT_EQ(sent[1].value, 3);
    EXPECT_EQ(sent[2].kind, "place");
    EXPECT_EQ(sent[2].x, 2.5f);
    EXPECT_TRUE(sent[3].well);
    EXPECT_EQ(sent[4].kind, "tutorial");
    EXPECT_FALSE(sent[4].advance);
    EXPECT_EQ(sent[5].target, "0-node-1");
    // An action that needs no index carries -1, which cannot be mistaken for building 0.
    EXPECT_EQ(sent[5].index, -1);
    // Handing an action over must leave the local state alone; changing it is up to the authority.
    EXPECT_TRUE(s() == before);
    EXPECT_EQ(changes, 0);
}

// ---- construction ---------------------------------------------------------------------------------------------

TEST_F(Rules, BuildCostsTimesAndBlocks) {
    EXPECT_EQ(g->BuildCost(1), Cost(20, 20, 20, 20, 0, 0));
    building(1).level = 1;
    EXPECT_EQ(g->BuildCost(1), Cost(60, 60, 60, 60, 0, 0));
    building(1).level = 2;
    EXPECT_EQ(g->BuildCost(1), Cost(240, 240, 240, 240, 0, 0));
    // A total of 570 does not divide evenly by four, so the first two supplies carry one more: 143
    // + 143 + 142 + 142.
    EXPECT_EQ(g->BuildCost(0), Cost(143, 143, 142, 142, 0, 0));
    EXPECT_GT(GameService::LevelBuildSeconds(11), GameService::LevelBuildSeconds(10));
    // Level 10 takes two days. Level 0 is answered with 10 seconds.
    EXPECT_EQ(GameService::LevelBuildSeconds(10), 172800);
    EXPECT_EQ(GameService::LevelBuildSeconds(0), 10);

    g->EntitledBuilders = 0;
    // The number of builders is held between 2 and 5, whatever the entitlement says.
    EXPECT_EQ(g->BuilderTotal(), 2);
    g->EntitledBuilders = 9;
    EXPECT_EQ(g->BuilderTotal(), 5);
    g->EntitledBuilders = 2;

    // Every starting building is at level 3 except number 4, so exactly one stands in the way of
    // Manor level 4.
    building(0).level = 3;
    for (int i = 1; i <= 10; ++i) building(i).level = 3;
    building(4).level = 2;
    EXPECT_EQ(g->BuildBlock(0),
              "Before Manor level 4, bring the starting buildings to level 3. 1 building(s) remaining.");
    // A building cannot pass the Manor: both are at level 3, so the Manor has to go first.
    EXPECT_EQ(g->BuildBlock(5), "Upgrade Tallory Manor to level 4 first.");
    building(13).level = 10;
    EXPECT_EQ(g->BuildBlock(13), "Maximum building level 10 reached.");
    EXPECT_EQ(g->BuildBlock(19), "Unlock this squad slot in the shop first.");

    // Two running jobs use up both entitled builders. Building 4 is below the Manor's level, so
    // the lack of a builder is all that blocks it.
    building(2).target = 4;
    building(2).finish = g->Now + 100;
    building(6).target = 4;
    building(6).finish = g->Now + 100;
    EXPECT_EQ(g->BuildBlock(4), "All builders are busy. Wait for construction to finish.");
    // The grant makes building 13 free and lets it start although both builders are still busy.
    s().sentinelHutGrant = 3;
    building(13).level = 0;
    EXPECT_EQ(g->BuildBlock(13), "");
    EXPECT_EQ(g->BuildCost(13), Cost());
    // There are 21 buildings, so 21 is the first id past the end.
    EXPECT_FALSE(g->Build(21));
    EXPECT_FALSE(g->Build(-1));
}

TEST_F(Rules, BuildStartsAJobAndAHomeLandTakesABuilder) {
    s().wallet[0] = s().wallet[1] = s().wallet[2] = s().wallet[3] = 5000;
    // A land still being unlocked takes one of the two builders. The first building takes the
    // other, so the second is refused although it could be paid for.
    s().lands.push_back({0, g->Now, g->Now + 1000});
    ASSERT_TRUE(g->Build(1));
    EXPECT_EQ(building(1).target, 1);
    EXPECT_EQ(building(1).jobId->size(), 32u);
    EXPECT_EQ(last(), "Construction started: Apothecary");
    EXPECT_FALSE(g->Build(2));
    EXPECT_EQ(last(), "All builders are busy. Wait for construction to finish.");
}

// ---- residents and the keeper ---------------------------------------------------------------------------------

TEST_F(Rules, RecruitRolesAndTraining) {
    // Resident 1 is met in zone 2, so recruiting from zone 0 fails and names the right place.
    EXPECT_FALSE(g->Recruit(1, 0));
    EXPECT_EQ(last(), "Meet this resident in " + Catalog::ZoneNames()[2] + ".");
    ASSERT_TRUE(g->Recruit(1, 2));
    EXPECT_TRUE(s().residents[1].backRow);
    ASSERT_TRUE(g->Recruit(2, 0));
    EXPECT_FALSE(s().residents[2].backRow);
    EXPECT_FALSE(g->Role(1, 2));
    EXPECT_EQ(last(), "Build a production facility first.");
    building(2).level = 1;
    ASSERT_TRUE(g->Role(1, 2));
    // A facility has one worker: giving the post to resident 2 sends resident 1 back to -1, no
    // role.
    ASSERT_TRUE(g->Role(2, 2));
    EXPECT_EQ(s().residents[1].role, -1);
    EXPECT_EQ(last(), "Bram is now working at Lumber Workshop.");
    EXPECT_EQ(g->TrainingCost(2), Cost(20, 0, 0, 10, 3, 0));
    s().residents[2].level = 2;
    EXPECT_EQ(g->TrainingCost(2), Cost(60, 0, 0, 30, 9, 0));
    // Level 5 is the cap while the Manor is at its starting level.
    s().residents[2].level = 5;
    EXPECT_FALSE(g->Train(2));
    EXPECT_EQ(last(), "At training cap. Upgrade Tallory Manor.");
}

TEST_F(Rules, SquadHoldsFourResidents) {
    for (auto& r : s().residents) r.recruited = true;
    // Role -2 means the squad, and other numbers used here are building ids.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(g->Role(i, -2));
    EXPECT_FALSE(g->Role(4, -2));
    EXPECT_EQ(last(), "Squad is full. Release a slot first.");
    // Resident 3 is already in the squad, so the full squad does not refuse this call.
    EXPECT_TRUE(g->Role(3, -2));
}

TEST_F(Rules, CollectKeepsTheFractionAndIsQuietWhenFull) {
    building(1).level = 1;
    // Seven whole units are paid out and 0.9 stays for later. The check allows a tiny error
    // because 7.9 has no exact binary form.
    building(1).stock = 7.9;
    ASSERT_TRUE(g->Collect(1));
    EXPECT_NEAR(building(1).stock, 0.9, 1e-9);
    EXPECT_EQ(last(), "Collected 7 Essence");
    building(1).stock = 5;
    // With the Essence wallet at its cap nothing can move, and the refusal makes no message.
    s().wallet[4] = 10000000;
    const auto count = messages.size();
    EXPECT_FALSE(g->Collect(1));
    EXPECT_EQ(messages.size(), count);
    EXPECT_FALSE(g->Collect(40));
}

TEST_F(Rules, ExperienceHealingTravelAndDeposits) {
    // One award can raise several levels, and the rest is kept: here level 3 with 10 points over.
    g->XP(250);
    EXPECT_EQ(s().level, 3);
    EXPECT_EQ(s().xp, 10);
    s().hp = 10;
    // The well works at home only, so the same call fails in zone 1 and succeeds in zone 0.
    s().zone = 1;
    EXPECT_FALSE(g->Heal(true));
    s().zone = 0;
    ASSERT_TRUE(g->Heal(true));
    EXPECT_FALSE(g->Heal(false));
    EXPECT_EQ(last(), "Health is already full.");
    // The Manor is raised first, so it is the unfinished tutorial that closes the trail. Going to
    // zone 0 stays allowed.
    building(0).level = 5;
    EXPECT_FALSE(g->Travel(1));
    EXPECT_EQ(last(), "Finish Wrenna's tutorial to unlock the trails.");
    EXPECT_TRUE(g->Travel(0));
    EXPECT_FALSE(g->Travel(99));
    ASSERT_TRUE(g->Gather("0-node-2", 2));
    EXPECT_FALSE(g->Available("0-node-2"));
    EXPECT_FALSE(g->Gather("0-node-2", 2));
    EXPECT_FALSE(g->Gather("0-rock-2", 2));
    g->Cooldown("1-enemy-0", 30);
    // A second cooldown for one target replaces the first and does not add an entry. After 45
    // seconds the enemy is still away, so the 60 counts and not the 30.
    g->Cooldown("1-enemy-0", 60);
    EXPECT_EQ(s().cooldowns.size(), 1u);
    g->Advance(45);
    EXPECT_FALSE(g->Available("1-enemy-0"));
}

// ---- lessons and the founding checklist -----------------------------------------------------------------------

TEST_F(Rules, LessonRewardsAndValidity) {
    // The lessons are steps 0 to 9. Step 10 lies past the last and gives an array of zeros.
    EXPECT_EQ(g->TutorialRewards018(0)[0], 240);
    EXPECT_EQ(g->TutorialRewards018(8)[5], 20);
    EXPECT_EQ(g->TutorialRewards018(10), (std::array<int, 8>{}));
    // There is room for 239 Crowns but the reward is 240, so the whole claim is refused and not
    // partly paid.
    s().wallet[0] = 10000000 - 239;
    EXPECT_FALSE(g->ClaimQuest());
    EXPECT_EQ(last(), "Make room for your chapter rewards before claiming.");
    s().wallet[0] = 0;
    s().tutorialStep018 = 3;
    // The claims are bits, one for each step: 7 marks steps 0, 1 and 2. Claiming step 3 adds 8,
    // which gives 15.
    s().tutorialClaims018 = 7;
    s().quest = 1;
    building(1).level = 1;
    ASSERT_TRUE(g->ClaimTutorial018(false));
    // An older quest number is brought up to match the claimed step.
    EXPECT_EQ(s().quest, 4);
    EXPECT_EQ(s().tutorialClaims018, 15);
    // With false as the argument the reward is paid but the step does not move on.
    EXPECT_EQ(g->TutorialStep018(), 3);
    const int crowns = s().wallet[0];
    // Claiming again reports success but pays nothing, so a repeated call does no harm.
    ASSERT_TRUE(g->ClaimTutorial018(false));
    EXPECT_EQ(last(), "Already completed — Wrenna's reward has been granted.");
    EXPECT_EQ(s().wallet[0], crowns);

    GameState t;
    // Every step before the current one must be claimed, and the current one may be. At step 3
    // both 7 and 15 fit, but 5 lacks step 1. Step 10 needs all ten bits, 1023, and 11 is past the
    // end.
    for (const auto& [step, claims, valid] : std::vector<std::tuple<int, int, bool>>{
             {3, 7, true}, {3, 15, true}, {3, 5, false}, {10, 1023, true}, {11, 2047, false}}) {
        t.tutorialStep018 = step;
        t.tutorialClaims018 = claims;
        EXPECT_EQ(GameService::ValidTutorial018(t), valid) << step << " " << claims;
    }
}

TEST_F(Rules, FoundingChecklistFollowsTheChapter) {
    EXPECT_FALSE(g->FoundingReady018());
    s().quest = 8;
    ASSERT_TRUE(g->FoundingReady018());
    // The crate holds exactly what the next building costs, so the player can pay for it right
    // away.
    EXPECT_EQ(g->FoundingReward018(), g->BuildCost(2));
    ASSERT_TRUE(g->ClaimFounding018());
    EXPECT_EQ(g->FoundingTask018(), 1);
    EXPECT_EQ(last(), "Supplies ready for Lumber Workshop.");
    EXPECT_FALSE(g->FoundingReady018());  // the next crate waits for the Lumber Workshop
    EXPECT_EQ(g->FoundingObjective018(), 2);
    EXPECT_FALSE(g->ClaimFounding018());
    EXPECT_EQ(last(), "Finish the highlighted building first.");
    building(2).level = 1;
    building(3).level = 1;  // already standing: an empty crate that still advances
    EXPECT_EQ(g->FoundingReward018(), Cost());
    ASSERT_TRUE(g->ClaimFounding018());
    // The empty crate counts as a claim too; otherwise a building put up early would halt the
    // list.
    EXPECT_EQ(g->FoundingTask018(), 2);
    building(0).level = 2;
    EXPECT_FALSE(g->FoundingReady018());
}

TEST_F(Rules, ObjectiveEventsMergeAndStop) {
    s().quest = 9;
    // The 500 "train" events stay separate while the 500 "collect" events merge into one, which
    // makes 501 entries.
    for (int i = 0; i < 1000; ++i) g->RecordObjective(i < 500 ? "train" : "collect", 1);
    EXPECT_EQ(s().objectiveEvents.size(), 501u);
    g->RecordObjective("collect", 5);
    EXPECT_EQ(s().objectiveEvents.size(), 501u);
    // 500 merged earlier plus 5 now.
    EXPECT_EQ(s().objectiveEvents.back().amount, 505);
    // Filled by hand to 1000 entries. The next event has a kind that does not match the last one,
    // and the list must not grow.
    s().objectiveEvents.resize(1000, s().objectiveEvents.back());
    g->RecordObjective("dance", 1);
    EXPECT_EQ(s().objectiveEvents.size(), 1000u);
}

// ---- creatures -------------------------------------------------------------------------------------------------

TEST_F(Rules, CreatureStatsTrainingAndEvolution) {
    // A reference into the saved state, so the writes to m below change what the service reads.
    auto& m = (*s().monsters)[0];
    const auto& def = MonsterCatalog::Definition(0);
    EXPECT_EQ(g->MonsterStat(0, 20), 20);
    m.level = 11;
    m.evolution = 2;
    EXPECT_EQ(g->MonsterStat(0, 20), 70);
    m.level = 1;
    m.evolution = 5;
    // At evolution 5 a stat is multiplied by 2.5, and halves go to the even neighbour: 22.5
    // becomes 22, but 117.5 becomes 118.
    EXPECT_EQ(g->MonsterStat(0, 9), 22);
    EXPECT_EQ(g->MonsterStat(0, 47), 118);
    // Back to level 1 without evolution, so the power can be worked out from the catalogue's own
    // figures: ten times attack, eight times defense and half the health.
    m.evolution = 0;
    EXPECT_EQ(g->MonsterPower(0),
              static_cast<int>(base::RoundEven(static_cast<float>(10 * def.attack + 8 * def.defense) +
                                               0.5f * static_cast<float>(def.health))));

    building(0).level = 3;
    // Each Manor level allows five creature levels, so Manor 3 stops at 15.
    m.level = 15;
    EXPECT_FALSE(g->TrainMonster(0));
    EXPECT_EQ(last(), "Upgrade Tallory Manor to level 4 to train above level 15.");
    m.level = 10;
    EXPECT_EQ(g->MonsterTrainingCost(0), Cost(150, 0, 0, 80, 20, 0));
    EXPECT_FALSE(g->TrainMonster(150));  // not owned
    m.evolution = 4;
    // Exactly the six copies this last evolution uses up, as the count of 0 below shows.
    m.copies = 6;
    EXPECT_EQ(g->EvolutionCost(0), Cost(750, 0, 0, 0, 125, 0));
    s().wallet[0] = 1000;
    s().wallet[4] = 200;
    ASSERT_TRUE(g->EvolveMonster(0));
    EXPECT_EQ(m.evolution, 5);
    EXPECT_EQ(m.copies, 0);
    EXPECT_FALSE(g->EvolveMonster(0));
    EXPECT_EQ(last(), "Maximum evolution reached.");
    // Wrenna has a rule of her own that answers before copies or cost matter.
    EXPECT_FALSE(g->EvolveMonster(176));
    EXPECT_EQ(last(), "Wrenna evolves only through her ordered Halloween offers before November 3.");
}

TEST_F(Rules, UpgradeMarkerReturnsAfterAChange) {
    // The supplies needed for an upgrade are filled up, so that there is something to mark.
    s().wallet[0] = s().wallet[3] = s().wallet[4] = 100000;
    EXPECT_TRUE(g->HasUnseenCreatureUpgrade());
    g->AcknowledgeCreatureUpgrades();
    EXPECT_FALSE(g->HasUnseenCreatureUpgrade());
    // Training changes this creature's signature, so it is marked again while creature 3 stays
    // acknowledged.
    ASSERT_TRUE(g->TrainMonster(2));
    EXPECT_TRUE(g->HasUnseenCreatureUpgradeFor(2));
    EXPECT_FALSE(g->HasUnseenCreatureUpgradeFor(3));
    // The parts are id, level and evolution: creature 2, trained from level 1 to 2, not evolved.
    EXPECT_EQ(g->UpgradeSignature(2), "2:2:0");
}

// ---- lodges ----------------------------------------------------------------------------------------------------

TEST_F(Rules, LodgesKeepEveryCreatureInOnePlace) {
    auto& lodges = *s().formations;
    EXPECT_EQ(g->FormationTotal(), 3);
    // The number of lodges stops at 5 even when more are entitled.
    g->EntitledTeams = 7;
    EXPECT_EQ(g->FormationTotal(), 5);
    EXPECT_FALSE(g->FormationComplete(3));
    g->EntitledTeams = 3;
    // Swap inside the selected lodge.
    ASSERT_TRUE(g->AssignFormationCreature(0, 4, 3));
    // Creature 4 moves from slot 1 to slot 3, and creature 2, which stood there, takes the slot it
    // left. No creature is lost or doubled.
    EXPECT_EQ(lodges[0].team, (std::vector<int>{1, 2, 0, 4, 3}));
    // The saved team mirrors the selected lodge, so both have to change together.
    EXPECT_EQ(*s().team, lodges[0].team);
    EXPECT_FALSE(g->AssignFormationCreature(1, 4, 0));
    EXPECT_EQ(last(), "This creature belongs to another lodge. Release it there first.");
    // The slots are 0 to 4, so 5 is refused; in the next call creature 150 is refused because it
    // is not owned.
    EXPECT_FALSE(g->AssignFormationCreature(0, 4, 5));
    EXPECT_FALSE(g->AssignFormationCreature(1, 150, 0));
    EXPECT_FALSE(g->ReleaseFormationSlot(0, 0));
    (*s().monsters)[10].owned = true;
    // Lodge 1 now holds one creature, too few to be selected.
    ASSERT_TRUE(g->AssignFormationCreature(1, 10, 2));
    g->SelectFormation(1);
    EXPECT_EQ(last(), "Assign five creatures to this lodge before sending its squad.");
    const auto count = messages.size();
    // Lodge 0 is already selected, so choosing it again says nothing.
    g->SelectFormation(0);
    EXPECT_EQ(messages.size(), count);
    ASSERT_TRUE(g->ReleaseFormationSlot(1, 2));
    EXPECT_EQ(lodges[1].team[2], -1);
    // A lodge with empty slots counts as having no power at all, not the sum of those present.
    EXPECT_EQ(g->FormationPower(1), 0);
    EXPECT_EQ(g->FormationPower(0), g->SquadPower());
    EXPECT_FALSE(g->SelectActivityFormation(1));
    EXPECT_EQ(g->ActivityFormation(), 0);
    // After all these moves the state must still pass the check made on saved games.
    EXPECT_TRUE(SaveStore::Valid(s()));
}

// ---- summons ---------------------------------------------------------------------------------------------------

TEST_F(Rules, SummonOddsFollowTheManor) {
    EXPECT_EQ(g->ManorSummonWeights(), (std::array<int, 4>{8899, 1000, 100, 1}));
    building(0).level = 100;
    EXPECT_EQ(g->ManorSummonWeights(), (std::array<int, 4>{5695, 3500, 800, 5}));
    // Manor levels above 100 count as 100.
    building(0).level = 150;
    EXPECT_EQ(g->ManorSummonWeights(), (std::array<int, 4>{5695, 3500, 800, 5}));
    building(0).level = 50;
    // The weights move in a straight line from level 1 to 100. At level 50, 49/99 of the way, the
    // second is 1000 + 2500 × 49/99 = 2237. The first takes what the others leave: its own line
    // would give 7313, but 7314 keeps the sum at 10000.
    EXPECT_EQ(g->ManorSummonWeights(), (std::array<int, 4>{7314, 2237, 446, 3}));
    // The first tier owns the rolls 0 to 7313 and the last ends at 9999. 10000 belongs to no tier
    // and throws.
    EXPECT_EQ(g->SummonTier(7313), 0);
    EXPECT_EQ(g->SummonTier(9999), 3);
    EXPECT_THROW(g->SummonTier(10000), std::out_of_range);
    EXPECT_EQ(GameService::Draw(1), 0);
    for (int i = 0; i < 200; ++i) EXPECT_LT(GameService::Draw(3), 3);
}

TEST_F(Rules, SummonsSpendCharmsAfterThePulls) {
    // Five is not an offered number of pulls and is refused without a message, unlike a single
    // pull that lacks the building and the charm.
    EXPECT_TRUE(g->SummonMany(5).empty());
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(g->SummonMany(1).empty());
    EXPECT_EQ(last(), "Requires the Moon Summoner and 1 pact charms.");
    building(9).level = 1;
    // One charm short of ten: no smaller batch is drawn and none are spent.
    s().wallet[6] = 9;
    EXPECT_TRUE(g->SummonMany(10).empty());
    EXPECT_EQ(s().wallet[6], 9);
    s().wallet[6] = 20;
    const auto ids = g->SummonMany(20);
    ASSERT_EQ(ids.size(), 20u);
    EXPECT_EQ(s().wallet[6], 0);
    for (const int id : ids) EXPECT_TRUE((*s().monsters)[static_cast<std::size_t>(id)].owned);
    EXPECT_EQ(last(), "20 creatures answered your summons!");
}

// ---- home and decorations ----------------------------------------------------------------------------------------

TEST_F(Rules, HomeBoundsAndFootprints) {
    const auto home = g->HomeBounds();
    // The rectangle is x, z, width and depth, so the home runs from -24 to 34 in x.
    EXPECT_EQ(home, (HomeRect{-24, -20, 58, 41}));
    // Half of the footprint must fit on each side: 31 + 2.2 = 33.2 stays inside 34, while 32 + 2.2
    // = 34.2 does not. With 3.8 the edge is at 33.9 and fits again.
    EXPECT_TRUE(GameService::InRect({31, 0, 0}, 4.4f, home));
    EXPECT_FALSE(GameService::InRect({32, 0, 0}, 4.4f, home));
    EXPECT_TRUE(GameService::InRect({32, 0, 0}, 3.8f, home));
    s().lands = {{0, 0, 0}, {1, 0, 0}};
    // With these two lands the right edge moves from 34 to 42.
    EXPECT_EQ(g->HomeBounds().x + g->HomeBounds().width, 42);
    // Footprints that only touch do not overlap: two of 3.8 need their centres 3.8 apart.
    EXPECT_FALSE(GameService::Overlap({0, 0, 0}, 3.8f, {3.8f, 0, 0}, 3.8f));
    EXPECT_TRUE(GameService::Overlap({0, 0, 0}, 3.8f, {3.7f, 0, 0}, 3.8f));
    // A road may reach a little under a building's edge: a centre 1.4 inside is allowed, one 3
    // inside is not.
    EXPECT_FALSE(GameService::RoadBuildingOverlap({0, 0, 0}, 3.8f, {0, 0, -1.9f + 1.4f}));
    EXPECT_TRUE(GameService::RoadBuildingOverlap({0, 0, 0}, 3.8f, {0, 0, -1.9f + 3}));
    EXPECT_FALSE(g->SelectHome(3));
    EXPECT_EQ(last(), "Finish unlocking this home land first.");
    // Home 0 is the first land, so home 2 stands for the entry with id 1 in the list of lands.
    ASSERT_TRUE(g->SelectHome(2));
    EXPECT_EQ(g->HomeName(), "Arcane Gardens");
    ASSERT_TRUE(g->SelectHome(0));
    EXPECT_EQ(last(), "Moonlit Tallory is now your home.");
}

TEST_F(Rules, TheGuidesBuildingsFitTheirCatalogueSpotsOneAfterAnother) {
    // The Apothecary, then the founding checklist's order: each preview starts where the catalogue puts it, and
    // that spot must take it beside the ones already standing there.
    const int order[] = {Building::Apothecary, 2, 3, 4, 5, 6, Building::NightMarket, 9, 10, 11, 12};
    for (const int id : order) {
        std::string reason;
        EXPECT_TRUE(g->CanPlace(id, g->BuildingPosition(id), reason))
            << Catalog::Buildings[static_cast<std::size_t>(id)].name << ": " << reason;
        // The building counts as standing from now on, so the next one has to fit beside it.
        building(id).level = 1;
    }
}

TEST_F(Rules, PlacementRoundsAndRespectsTheBuilders) {
    // Decorations would take up spots, so they are removed before searching.
    s().garden.clear();
    s().sentinelHutGrant = 3;
    std::string reason;
    const Point3 spot = EvenSpot([&](Point3 p) { return g->CanPlace(13, p, reason); });
    // The spot is even, so both offsets round back to it: 4.5 and 3.5 both give 4.
    ASSERT_TRUE(g->Place(13, {spot.x + 0.5f, 0, spot.z - 0.5f}));  // halves round to the even neighbour
    // With the grant the hut stands at level 3 at once, with no job and no builder, and the grant
    // is used up.
    EXPECT_EQ(building(13).level, 3);
    EXPECT_EQ(building(13).x, spot.x);
    EXPECT_EQ(building(13).z, spot.z);
    EXPECT_EQ(building(13).target, 0);
    EXPECT_EQ(s().sentinelHutGrant, 0);
    EXPECT_FALSE(g->CanPlace(1, {spot.x, 0, spot.z + 1}, reason));
    EXPECT_EQ(reason, "Overlaps Lantern Hut.");
    building(2).target = 1;
    building(2).finish = g->Now + 100;
    building(3).target = 1;
    building(3).finish = g->Now + 100;
    // This spot is known to be free, so the refusal that follows can only come from the busy
    // builders.
    const Point3 other = EvenSpot([&](Point3 p) { return g->CanPlace(1, p, reason); });
    EXPECT_FALSE(g->Place(1, other));
    EXPECT_EQ(last(), "All builders are busy. Wait for construction to finish.");
    // A refused placement leaves no position behind.
    EXPECT_FALSE(building(1).positioned);
    s().zone = 1;
    EXPECT_FALSE(g->Place(1, other));
    // The builders are still busy, so the check for being at home comes first.
    EXPECT_EQ(last(), "Place buildings at home.");
}

TEST_F(Rules, DecorationsBuyStoreAndMove) {
    s().garden.clear();
    s().wallet[0] = 10000;
    std::string reason;
    // The place 3 to the left must be free as well, because the decoration is moved there later.
    const Point3 spot = EvenSpot([&](Point3 p) {
        return g->GardenClear(20, p, reason) && g->GardenClear(20, {p.x - 3, 0, p.z}, reason);
    });
    ASSERT_TRUE(g->AddGarden(20, {spot.x + 0.5f, 0, spot.z - 0.5f})) << last();
    // A copy of the shared pointer, so the item stays readable after it leaves the garden and can
    // serve as a stale selection.
    const auto fountain = s().garden.back();
    EXPECT_EQ(fountain->x, spot.x);
    EXPECT_EQ(fountain->z, spot.z);
    EXPECT_EQ(s().wallet[0], 7500);
    EXPECT_FALSE(g->GardenClear(7, {spot.x + 1, 0, spot.z}, reason));
    EXPECT_EQ(reason, "Clear the existing decoration first.");
    EXPECT_EQ(g->GardenAt({spot.x + 0.2f, 0, spot.z}), fountain);
    ASSERT_TRUE(g->RemoveGarden(fountain));
    // Removing puts the decoration in the store and pays nothing back. Placing one of the same
    // kind again takes it from there, so the 7500 Crowns stay untouched.
    EXPECT_EQ(g->StoredGarden021(20), 1);
    EXPECT_FALSE(g->RemoveGarden(fountain));
    EXPECT_EQ(last(), "Select the decoration again.");
    ASSERT_TRUE(g->AddGarden(20, spot));
    EXPECT_EQ(s().wallet[0], 7500);
    EXPECT_EQ(g->StoredGarden021(20), 0);
    const auto moved = s().garden.back();
    ASSERT_TRUE(g->MoveGarden(moved, {spot.x - 3, 0, spot.z})) << last();
    EXPECT_FALSE(g->MoveGarden(fountain, spot));  // a stale item is ignored

    // A Moonpine and a Lantern 1.5 apart do not overlap; 1 apart they do.
    EXPECT_FALSE(GameService::Overlap({0, 0, 0}, 2, {1.5f, 0, 0}, 1));
    EXPECT_TRUE(GameService::Overlap({0, 0, 0}, 2, {1, 0, 0}, 1));
    s().gardenStorage021.resize(3);  // a short store from an old file is read and grown safely
    EXPECT_EQ(g->StoredGarden021(20), 0);
    ASSERT_TRUE(g->RemoveGarden(moved));
    EXPECT_EQ(s().gardenStorage021.size(), 24u);
    // All 3000 entries share one item, which is enough because the limit looks at the length of
    // the list.
    s().garden.assign(3000, std::make_shared<GardenItem>(GardenItem{0, 30, 20}));
    EXPECT_FALSE(g->AddGarden(20, {5, 0, 5}));
    EXPECT_EQ(last(), "Your tallory has reached its decoration limit.");
}

// Every spot of every stored layout fits a home where every building stands at its default place and the
// starting roads run: inside the first land, clear of those, and clear of the layout's other spots, each measured
// with the largest decoration of its group.
TEST_F(Rules, StoredLayoutsFitTheDefaultHome) {
    // Every building stands, so each one blocks the ground at its default place.
    for (auto& b : s().buildings) b.level = 1;
    std::array<float, 4> largest{};
    for (int kind = 0; kind < GameService::GardenKinds; ++kind) {
        auto& size = largest[static_cast<std::size_t>(GameService::GardenGroups[static_cast<std::size_t>(kind)])];
        size = std::max(size, GameService::GardenSize(kind));
    }
    // Finds a kind that has the largest size of the group. Comparing floats with == works here
    // because the maximum was copied from one of these very sizes.
    const auto biggest = [&](int group) {
        for (int kind = GameService::GardenKinds - 1; kind >= 0; --kind)
            if (GameService::GardenGroups[static_cast<std::size_t>(kind)] == group &&
                GameService::GardenSize(kind) == largest[static_cast<std::size_t>(group)])
                return kind;
        return -1;
    };
    for (int layout = 0; layout < static_cast<int>(GameService::GardenLayouts.size()); ++layout) {
        const auto spots = GameService::GardenLayoutSpots(layout);
        EXPECT_GE(spots.size(), 20u);
        for (std::size_t i = 0; i < spots.size(); ++i) {
            const auto& [group, at] = spots[i];
            SCOPED_TRACE(std::to_string(layout) + " spot " + std::to_string(i) + " at " + std::to_string(at.x) +
                         ", " + std::to_string(at.z));
            // Checked before the group is used as an index.
            ASSERT_GE(group, GardenGroup::Trees);
            const int kind = biggest(group);
            const float size = GameService::GardenSize(kind);
            std::string reason;
            // Roads are tested apart from the rest, because the garden is emptied for the
            // placement check below and would take them along.
            const bool roadsOnly = [&] {
                for (const auto& item : s().garden)
                    if (GameService::IsRoad(item->kind) &&
                        GameService::Overlap(at, size, {item->x, 0, item->z}, GameService::GardenSize(item->kind)))
                        return false;
                return true;
            }();
            EXPECT_TRUE(roadsOnly) << "on a road";
            // Only the list is copied and the items are shared. It is put back after the check, so
            // each spot meets the same garden.
            const auto keep = s().garden;
            s().garden.clear();
            // Starter supplies on the spot are accepted as a reason, since the player can collect
            // them.
            EXPECT_TRUE(g->GardenClear(kind, at, reason) || reason == "Collect these starter supplies first.")
                << reason;
            s().garden = keep;
            // Compares with earlier spots only, so each pair is tested once.
            for (std::size_t j = 0; j < i; ++j) {
                const auto& [otherGroup, other] = spots[j];
                EXPECT_FALSE(GameService::Overlap(at, size, other, largest[static_cast<std::size_t>(otherGroup)]))
                    << "covers spot " << j;
            }
        }
    }
}

TEST_F(Rules, ALayoutMovesTheHomesDecorationsForItsPrice) {
    const auto roads = [&] {
        // Copies the roads by value, so one that is moved in place would show up as a difference.
        std::vector<GardenItem> out;
        for (const auto& item : s().garden)
            if (GameService::IsRoad(item->kind)) out.push_back(*item);
        return out;
    };
    const auto before = roads();
    const std::size_t total = s().garden.size();
    const auto spots = GameService::GardenLayoutSpots(0);
    const int price = GameService::GardenLayoutPrice(0);
    // One Crown short, to check that the exact price is required and that the refusal names it.
    s().wallet[0] = price - 1;
    EXPECT_FALSE(g->ApplyGardenLayout(0));
    EXPECT_EQ(last(), "Not enough supplies: " + std::to_string(price) + " Crowns");
    s().wallet[0] = price + 5;
    ASSERT_TRUE(g->ApplyGardenLayout(0)) << last();
    EXPECT_EQ(last(), "Lantern Promenade applied");
    // The price is taken once, and the 5 Crowns over remain.
    EXPECT_EQ(s().wallet[0], 5);
    EXPECT_EQ(roads(), before);
    // The starting home has two lanterns, two rocks and twenty trees: the first spots of each group are filled
    // with them, and the trees left over keep their place or, where a moved one covers them, are stored.
    std::array<int, 4> filled{};
    for (const auto& [group, at] : spots) {
        // Spots and items are matched by exact coordinates, because the layout puts items right on
        // its spots.
        const auto here = std::find_if(s().garden.begin(), s().garden.end(), [&](const GardenPtr& item) {
            return item->x == at.x && item->z == at.z && !GameService::IsRoad(item->kind);
        });
        // There are more spots than decorations, so some stay empty.
        if (here == s().garden.end()) continue;
        EXPECT_EQ(GameService::GardenGroups[static_cast<std::size_t>((*here)->kind)], group);
        ++filled[static_cast<std::size_t>(group)];
    }
    EXPECT_EQ(filled[GardenGroup::Lamps], 2);
    EXPECT_EQ(filled[GardenGroup::Features], 2);
    EXPECT_EQ(filled[GardenGroup::Trees], 13);
    int stored = 0;
    for (const int count : s().gardenStorage021) stored += count;
    // What is in the garden and what is in the store add up to the old total: nothing is lost,
    // made or bought.
    EXPECT_EQ(s().garden.size() + static_cast<std::size_t>(stored), total);
    for (const auto& item : s().garden) {
        std::string reason;
        // The item is passed in as the one to leave out, otherwise each decoration would be
        // blocked by itself.
        EXPECT_TRUE(g->GardenClear(item->kind, {item->x, 0, item->z}, reason, item) ||
                    reason == "Collect these starter supplies first.")
            << item->kind << " at " << item->x << ", " << item->z << ": " << reason;
    }

    // Applying it again moves nothing and costs nothing; other refusals change nothing either.
    s().wallet[0] = 10000;
    const auto applied = s();
    EXPECT_FALSE(g->ApplyGardenLayout(0));
    EXPECT_EQ(last(), "Your decorations already follow this layout.");
    // There are three layouts, 0 to 2, so 3 and -1 are both refused.
    EXPECT_FALSE(g->ApplyGardenLayout(3));
    EXPECT_EQ(last(), "Choose a layout again.");
    EXPECT_FALSE(g->ApplyGardenLayout(-1));
    s().zone = 1;
    EXPECT_FALSE(g->ApplyGardenLayout(1));
    EXPECT_EQ(last(), "Edit your home tallory.");
    // The zone is put back first, so the comparison below shows only what the refused calls did.
    s().zone = 0;
    EXPECT_TRUE(s() == applied);
    // Roads alone are nothing to arrange, so the layout is refused without charge.
    std::erase_if(s().garden, [](const GardenPtr& item) { return !GameService::IsRoad(item->kind); });
    EXPECT_FALSE(g->ApplyGardenLayout(1));
    EXPECT_EQ(last(), "Place trees, lamps or features to arrange first.");
    EXPECT_EQ(s().wallet[0], 10000);
}

TEST_F(Rules, ALayoutSpotUnderAPlacedBuildingStaysEmpty) {
    s().garden.clear();
    s().wallet[0] = 10000;
    const auto spots = GameService::GardenLayoutSpots(0);
    const auto firstLamp = std::find_if(spots.begin(), spots.end(), [](const auto& spot) {
        return spot.first == GardenGroup::Lamps;
    });
    ASSERT_NE(firstLamp, spots.end());
    // Takes for granted that the layout lists its lamp spots one after another, so the entry after
    // the first is the next place for a lamp.
    const Point3 blocked = firstLamp->second, next = std::next(firstLamp)->second;
    building(Building::Apothecary).level = 1;
    building(Building::Apothecary).positioned = true;
    building(Building::Apothecary).x = blocked.x;
    // The building's centre is 2 away from the lamp spot, close enough to cover it.
    building(Building::Apothecary).z = blocked.z + 2;
    s().garden.push_back(std::make_shared<GardenItem>(GardenItem{7, 30, 20}));
    ASSERT_TRUE(g->ApplyGardenLayout(0)) << last();
    // The single decoration skips the covered spot and takes the next; it is neither stored nor
    // left where it was.
    ASSERT_EQ(s().garden.size(), 1u);
    EXPECT_EQ(s().garden[0]->x, next.x);
    EXPECT_EQ(s().garden[0]->z, next.z);
}

// ---- voyages -----------------------------------------------------------------------------------------------------

TEST_F(Rules, VoyagesLeaveAndReturn) {
    EXPECT_EQ(GameService::VoyageRewardText(0), "60 timber • 40 stone • 15 essence");
    EXPECT_FALSE(g->StartVoyage(1));
    EXPECT_EQ(last(), "Upgrade your Manor to unlock this route.");
    ASSERT_TRUE(g->StartVoyage(0));
    // Read after the departure, so it proves that the refused second start costs nothing.
    const int crowns = s().wallet[0];
    EXPECT_FALSE(g->StartVoyage(0));
    EXPECT_EQ(s().wallet[0], crowns);
    // The route takes 600 seconds: one second early it cannot be collected yet.
    g->Advance(599);
    EXPECT_FALSE(g->CollectVoyage());
    g->Advance(1);
    // Only 10 of the 60 timber fit. The voyage is still collected and the rest is lost, unlike
    // lesson rewards, which are refused when the wallet lacks room.
    s().wallet[1] = 9999990;
    ASSERT_TRUE(g->CollectVoyage());
    EXPECT_EQ(s().wallet[1], 10000000);
    EXPECT_EQ(s().voyagesCompleted, 1);
    // A finish time of 0 means that no voyage is under way.
    EXPECT_EQ(s().voyageFinish, 0);
}

}  // namespace
}  // namespace core
