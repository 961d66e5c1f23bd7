/*
 * Pins down the JSON form of the game's records and the fixed numbers in its tables. States are
 * written with ToJson, read back with FromJson and compared, with attention to key order, missing
 * keys, null against empty, and values that do not fit their type. The later tests check the
 * balance defaults against the shipped asset, then prices, building limits, overlap and the lesson
 * rules. A change to a field, default or table entry usually needs a matching change here.
 */
#include "core/ArenaReply.h"
#include "core/Balance.h"
#include "core/Catalog.h"
#include "core/GameState.h"
#include "core/GameTables.h"
#include "core/ServerGrants.h"
#include "core/TalloryAction020.h"

#include "base/Files.h"

#include <gtest/gtest.h>

#include <simdjson.h>

#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

namespace core {
namespace {

// Returns the keys in the order they stand in the text, which a lookup by name could not show.
// Input that is not a JSON object throws from value().
std::vector<std::string> TopLevelKeys(const std::string& text) {
    simdjson::dom::parser parser;
    // simdjson reads a little past the end of its input, so the text is copied into a buffer with
    // padding.
    const simdjson::padded_string padded(text);
    std::vector<std::string> keys;
    const simdjson::dom::object root = parser.parse(padded).get_object().value();
    // field.key is a view into the parser's memory. Copying it into a string lets the keys outlive
    // the parser, which ends with this function.
    for (const auto field : root) keys.emplace_back(field.key);
    return keys;
}

TEST(GameState, FreshStateWritesEveryKeyInOrderWithFreshValues) {
    const GameState fresh;
    const std::string text = base::ToJson(fresh, kSaveStyle);
    // Order counts here as well as content: a field that is added, renamed or moved in GameState
    // must be changed at the same position in this list.
    const std::vector<std::string> expected{"upgradeAcknowledged",
                                            "cloudRevision",
                                            "adminCommandThrough",
                                            "adminReceipt",
                                            "serverOwned020",
                                            "bossRewardThrough",
                                            "lastBossReport",
                                            "betaPlace",
                                            "lands",
                                            "campaignRewardThrough",
                                            "objectiveEvents",
                                            "formations",
                                            "selectedFormation",
                                            "homeTheme",
                                            "sentinelHutGrant",
                                            "version",
                                            "clockVersion",
                                            "intentionalReset",
                                            "foundingClaims018",
                                            "tutorialLessons018",
                                            "tutorialStep018",
                                            "tutorialClaims018",
                                            "pactVersion",
                                            "pactReceiptThrough",
                                            "masteryReceiptThrough",
                                            "pactMarketDay",
                                            "pactMarketBought",
                                            "contractCharmDay",
                                            "contractCharmsClaimed",
                                            "raids",
                                            "raidDebt",
                                            "gardenInitialized",
                                            "contractsStarted",
                                            "gardenStorage021",
                                            "resourceSites",
                                            "garden",
                                            "gathered",
                                            "monsters",
                                            "team",
                                            "climbFloor",
                                            "summonPity",
                                            "wallet",
                                            "residents",
                                            "buildings",
                                            "cooldowns",
                                            "level",
                                            "xp",
                                            "quest",
                                            "zone",
                                            "woodGathered",
                                            "essenceCollected",
                                            "kills",
                                            "bossKills",
                                            "woodClaim",
                                            "killsClaim",
                                            "essenceClaim",
                                            "assignedRowan",
                                            "bramSquad",
                                            "hp",
                                            "x",
                                            "z",
                                            "savedUtc",
                                            "voyageFinish",
                                            "voyageTier",
                                            "voyagesCompleted",
                                            "sound",
                                            "highQuality"};
    // Guards the list itself, and stops the test before a miscounted list is compared.
    ASSERT_EQ(expected.size(), 67u);
    EXPECT_EQ(TopLevelKeys(text), expected);

    // The parsed object refers to memory owned by this parser, so the parser must live as long as
    // root and must not parse another text meanwhile.
    simdjson::dom::parser parser;
    const simdjson::padded_string padded(text);
    const simdjson::dom::object root = parser.parse(padded).get_object().value();
    EXPECT_EQ(root["version"].get_int64().value(), 3);
    // hp and z are floats, yet get_int64 accepts them only when written without a fraction. This
    // fixes the form as 168 and not 168.0.
    EXPECT_EQ(root["hp"].get_int64().value(), 168);
    EXPECT_EQ(root["z"].get_int64().value(), -3);
    EXPECT_EQ(root["climbFloor"].get_int64().value(), 1);
    EXPECT_EQ(root["pactVersion"].get_int64().value(), 1);
    // An absent optional is written as null and its key is kept, which is why the key list above
    // is the same for a fresh state.
    EXPECT_TRUE(root["monsters"].is_null());
    EXPECT_TRUE(root["raids"].is_null());
    EXPECT_EQ(simdjson::minify(root["wallet"]), "[150,0,30,60,0,30,3,3]");
    EXPECT_EQ(simdjson::minify(root["raidDebt"]), "[0,0,0,0]");
    const simdjson::dom::array buildings = root["buildings"].get_array().value();
    // A fresh state has eleven buildings; the larger number used in the validation tests comes
    // from the upgrade. ASSERT keeps the loop from running over an array of the wrong size.
    ASSERT_EQ(buildings.size(), 11u);
    for (std::size_t i = 0; i < buildings.size(); ++i)
        EXPECT_EQ(buildings.at(i)["level"].get_int64().value(), i == 0 || i == 7 ? 1 : 0) << i;
    EXPECT_EQ(root["residents"].get_array().value().size(), 6u);
    // Comparing the minified text also fixes the key order inside a nested record.
    EXPECT_EQ(simdjson::minify(root["residents"].get_array().value().at(0)),
              R"({"recruited":false,"backRow":false,"level":1,"role":-1})");
}

TEST(GameState, MissingKeysKeepFreshValuesAndUnknownKeysAreIgnored) {
    // One known key, one unknown key and one null for a list that is not optional. The null is
    // treated like a missing key, so the wallet keeps its eight starting amounts.
    const auto state = base::FromJson<GameState>(R"({"level": 12, "somethingNew": [1, 2], "wallet": null})");
    EXPECT_EQ(state.level, 12);
    EXPECT_EQ(state.hp, 168.0f);
    EXPECT_EQ(state.z, -3.0f);
    EXPECT_EQ(state.version, 3);
    EXPECT_EQ(state.wallet, (std::vector<int>{150, 0, 30, 60, 0, 30, 3, 3}));
    EXPECT_EQ(state.buildings.size(), 11u);
}

// The values are chosen to be lost easily: nested optionals, empty text, long fractions and
// characters that need escaping.
TEST(GameState, RoundTripKeepsEveryValueAndAbsentApartFromEmpty) {
    GameState state;
    state.monsters = std::vector<MonsterState>(3);
    (*state.monsters)[1].owned = true;
    // An empty team is not the same as no team. The formations stay unset, so both forms pass
    // through one round trip.
    state.team = std::vector<int>{};
    state.raids = RaidSave{.stream = "s", .seq = 4, .baseline = std::vector<int>{1, -2, 3, 4}};
    state.raids->pending = RaidSync{.nonce = "n", .team = std::vector<ArenaCreature>{{.id = 7, .hp = 0.1f}}};
    // An empty job id must come back present, while buildings[4] has none and must come back
    // absent.
    state.buildings[3].jobId = "";
    // More digits than a double holds, so the value is rounded here. The writer must still print
    // enough of them to read back the same double.
    state.buildings[3].finish = 1234567890.123456789;
    // 0.1 has no exact binary form. The text must lead back to the same float, since the states
    // are compared for equality.
    state.hp = 0.1f;
    state.x = -34.999996f;
    state.garden.push_back(std::make_shared<GardenItem>(GardenItem{.kind = 5, .x = 3, .z = -4}));
    // The quotes and the line break have to be escaped in the text and restored by the reader.
    state.adminReceipt = AdminCorrection{.id = 3, .kind = "wallet", .reason = "a \"quoted\" reason\n"};

    const auto back = base::FromJson<GameState>(base::ToJson(state, kSaveStyle));
    // The garden item read back is a new object, so this equality has to compare what the pointers
    // hold and not the pointers.
    EXPECT_EQ(back, state);
    ASSERT_TRUE(back.team.has_value());
    EXPECT_TRUE(back.team->empty());
    EXPECT_FALSE(back.formations.has_value());
    ASSERT_TRUE(back.buildings[3].jobId.has_value());
    EXPECT_FALSE(back.buildings[4].jobId.has_value());
}

TEST(GameState, ReaderAcceptsNullMissingAndDefaultRecordsAndRefusesWrongTypes) {
    EXPECT_FALSE(base::FromJson<GameState>(R"({"raids": null})").raids.has_value());
    // An empty object makes the record present with default fields, whereas null on the line above
    // leaves it absent.
    EXPECT_TRUE(base::FromJson<GameState>(R"({"raids": {}})").raids.has_value());
    // A null in the garden keeps its place in the list, so the size is 2. Refusing such an entry
    // is left to the save validation.
    EXPECT_EQ(base::FromJson<GameState>(R"({"garden": [null, {"kind": 2}]})").garden.size(), 2u);
    EXPECT_THROW(base::FromJson<GameState>(R"({"level": "high"})"), base::JsonError);
    // 3000000000 is over 2147483647, the largest 32-bit int, and must raise an error instead of
    // wrapping round.
    EXPECT_THROW(base::FromJson<GameState>(R"({"level": 3000000000})"), base::JsonError);
    // A fraction in a list of whole numbers is refused and not cut down to 1.
    EXPECT_THROW(base::FromJson<GameState>(R"({"wallet": [1.5]})"), base::JsonError);
    // 1e300 fits a double but not a float, whose largest value is about 3.4e38.
    EXPECT_THROW(base::FromJson<GameState>(R"({"hp": 1e300})"), base::JsonError);
}

// Shared pointers would normally be shared by a copied state. The copy has to make its own items,
// or editing one state would change the other.
TEST(GameState, CopiesOwnTheirDecorations) {
    GameState state;
    state.garden.push_back(std::make_shared<GardenItem>(GardenItem{.kind = 1}));
    state.garden.push_back(nullptr);
    GameState copy = state;
    ASSERT_EQ(copy.garden.size(), 2u);
    EXPECT_NE(copy.garden[0], state.garden[0]);
    // A null entry has nothing to duplicate and must be copied as null without being followed.
    EXPECT_EQ(copy.garden[1], nullptr);
    // Equal although the pointers differ, so decorations are compared by content.
    EXPECT_EQ(copy, state);
    // The change is made through the copy; the original still reading 1 shows that the item itself
    // was duplicated.
    copy.garden[0]->kind = 2;
    EXPECT_EQ(state.garden[0]->kind, 1);
    EXPECT_NE(copy, state);
}

TEST(Records, ServerRecordsReadTheirKeys) {
    // The raw string is split into pieces that the compiler joins into one JSON text, so a comma
    // at the end of a piece belongs to the data.
    const auto reply = base::FromJson<ArenaReply>(
        R"({"ok":true,"win":true,"raid":true,"attacking":false,"stageRewards":[1,2,3,4],"duration":12.5,)"
        R"("serverRewards":[{"resource":4,"amount":50}],"units":[{"id":3,"hp":99.5,"enemy":true}],)"
        R"("events":[{"time":0.25,"kind":"stun_skip","source":1,"target":0}],"history":[{"created":1.7e9}]})");
    // win is true, but this is a raid with attacking false, so the win is not counted as the
    // player's.
    EXPECT_FALSE(reply.PlayerWon());
    EXPECT_TRUE(reply.HasClimbRewards());
    EXPECT_EQ(reply.serverRewards.at(0), (BattleReward018{4, 50}));
    EXPECT_TRUE(reply.units.at(0).enemy);
    EXPECT_EQ(reply.events->at(0).kind, "stun_skip");
    // Writing and reading again covers the fields not checked one by one, such as duration and
    // history.
    EXPECT_EQ(base::FromJson<ArenaReply>(base::ToJson(reply)), reply);

    const TalloryAction020 action;
    // A default record writes its zeros and empty texts as well. The exact string fixes key names
    // and order, and shows the float zeros without a fraction.
    EXPECT_EQ(base::ToJson(action),
              R"({"kind":"","nonce":"","target":"","index":-1,"value":0,"slot":0,"creature":0,"x":0,"z":0,)"
              R"("advance":false,"well":false})");
    // The key that is present is read, and the bonuses not mentioned stay at their defaults.
    EXPECT_EQ(base::FromJson<ResearchBonuses>(R"({"attack":12.5})"), (ResearchBonuses{.attack = 12.5f}));
    EXPECT_EQ(base::FromJson<BossReward>(R"({"id":2,"bossId":1003,"essence":5000,"charms":50})").charms, 50);
}

TEST(Balance, DefaultsHoldWithoutTheAssetAndShortTablesAreRepaired) {
    const GameBalance defaults;
    EXPECT_EQ(GameBalance::Parse("{}"), defaults);
    // A table with too few entries is replaced by the default table as a whole, not padded, while
    // moveSpeed from the same text is kept.
    const auto partial = GameBalance::Parse(R"({"moveSpeed": 7.5, "questCrowns": [1, 2]})");
    EXPECT_EQ(partial.moveSpeed, 7.5f);
    EXPECT_EQ(partial.questCrowns, defaults.questCrowns);
    EXPECT_EQ(partial.offlineCap, 28800);
    EXPECT_EQ(GameBalance::StoragePerLevel, 3600);
}

TEST(Balance, ShippedAssetReads) {
    // The folder comes from the environment. When it is not set the test is skipped and not
    // failed, so the suite also runs without the game's resources.
    const char* resources = std::getenv("QUILLMOOR_RESOURCES");
    if (!resources) GTEST_SKIP() << "no resource folder";
    const auto text = base::files::TryRead(std::string(resources) + "/GameBalance.json");
    ASSERT_TRUE(text.has_value());
    // The asset and the defaults in code must agree, so a number changed in one has to be changed
    // in the other. A key missing from the asset would go unnoticed here, because it falls back to
    // the default.
    EXPECT_EQ(GameBalance::Parse(*text), GameBalance{});
}

TEST(Catalog, TablesAndMeasures) {
    // constexpr makes the compiler confirm that a price can be built at compile time.
    constexpr Cost price(1, 2, 3, 4, 5, 6);
    EXPECT_EQ(price.Get(0), 1);
    EXPECT_EQ(price.Get(5), 6);
    // Only indices 0 to 5 name a resource; one past either end costs 0 instead of reading outside
    // the record.
    EXPECT_EQ(price.Get(6), 0);
    EXPECT_EQ(price.Get(-1), 0);
    EXPECT_EQ(Catalog::LevelXP(1), 100);
    EXPECT_EQ(Catalog::HeroMaxHP(1), 168);
    EXPECT_EQ(Catalog::Buildings[Building::CrownHut].cost, Cost(4800, 3200, 1800, 1000, 0, 0));
    EXPECT_EQ(Catalog::Buildings[Building::Observatory].hall, 3);
    EXPECT_EQ(Catalog::Residents[3].job, 3);
    for (int id = 0; id < Building::Count; ++id) {
        const auto& def = Catalog::Buildings[static_cast<std::size_t>(id)];
        // An output of zero or more marks a producer, and those are buildings 1 to 5. The worker
        // cases in the save validation depend on this split.
        EXPECT_EQ(def.output >= 0, id >= 1 && id <= 5) << id;
        EXPECT_FALSE(def.description.empty()) << id;
    }
    // Building 13 stops at level 10 while building 12 goes on to 100, which is why a lodge at
    // level 11 is valid in a save and a hut is not.
    EXPECT_EQ(GameTables::BuildingLimit(13), 10);
    EXPECT_EQ(GameTables::BuildingLimit(12), 100);
    // The answer changes between 0.97 and 0.96 apart for two items of size 1, so a slight
    // closeness under a distance of 1 is still allowed.
    EXPECT_FALSE(GameTables::Overlap({0, 0, 0}, 1, {0.97f, 0, 0}, 1));
    EXPECT_TRUE(GameTables::Overlap({0, 0, 0}, 1, {0.96f, 0, 0}, 1));
    GameState lessons;
    // Claims are bits filled from the lowest without gaps, as many as the step or one more. At
    // step 3, 7 (binary 111) and 15 (1111) pass, but 5 (101) skips the second bit. Step 10 passes
    // with ten bits, 1023, and step 11 is out of range even with no claims.
    for (const auto& [step, claims, valid] : std::vector<std::tuple<int, int, bool>>{{3, 7, true},
                                                                                     {3, 15, true},
                                                                                     {3, 5, false},
                                                                                     {10, 1023, true},
                                                                                     {0, 0, true},
                                                                                     {0, 1, true},
                                                                                     {11, 0, false}}) {
        lessons.tutorialStep018 = step;
        lessons.tutorialClaims018 = claims;
        EXPECT_EQ(GameTables::ValidTutorial018(lessons), valid) << step << " " << claims;
    }
}

}  // namespace
}  // namespace core
