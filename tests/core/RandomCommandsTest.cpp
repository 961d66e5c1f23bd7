// Random command sequences with arguments of every kind, valid or not: each command is refused or leaves a state
// that the save validation accepts.

#include "core/AdminService.h"
#include "core/ContentCatalog.h"
#include "core/GameService.h"
#include "core/LocalBattle.h"
#include "core/Errors.h"
#include "core/SaveStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace core {
namespace {

// Fixture whose test parameter is the seed. Every random choice comes from the one generator, so a
// seed repeats its draws, though only with the same compiler and standard library: the
// distribution's algorithm and the evaluation order of function arguments are left to them.
class RandomCommands : public ::testing::TestWithParam<unsigned> {
protected:
    void SetUp() override {
        ContentCatalog::Bootstrap(true);
        folder = std::filesystem::temp_directory_path() /
                 ("quillmoor-random-" + std::to_string(GetParam()) + "-" + std::to_string(::getpid()));
        // Both tests of one seed use the same path within a process, so the folder is emptied
        // before and after each.
        std::filesystem::remove_all(folder);
        // The check is static and outlives the fixture, hence the reset in TearDown.
        AdminService::AllowedCheck = [] { return true; };
    }
    void TearDown() override {
        AdminService::AllowedCheck = nullptr;
        std::filesystem::remove_all(folder);
    }

    // Both bounds are included, and low must not exceed high, so callers picking an index need a
    // non-empty list.
    int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    bool Coin() { return Int(0, 1) == 1; }
    // Mostly small numbers near the valid ranges, now and then an extreme one.
    int Arg() {
        // Seven of ten draws fall in -3 to 30; the two int limits and the wide range take one
        // each.
        switch (Int(0, 9)) {
            case 0: return std::numeric_limits<int>::min();
            case 1: return std::numeric_limits<int>::max();
            case 2: return Int(-1000000, 1000000);
            default: return Int(-3, 30);
        }
    }
    float Coordinate() {
        // Nine of twelve draws are finite steps of one half from -60 to 60.5; the rest are NaN,
        // infinity and a huge negative number.
        switch (Int(0, 11)) {
            case 0: return std::numeric_limits<float>::quiet_NaN();
            case 1: return std::numeric_limits<float>::infinity();
            case 2: return -1.0e30f;
            default: return static_cast<float>(Int(-60, 60)) + (Coin() ? 0.5f : 0.0f);
        }
    }
    Point3 Where() { return {Coordinate(), 0, Coordinate()}; }
    // Draws of 2, "-enemy-" and 5 give "2-enemy-5", the form the Fight command builds; the empty
    // kind gives "25", and -1 yields odd forms such as "-1-gate--1".
    std::string Id() {
        static const std::vector<std::string> kinds{"-node-", "-enemy-", "-gate-", ""};
        return std::to_string(Int(-1, 6)) + kinds[static_cast<std::size_t>(Int(0, 3))] + std::to_string(Int(-1, 9));
    }
    std::string Text() {
        // Mixes empty, non-numeric and negative text with numbers, among them 2147483648, one more
        // than a 32-bit int can hold.
        static const std::vector<std::string> texts{"",      "0",          "-5",    "250", "28800",
                                                    "28801", "2147483648", "hello", "12"};
        return texts[static_cast<std::size_t>(Int(0, static_cast<int>(texts.size()) - 1))];
    }

    using Commands = std::vector<std::pair<std::string, std::function<void()>>>;

