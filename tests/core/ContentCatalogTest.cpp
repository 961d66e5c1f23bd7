/*
 * Checks the content catalogue and what is derived from it: the built-in facts, the rules of
 * Valid, replacement through Apply, and the creature, element and skill lookups. Tests that need
 * different content change a copy of BuiltIn and hand it to Valid or Apply. After a successful
 * Apply the listeners have been told, and MonsterCatalog and Catalog answer from the new content.
 * The thread tests pin down the lifetime rule: a reference taken from Current or Definition stays
 * readable on its thread while another thread replaces the content.
 */
#include "core/Catalog.h"
#include "core/ContentCatalog.h"
#include "core/MonsterCatalog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

namespace core {
namespace {

// The catalogue is shared by the whole process, so it is reset on both sides of a test. SetUp
// gives a known start whatever ran before, and TearDown drops applied changes such as a raised
// attack or an extra area.
class ContentCatalogTest : public ::testing::Test {
protected:
    void SetUp() override { ContentCatalog::Bootstrap(true); }
    void TearDown() override { ContentCatalog::Bootstrap(true); }
};

TEST_F(ContentCatalogTest, BuiltInCatalogueHoldsTheFixedFacts) {
    const auto& c = ContentCatalog::Current();
    ASSERT_TRUE(ContentCatalog::Valid(c));
    // ASSERT instead of EXPECT, because the fixed indices up to 176 below would be out of range in
    // a shorter catalogue.
    ASSERT_EQ(c.creatures.size(), 181u);
    EXPECT_GE(c.areas.size(), 3u);
    EXPECT_NE(c.areas[0].template_, 2);
    EXPECT_EQ(c.productionMultiplier, 1);
    EXPECT_EQ(c.buildCostMultiplier, 1);
    EXPECT_EQ(c.buildTimeMultiplier, 1);
    EXPECT_EQ(c.trainingCostMultiplier, 1);

    std::set<std::string> names;
    for (const auto& creature : c.creatures) {
        // insert reports false for a name already in the set, so this proves that the names are
        // unique.
        EXPECT_TRUE(names.insert(creature.name).second) << creature.name;
        EXPECT_FALSE(creature.description.empty()) << creature.id;
        // Rarity follows id bands but does not rise all the way: 174 is 3, 175 and 176 are 4, and
        // from 177 on it is 3 again.
        const int expected = creature.id < 100   ? 0
                             : creature.id < 150 ? 1
                             : creature.id < 170 ? 2
                             : creature.id < 175 ? 3
                             : creature.id < 177 ? 4
                                                 : 3;
        EXPECT_EQ(creature.rarity, expected) << creature.id;
    }
    EXPECT_EQ(c.creatures[172].name, "Solvyr");
    EXPECT_EQ(c.creatures[174].name, "Chronovex");
    EXPECT_EQ(c.creatures[175].name, "Captain Blackgill");
    EXPECT_EQ(c.creatures[175].element, "Water");
    EXPECT_EQ(c.creatures[176].name, "Wrenna");
    EXPECT_EQ(c.creatures[176].element, "Arcane");
    for (const int id : {2, 12, 27, 37}) EXPECT_EQ(c.creatures[static_cast<std::size_t>(id)].element, "Water") << id;
    for (const int id : {0, 3}) EXPECT_NE(c.creatures[static_cast<std::size_t>(id)].element, "Water") << id;
    // Summon weights cover these four tiers, so an empty pool would leave a drawn tier without a
    // creature to give.
    for (int tier = 0; tier < 4; ++tier) EXPECT_FALSE(MonsterCatalog::Pool(tier).empty()) << tier;
}

// The catalogue is generated from the roster that the creature art is drawn from; a roster changed without running
// tools/make_content.py again would give creatures names that their pictures do not show.
TEST_F(ContentCatalogTest, CreaturesFollowTheRoster) {
    // The path is a macro, so it has to be defined when this is compiled.
    std::ifstream roster(QUILLMOOR_CREATURE_ROSTER);
    ASSERT_TRUE(roster) << QUILLMOOR_CREATURE_ROSTER;
    std::string line;
    std::getline(roster, line);  // the header
    std::size_t id = 0;
    const auto& creatures = ContentCatalog::Current().creatures;
    while (std::getline(roster, line)) {
        std::vector<std::string> cells;
        std::stringstream row(line);
        // Splits the row at its tabs. A tab at the very end adds no empty cell, so if the eighth
        // column is the last one it must hold something to pass the size check.
        for (std::string cell; std::getline(row, cell, '\t');) cells.push_back(cell);
        ASSERT_GE(cells.size(), 8u) << line;
        // Stops a roster longer than the catalogue before it is indexed past the end. A shorter
        // one is caught by the count after the loop.
        ASSERT_LT(id, creatures.size());
        // A row's position gives the id; the first cell is not compared.
        EXPECT_EQ(cells[1], creatures[id].name) << id;
        EXPECT_EQ(cells[2], creatures[id].element) << id;
        EXPECT_EQ(std::stoi(cells[3]), creatures[id].rarity) << id;
        // Any text other than "1" counts as not summonable.
        EXPECT_EQ(cells[7] == "1", creatures[id].summon) << id;
        ++id;
    }
    EXPECT_EQ(id, creatures.size()) << "run tools/make_content.py after changing the roster";
}

TEST_F(ContentCatalogTest, StatsGrowWithRarity) {
    // Averages one stat over the ids from `from` up to, but not including, `to`. The pointer to
    // member lets one lambda serve attack, defense and health. The sum is a double, so the
    // division keeps its fraction.
    const auto mean = [](int from, int to, int ContentCreature::*stat) {
        double sum = 0;
        for (int id = from; id < to; ++id)
            sum += ContentCatalog::Current().creatures[static_cast<std::size_t>(id)].*stat;
        return sum / (to - from);
    };
    // Only the averages of the bands have to rise, so a single creature may be stronger than one
    // of a higher band. Ids from 175 on take no part.
    for (const auto stat : {&ContentCreature::attack, &ContentCreature::defense, &ContentCreature::health}) {
        EXPECT_LT(mean(0, 100, stat), mean(100, 150, stat));
        EXPECT_LT(mean(100, 150, stat), mean(150, 170, stat));
        EXPECT_LT(mean(150, 170, stat), mean(170, 175, stat));
    }
}

TEST_F(ContentCatalogTest, ValidationRules) {
    const auto base = ContentCatalog::BuiltIn();
    // Each entry holds a label and one change that must be enough to make the catalogue invalid.
    const std::vector<std::pair<const char*, std::function<void(ContentData&)>>> invalid{
        {"175 creatures", [](ContentData& d) { d.creatures.resize(175); }},
        {"2 areas", [](ContentData& d) { d.areas.resize(2); }},
        {"65 areas",
         [](ContentData& d) {
             // Each added area gets its own index as id, so the number of areas is what the check
             // judges and not a copied id.
             while (d.areas.size() < 65) {
                 d.areas.push_back(d.areas[0]);
                 d.areas.back().id = static_cast<int>(d.areas.size()) - 1;
             }
         }},
        {"id not its index", [](ContentData& d) { d.creatures[5].id = 6; }},
        {"rarity 5", [](ContentData& d) { d.creatures[5].rarity = 5; }},
        {"rarity -1", [](ContentData& d) { d.creatures[5].rarity = -1; }},
        {"unknown element", [](ContentData& d) { d.creatures[5].element = "water"; }},
        {"upper-case hash", [](ContentData& d) { d.creatures[5].art = std::string(63, 'a') + "A"; }},
        {"three max weights",
         [](ContentData& d) {
             // The three weights add up to 10000, so it is their number that is refused and not
             // their sum.
             d.summonWeightsMaxManor = {5000, 3000, 2000};
         }},
        {"zero weight",
         [](ContentData& d) {
             // Four entries with the right sum, so the zeros alone must be refused.
             d.summonWeights = {10000, 0, 0, 0};
         }},
        {"sum 9999",
         [](ContentData& d) {
             // 8898 + 1000 + 100 + 1 = 9999, one short of the required 10000.
             d.summonWeights = {8898, 1000, 100, 1};
         }},
        {"production 0.009", [](ContentData& d) { d.productionMultiplier = 0.009f; }},
        {"build cost 0.09", [](ContentData& d) { d.buildCostMultiplier = 0.09f; }},
        {"minBuild 42", [](ContentData& d) { d.minBuild = 42; }},
    };
    for (const auto& [name, change] : invalid) {
        // A fresh copy for each entry, so that an earlier change cannot be the reason for a later
        // refusal.
        auto d = base;
        change(d);
        EXPECT_FALSE(ContentCatalog::Valid(d)) << name;
    }
    // The accepting side of the same limits: 176 creatures pass where 175 fail, and 3 areas where
    // 2 fail.
    const std::vector<std::pair<const char*, std::function<void(ContentData&)>>> valid{
        {"no max weights", [](ContentData& d) { d.summonWeightsMaxManor.clear(); }},
        {"176 creatures", [](ContentData& d) { d.creatures.resize(176); }},
        {"3 areas", [](ContentData& d) { d.areas.resize(3); }},
        {"production 0.01 and 10",
         [](ContentData& d) {
             // 0.01 is accepted where 0.009 was refused above, so the lower bound lies between
             // them.
             d.productionMultiplier = 0.01f;
             d.buildTimeMultiplier = 10;
         }},
        {"lower-case hash", [](ContentData& d) { d.creatures[5].art = std::string(64, 'f'); }},
    };
    for (const auto& [name, change] : valid) {
        auto d = base;
        change(d);
        EXPECT_TRUE(ContentCatalog::Valid(d)) << name;
    }
    EXPECT_FALSE(ContentCatalog::Valid(nullptr));
}

TEST_F(ContentCatalogTest, ApplyRefusesToShrinkAndDefinitionsFollowIt) {
    // The 180 creatures left are still more than the 176 that Valid accepts, so the refusal is
    // about losing one the current catalogue has, not about an invalid catalogue.
    auto smaller = ContentCatalog::BuiltIn();
    smaller.creatures.pop_back();
    smaller.revision = 2;
    try {
        ContentCatalog::Apply(smaller);
        FAIL() << "a shrinking catalogue was applied";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Content would remove saved creatures or areas.");
    }
    // The refused catalogue has left nothing behind.
    EXPECT_EQ(MonsterCatalog::Count(), 181);

    int told = 0;
    // The listener refers to a local variable, so it has to be removed before the test ends.
    const int handle = ContentCatalog::AddListener([&] { ++told; });
    auto changed = ContentCatalog::BuiltIn();
    changed.revision = 2;
    changed.creatures[3].attack = 999;
    changed.areas.push_back(changed.areas.back());
    changed.areas.back().id = static_cast<int>(changed.areas.size()) - 1;
    // Reading the definition first means it has been built from the old content, so the check
    // after Apply proves that definitions are refreshed.
    EXPECT_EQ(MonsterCatalog::Definition(3).attack, ContentCatalog::BuiltIn().creatures[3].attack);
    ContentCatalog::Apply(changed);
    ContentCatalog::RemoveListener(handle);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(MonsterCatalog::Definition(3).attack, 999);
    EXPECT_EQ(Catalog::ZoneNames().size(), changed.areas.size());
}

TEST_F(ContentCatalogTest, AReaderKeepsItsCatalogueWhileAnotherThreadReplacesIt) {
    const ContentData& held = ContentCatalog::Current();
    // Copied out, so the later comparison does not depend on the reference under test.
    const int revision = held.revision;
    auto next = ContentCatalog::BuiltIn();
    next.revision = revision + 1;
    int seenThere = 0;
    // Joining at once makes the order certain: the replacement is complete before the checks
    // below, and seenThere can be read without a race.
    std::thread([&] {
        ContentCatalog::Apply(next);
        seenThere = ContentCatalog::Current().revision;
    }).join();
    EXPECT_EQ(seenThere, revision + 1);
    EXPECT_EQ(held.revision, revision);  // not freed under this thread (the sanitizer build would see it)
    EXPECT_EQ(held.creatures.size(), next.creatures.size());
    // Asking again moves this thread on to the new catalogue; `held` is not used after this.
    EXPECT_EQ(ContentCatalog::Current().revision, revision + 1);
    ContentCatalog::Bootstrap(true);
    EXPECT_EQ(ContentCatalog::Current().revision, revision);
}

TEST_F(ContentCatalogTest, ADefinitionStaysWhileAnotherThreadRebuildsThemForNewContent) {
    // The same promise as for the catalogue, but for the definitions built from it, which are
    // replaced separately.
    const MonsterDef& held = MonsterCatalog::Definition(3);
    const int attack = held.attack;
    auto next = ContentCatalog::BuiltIn();
    next.revision = ContentCatalog::Current().revision + 1;
    next.creatures[3].attack = attack + 1;
    int seenThere = 0;
    std::thread([&] {
        ContentCatalog::Apply(next);
        seenThere = MonsterCatalog::Definition(3).attack;  // rebuilds the shared definitions
    }).join();
    EXPECT_EQ(seenThere, attack + 1);
    EXPECT_EQ(held.attack, attack);  // not freed under this thread (the sanitizer build would see it)
    EXPECT_EQ(MonsterCatalog::Definition(3).attack, attack + 1) << "this thread follows on its next read";
}

TEST_F(ContentCatalogTest, AssetsDropEmptyAndRepeatedHashes) {
    // Two creatures share a hash, which must be listed once. Creatures without art add nothing,
    // and creature art comes before area art.
    auto d = ContentCatalog::BuiltIn();
    d.creatures[0].art = std::string(64, 'a');
    d.creatures[1].art = std::string(64, 'a');
    d.areas[1].art = std::string(64, 'b');
    EXPECT_EQ(ContentCatalog::Assets(d), (std::vector<std::string>{std::string(64, 'a'), std::string(64, 'b')}));
}

TEST(CreatureElementsTest, ElementsAndBonus) {
    ContentCatalog::Bootstrap(true);
    EXPECT_EQ(CreatureElements::Types().size(), 176u);
    EXPECT_EQ(CreatureElements::Of(2), 3);
    // An id outside the catalogue's 0 to 180 gets 0 and not an error.
    EXPECT_EQ(CreatureElements::Of(1004), 0);
    // Creatures of one element, found from the catalogue.
    std::vector<int> fire;
    for (int id = 0; id < 100 && fire.size() < 5; ++id)
        if (CreatureElements::Of(id) == 1) fire.push_back(id);
    // Guards the fixed indices fire[0] to fire[4] below.
    ASSERT_EQ(fire.size(), 5u);
    // Five of one element earn 15 and four earn 10. Two different creatures with one of them
    // repeated, an empty slot and an unknown id earn nothing.
    EXPECT_EQ(CreatureElements::Bonus(fire), 15);
    EXPECT_EQ(CreatureElements::Bonus({fire[0], fire[1], fire[2], fire[3], -1}), 10);
    EXPECT_EQ(CreatureElements::Bonus({fire[0], fire[0], fire[1], -1, 5000}), 0);
    // 7 raised by 15% is 8.05, which becomes 8.
    EXPECT_EQ(CreatureElements::Boost(7, 15), 8);
    EXPECT_EQ(CreatureElements::Boost(10, 0), 10);
}

TEST(MonsterDefTest, SkillNamesAndTexts) {
    ContentCatalog::Bootstrap(true);
    // Built by hand so that the expected texts do not depend on catalogue figures. Without a
    // specialName the skill's name is the creature's name plus a word for the skill kind.
    MonsterDef def;
    def.id = 3;
    def.name = "Mossnib";
    def.skill = 4;
    EXPECT_EQ(def.SkillName(), "Mossnib Quake");
    def.specialName = "Clover Crash";
    EXPECT_EQ(def.SkillName(), "Clover Crash");
    EXPECT_EQ(MonsterCatalog::Definition(176).SkillName(), "QuibSlap");

    def.skill = 0;
    EXPECT_EQ(def.SpecialText(4), "Strike the weakest enemy for 264% attack. Cooldown: 8 seconds.");
    // Mastery above 10 counts as 10.
    EXPECT_EQ(def.SpecialText(12), def.SpecialText(10));
    def.skill = 1;
    // One level adds a fortieth of the base: 45 × 1.025 = 46.125, shown as 46.13.
    EXPECT_EQ(def.SpecialText(1), "Shield every living ally against 46.13% damage for 4 seconds. Cooldown: 8 seconds.");
    EXPECT_EQ(def.SpecialText(0), "Shield every living ally against 45% damage for 4 seconds. Cooldown: 8 seconds.");
    def.skill = 2;
    EXPECT_EQ(def.SpecialText(1),
              "Restore 25.63% of the most wounded ally's maximum health, without exceeding full health. Cooldown: 8 "
              "seconds.");
    def.skill = 3;
    EXPECT_EQ(def.SpecialText(7), "Strike EVERY living enemy for 129.3% attack each. Cooldown: 8 seconds.");

    // Mastery below zero still gets the minimum of 2 targets; the third target comes between
    // mastery 3 and 4.
    EXPECT_EQ(MonsterDef::StunTargets(-3), 2);
    EXPECT_EQ(MonsterDef::StunTargets(3), 2);
    EXPECT_EQ(MonsterDef::StunTargets(4), 3);
    EXPECT_EQ(MonsterDef::StunTargets(7), 4);
    EXPECT_EQ(MonsterDef::StunTargets(10), 5);
    EXPECT_NE(MonsterCatalog::Definition(176).SpecialText(10).find("Stun 5 living enemies"), std::string::npos);

    // Some ids far above the catalogue have definitions of their own, while 181, the first id past
    // its end, throws.
    EXPECT_EQ(MonsterCatalog::Definition(1003).name, "Quilltory Dreadmaw");
    EXPECT_EQ(MonsterCatalog::Definition(1005).health, 2400);
    EXPECT_THROW(MonsterCatalog::Definition(181), std::out_of_range);
    EXPECT_EQ(MonsterCatalog::Definition(0).Role(), "Striker");
}

}  // namespace
}  // namespace core
