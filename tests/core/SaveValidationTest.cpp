/*
 * Runs SaveStore::Valid over a table of states and compares each answer with the expected one. A
 * case starts from a fresh state brought up to date by SaveMigration::Upgrade, applies one small
 * change and names the verdict. Many cases sit in pairs on either side of a limit, so moving a
 * bound by one step makes a test fail. The starting state has to be valid itself, or the refusals
 * would prove nothing; the first case, which changes nothing, checks that.
 */
#include "core/ContentCatalog.h"
#include "core/SaveMigration.h"
#include "core/SaveStore.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace core {
namespace {

// Ordered comparisons with NaN are false, so a check written as "below low or above high" would
// let it through. The NaN cases hold the validator to refusing it explicitly.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Upgrade has to run before a case touches the state. A plain GameState has eleven buildings and
// no monsters list, while the cases index buildings[13] and dereference monsters, team, formations
// and resourceSites.
GameState ValidState() {
    GameState s;
    SaveMigration::Upgrade(s);
    // A fixed time keeps the land cases independent of the real clock: they place a finish time
    // exactly on this value or one second after it.
    s.savedUtc = 1700000000;
    return s;
}

// The change edits the state in place and may leave it broken. The name is printed when the
// verdict differs, since the cases share one assertion.
struct Case {
    std::string name;
    std::function<void(GameState&)> change;
    bool valid;
};

TEST(SaveValidation, BoundsOfEveryRule) {
    // Cases that assign a whole record, such as {.level = 4, .finish = 9, .target = 5}, put the
    // fields they leave out back to their defaults. The verdict then depends on the named values
    // and not on what the upgrade left there.
    const std::vector<Case> cases{
        {"fresh upgraded", [](GameState&) {}, true},
        {"wallet at cap", [](GameState& s) { s.wallet[2] = 10000000; }, true},
        {"wallet above cap", [](GameState& s) { s.wallet[2] = 10000001; }, false},
        {"wallet negative", [](GameState& s) { s.wallet[0] = -1; }, false},
        {"wallet short", [](GameState& s) { s.wallet.pop_back(); }, false},
        {"resting resident not recruited", [](GameState& s) { s.residents[1].role = -1; }, true},
        {"squad resident not recruited", [](GameState& s) { s.residents[1].role = -2; }, false},
        {"four in the squad",
         [](GameState& s) {
             // Role -2 puts a resident in the squad, and a squad member must be recruited. Four is
             // the largest squad accepted.
             for (int i = 0; i < 4; ++i) s.residents[i] = {.recruited = true, .role = -2};
         },
         true},
        {"five in the squad",
         [](GameState& s) {
             // The same records with one more resident, so the squad's size is the sole reason for
             // refusal.
             for (int i = 0; i < 5; ++i) s.residents[i] = {.recruited = true, .role = -2};
         },
         false},
        {"worker at a built producer",
         [](GameState& s) {
             // A worker needs a building of at least level 1. Without this line the case becomes
             // the "unbuilt producer" one below, which is refused.
             s.buildings[1].level = 1;
             // A role of zero or more is the index of the building worked at, here buildings[1].
             // Role 7 is refused further down because that building has no output, although a
             // fresh state already has it at level 1.
             s.residents[0] = {.recruited = true, .role = 1};
         },
         true},
        {"worker at an unbuilt producer", [](GameState& s) { s.residents[0] = {.recruited = true, .role = 1}; }, false},
        {"worker at a building that produces nothing",
         [](GameState& s) { s.residents[0] = {.recruited = true, .role = 7}; }, false},
        {"two workers share a building",
         [](GameState& s) {
             // The building is raised first so that sharing it, and not its level, is what makes
             // the state invalid.
             s.buildings[1].level = 1;
             s.residents[0] = {.recruited = true, .role = 1};
             s.residents[1] = {.recruited = true, .role = 1};
         },
         false},
        {"resident level 51", [](GameState& s) { s.residents[0].level = 51; }, false},
        {"hut at level 10", [](GameState& s) { s.buildings[13].level = 10; }, true},
        {"hut at level 11", [](GameState& s) { s.buildings[13].level = 11; }, false},
        {"lodge at level 11", [](GameState& s) { s.buildings[12].level = 11; }, true},
        {"target one above", [](GameState& s) { s.buildings[2] = {.level = 4, .finish = 9, .target = 5}; }, true},
        {"target two above", [](GameState& s) { s.buildings[2] = {.level = 4, .finish = 9, .target = 6}; }, false},
        {"aid above duration", [](GameState& s) { s.buildings[2] = {.duration = 5, .helpSeconds = 6}; }, false},
        {"long job id", [](GameState& s) { s.buildings[2].jobId = std::string(65, 'a'); }, false},
        {"job id of 64 units", [](GameState& s) { s.buildings[2].jobId = std::string(64, 'a'); }, true},
        {"stock NaN", [](GameState& s) { s.buildings[1].stock = kNaN; }, false},
        {"stock above storage", [](GameState& s) { s.buildings[1].stock = 360001; }, false},
        {"building outside the world", [](GameState& s) { s.buildings[2] = {.positioned = true, .x = 78.5f}; }, false},
        {"unplaced building anywhere", [](GameState& s) { s.buildings[2] = {.x = 500}; }, true},
        {"twenty-two buildings", [](GameState& s) { s.buildings.emplace_back(); }, false},
        {"manor not built", [](GameState& s) { s.buildings[0].level = 0; }, false},
        {"hp at maximum", [](GameState& s) { s.hp = 168; }, true},
        {"hp above maximum", [](GameState& s) { s.hp = 168.01f; }, false},
        {"hp NaN", [](GameState& s) { s.hp = kNaN; }, false},
        {"x NaN", [](GameState& s) { s.x = kNaN; }, false},
        {"z at edge", [](GameState& s) { s.z = -25; }, true},
        {"z beyond", [](GameState& s) { s.z = -25.5f; }, false},
        {"saved time NaN", [](GameState& s) { s.savedUtc = std::numeric_limits<double>::quiet_NaN(); }, false},
        {"voyage time infinite", [](GameState& s) { s.voyageFinish = std::numeric_limits<double>::infinity(); }, false},
        {"cooldown NaN",
         [](GameState& s) {
             // The key is an ordinary one, so the time alone decides the result.
             s.cooldowns.push_back({"a", std::numeric_limits<double>::quiet_NaN()});
         },
         false},
        {"101 cooldowns", [](GameState& s) { s.cooldowns.resize(101); }, false},
        {"quest 9", [](GameState& s) { s.quest = 9; }, true},
        {"quest 10", [](GameState& s) { s.quest = 10; }, false},
        {"last zone", [](GameState& s) { s.zone = static_cast<int>(ContentCatalog::Current().areas.size()) - 1; },
         true},
        {"zone past the areas", [](GameState& s) { s.zone = static_cast<int>(ContentCatalog::Current().areas.size()); },
         false},
        {"version 6", [](GameState& s) { s.version = 6; }, false},
        {"hut grant 11", [](GameState& s) { s.sentinelHutGrant = 11; }, false},
        {"lesson bits", [](GameState& s) { s.tutorialStep018 = 3, s.tutorialClaims018 = 5; }, false},
        {"founding bits", [](GameState& s) { s.foundingClaims018 = 2048; }, false},
        {"debt short",
         [](GameState& s) {
             // Three amounts instead of four: the length is checked even when the values are plain
             // zeros.
             s.raidDebt = {0, 0, 0};
         },
         false},
        {"journal with bad baseline",
         [](GameState& s) {
             // The baseline has the right length, and its last amount is one over 10000000, the
             // same cap the wallet cases use.
             s.raids = RaidSave{.baseline = std::vector<int>{0, 0, 0, 10000001}};
         },
         false},
        {"journal pending without balance", [](GameState& s) { s.raids = RaidSave{.pending = RaidSync{}}; }, false},
        {"negative receipt", [](GameState& s) { s.bossRewardThrough = -1; }, false},
        {"one creature in two lodges", [](GameState& s) { s.formations->at(3).team[0] = 1; }, false},
        {"unowned creature in a lodge", [](GameState& s) { s.formations->at(3).team[0] = 30; }, false},
        {"owned creature in a second lodge",
         [](GameState& s) {
             (*s.monsters)[30].owned = true;
             // Creature 30 was refused here in the case above while it was unowned. Marking it
             // owned first is the one difference that makes the formation valid.
             s.formations->at(3).team[0] = 30;
         },
         true},
        {"selected lodge differs from the squad", [](GameState& s) { s.selectedFormation = 1; }, false},
        {"squad repeats a creature", [](GameState& s) { (*s.team)[0] = 4, s.formations->at(0).team[0] = 4; }, false},
        {"home of a finished land",
         [](GameState& s) {
             // The finish equals savedUtc, and a land counts as finished at that very second.
             // Element 1 goes with theme 2, one higher than the element.
             s.lands.push_back({.element = 1, .started = 1, .finish = 1700000000});
             s.homeTheme = 2;
         },
         true},
        {"home of a land still being prepared",
         [](GameState& s) {
             // One second past savedUtc, so the land is unfinished and its theme may not be chosen
             // yet.
             s.lands.push_back({.element = 1, .started = 1, .finish = 1700000001});
             s.homeTheme = 2;
         },
         false},
        {"seven sites", [](GameState& s) { s.resourceSites->pop_back(); }, false},
        {"site beyond", [](GameState& s) { s.resourceSites->at(0).z = 21.5f; }, false},
        {"creature at evolution 6", [](GameState& s) { (*s.monsters)[0].evolution = 6; }, false},
        {"collection one short", [](GameState& s) { s.monsters->pop_back(); }, false},
        {"decoration at the corner",
         [](GameState& s) {
             // Both coordinates lie on the edge of the allowed area, which belongs to it; x = 78.5
             // in the next case is outside. The garden holds shared pointers, so a null entry is
             // possible and has its own case below.
             s.garden.push_back(std::make_shared<GardenItem>(GardenItem{.kind = 4, .x = 78, .z = -59}));
         },
         true},
        {"decoration beyond",
         [](GameState& s) { s.garden.push_back(std::make_shared<GardenItem>(GardenItem{.kind = 4, .x = 78.5f})); },
         false},
        {"decoration of no kind",
         [](GameState& s) { s.garden.push_back(std::make_shared<GardenItem>(GardenItem{.kind = 24})); }, false},
        {"missing decoration", [](GameState& s) { s.garden.push_back(nullptr); }, false},
        {"long gathered id", [](GameState& s) { s.gathered.push_back(std::string(32, 'n')); }, false},
        {"climb floor 0", [](GameState& s) { s.climbFloor = 0; }, false},
    };
    for (const auto& c : cases) {
        // A new state for each case keeps one change from leaking into the next verdict.
        GameState s = ValidState();
        c.change(s);
        // EXPECT rather than ASSERT, so that one wrong verdict does not hide the cases after it.
        EXPECT_EQ(SaveStore::Valid(s), c.valid) << c.name;
    }
    // Valid can also be called with a null pointer, and having no state at all counts as invalid.
    EXPECT_FALSE(SaveStore::Valid(nullptr));
}

}  // namespace
}  // namespace core