    // Every command of the rules engine and the administration, each with arguments drawn afresh.
    Commands AllCommands(GameService& g, AdminService& admin) {
    // Static because the Admin entry reads the list after this function has returned. The entries
    // also refer to g, admin and the fixture, which must therefore outlive the returned table.
    static const std::vector<std::string> adminCommands{
        "god",    "free",    "instant", "grant",  "bundle",  "level", "unlock", "health", "teleport",
        "finish", "advance", "skip",    "backup", "restore", "reset", "export", "clear",  "nonsense"};
    return Commands{
        {"Build", [&] { g.Build(Arg()); }},
        {"Recruit", [&] { g.Recruit(Arg(), Int(-1, 5)); }},
        {"Role", [&] { g.Role(Arg(), Arg()); }},
        {"Train", [&] { g.Train(Arg()); }},
        {"Collect", [&] { g.Collect(Arg()); }},
        {"XP", [&] { g.XP(Arg()); }},
        {"Heal", [&] { g.Heal(Coin()); }},
        {"Travel", [&] { g.Travel(Arg()); }},
        {"Gather", [&] { g.Gather(Id(), Arg()); }},
        {"ClaimQuest", [&] { g.ClaimQuest(); }},
        {"ClaimTutorial", [&] { g.ClaimTutorial018(Coin()); }},
        {"AcknowledgeFormation", [&] { g.AcknowledgeTutorialFormation018(); }},
        {"ClaimFounding", [&] { g.ClaimFounding018(); }},
        {"TrainMonster", [&] { g.TrainMonster(Coin() ? Int(0, 6) : Arg()); }},
        {"EvolveMonster", [&] { g.EvolveMonster(Coin() ? Int(0, 6) : Arg()); }},
        {"AcknowledgeUpgrades", [&] { g.AcknowledgeCreatureUpgrades(); }},
        {"Assign", [&] { g.AssignFormationCreature(Int(-1, 5), Coin() ? Int(0, 12) : Arg(), Int(-1, 5)); }},
        {"Release", [&] { g.ReleaseFormationSlot(Int(-1, 5), Int(-1, 5)); }},
        {"SelectFormation", [&] { g.SelectFormation(Int(-1, 5)); }},
        {"TeamSlot", [&] { g.TeamSlot(Int(-1, 12), Int(-1, 5)); }},
        {"Summon", [&] { g.SummonMany(Coin() ? 1 : Arg()); }},
        {"SelectHome", [&] { g.SelectHome(Arg()); }},
        {"Place", [&] { g.Place(Int(-1, 21), Where()); }},
        {"AddGarden", [&] { g.AddGarden(Int(-1, 24), Where()); }},
        {"MoveGarden",
         [&] {
             // An empty garden would ask Int for the range 0 to -1. The item is taken from the
             // live list, so in the damaged states it can be a null pointer.
             if (!g.S->garden.empty())
                 g.MoveGarden(g.S->garden[static_cast<std::size_t>(Int(0, static_cast<int>(g.S->garden.size()) - 1))],
                              Where());
         }},
        {"RemoveGarden", [&] { g.RemoveGarden(Where()); }},
        {"StartVoyage", [&] { g.StartVoyage(Arg()); }},
        {"CollectVoyage", [&] { g.CollectVoyage(); }},
        {"Kill", [&] { g.Kill(Id(), Coin()); }},
        {"Fight",
         [&] {
             // Plays a battle to its end and reports a kill only when it is won. The number in the
             // id is a fresh draw, not the one passed to World.
             auto battle = LocalBattle::World(g, Int(0, 3), Coin());
             if (battle.sim.Run() == CombatOutcome::Won)
                 g.Kill(std::to_string(g.S->zone) + "-enemy-" + std::to_string(Int(0, 3)), battle.boss);
         }},
        {"RewardClimb", [&] { g.RewardClimb(Coin() ? g.S->climbFloor : Arg()); }},
        {"Advance", [&] { g.Advance(Coin() ? Int(0, 100000) : Coordinate()); }},
        {"TrustedTime",
         [&] {
             // An out_of_range exception counts as a refusal of the time, which Coordinate can
             // make NaN or infinite.
             try {
                 g.ApplyTrustedTime(Coin() ? 1.7e9 + Int(0, 100000) : Coordinate());
             } catch (const std::out_of_range&) {
             }
         }},
        {"RecoverBuildings",
         [&] {
             // Pairs one entry of arbitrary numbers with one from small ranges, so a single call
             // can mix unusable and plausible data.
             const std::vector<CompletedBuilding> levels{{Arg(), Arg()}, {Int(0, 21), Int(0, 12)}};
             g.RecoverCompletedBuildings(&levels);
         }},
        {"RaidSupplies",
         [&] {
             g.ApplyRaidSupplies({Arg(), Arg(), Arg(), Arg()});
         }},
        {"BossReward",
         [&] {
             // Each of the last two values is fixed half the time, so about one reward in four
             // carries both 5000 and 50.
             const BossReward reward{Arg(), Arg(), Coin() ? 5000 : Arg(), Coin() ? 50 : Arg()};
             g.ApplyBossReward(&reward);
         }},
        {"BetaUltra", [&] { g.GrantBetaUltra(Arg()); }},
        {"Admin",
         [&] {
             admin.Run(adminCommands[static_cast<std::size_t>(Int(0, static_cast<int>(adminCommands.size()) - 1))],
                        Arg(), Text());
         }},
        };
    }

    void RunOne(const Commands& commands) {
        const auto& command = commands[static_cast<std::size_t>(Int(0, static_cast<int>(commands.size()) - 1))];
        // Stored before the call so that the assertion after the step can name the command that
        // led to a bad state.
        last = command.first;
        command.second();
    }

    std::string last;

    // The fixture is built anew for each test, so both tests start from the beginning of the
    // seed's sequence.
    std::mt19937 random{GetParam()};
    std::filesystem::path folder;
};

TEST_P(RandomCommands, EveryCommandLeavesAValidState) {
    auto save = std::make_shared<SaveStore>(folder, "test");
    auto game = std::make_shared<GameService>(save->Load());
    auto admin = std::make_shared<AdminService>(game, save);
    auto& g = *game;
    // Establishes a valid starting point, so a later failure can be blamed on a command.
    ASSERT_TRUE(SaveStore::Valid(*g.S));
    int changes = 0;
    g.Changed.Add([&] { ++changes; });
    // One table serves all steps, because the arguments are drawn inside the lambdas at each call.
    const auto commands = AllCommands(g, *admin);
    for (int step = 0; step < 4000; ++step) {
        RunOne(commands);
        // Checking after each step and stopping at the first failure ties the bad state to the
        // command just run. S is dereferenced afresh each time, and the fallback text covers a
        // state that Serialise cannot express.
        ASSERT_TRUE(SaveStore::Valid(*g.S)) << "step " << step << ": " << last << "\n"
                                            << SaveStore::Serialise(*g.S).value_or("(no JSON form)");
    }
    // The sequence must reach deep enough to mean something: many commands succeed on the way.
    EXPECT_GT(changes, 400);
}

// A damaged state (what the reader makes of a broken file before validation) never crashes a command.
TEST_P(RandomCommands, DamagedStatesNeverCrashACommand) {
    // One store serves all rounds, so whatever one round writes to the folder is still there for
    // the next.
    auto save = std::make_shared<SaveStore>(folder, "test");
    for (int round = 0; round < 40; ++round) {
        GameState damaged;
        // The list sizes include zero, so a command cannot count on any fixed index being present.
        damaged.wallet.resize(static_cast<std::size_t>(Int(0, 9)));
        damaged.buildings.resize(static_cast<std::size_t>(Int(0, 22)));
        damaged.residents.resize(static_cast<std::size_t>(Int(0, 7)));
        damaged.raidDebt.resize(static_cast<std::size_t>(Int(0, 5)));
        damaged.gardenStorage021.resize(static_cast<std::size_t>(Int(0, 25)));
        damaged.version = Int(0, 8);
        if (Coin()) damaged.monsters = std::vector<MonsterState>(static_cast<std::size_t>(Int(0, 200)));
        if (Coin()) damaged.team = std::vector<int>{Arg(), Arg(), Arg()};
        // All formations in the list are copies of one, holding the same two drawn numbers; a
        // count of 0 gives an empty list.
        if (Coin()) damaged.formations = std::vector<CreatureFormation>(static_cast<std::size_t>(Int(0, 6)), {{Arg(), Arg()}});
        // A null entry ahead of a real one makes any loop over the garden meet both.
        damaged.garden.push_back(nullptr);
        damaged.garden.push_back(std::make_shared<GardenItem>(GardenItem{Arg(), Coordinate(), Coordinate()}));
        damaged.zone = Int(-2, 70);
        damaged.quest = Int(-1, 10);
        damaged.tutorialStep018 = Arg();
        damaged.selectedFormation = Arg();
        // Built directly from the damaged state, without the validity assertion the other test
        // makes. Validity is not checked after the steps either; the commands only have to get
        // through.
        auto game = std::make_shared<GameService>(damaged);
        AdminService admin(game, save);
        const auto commands = AllCommands(*game, admin);
        for (int step = 0; step < 100; ++step) {
            // Only this exception type is tolerated; any other one escapes and fails the test.
            try {
                RunOne(commands);
            } catch (const InvalidDataError&) {
                // The administration's checkpoint refuses to write a state that fails validation.
            }
        }
    }
}

// Six seeds for two tests make twelve runs.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomCommands, ::testing::Values(1u, 2u, 3u, 4u, 5u, 6u));

}  // namespace
}  // namespace core
