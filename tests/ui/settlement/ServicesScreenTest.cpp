/*
 * Exercises the static helpers behind the training huts, the infirmary and the airship page: which
 * form or lodge is shown, the limits and costs of an order, and the captions that explain why an
 * action is closed. Everything is passed in as arguments, including the current time, so no
 * server, clock or drawing is needed. Replies are partly optional, and several cases separate a
 * missing reply from one that lacks its list. Only the language is shared state, and the test that
 * changes it holds a KeptLanguage.
 */
#include "core/GameService.h"
#include "ui/frame/Locale020.h"
#include "ui/settlement/ServicesScreen018.h"

#include "../KeptLanguage.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

using S = ServicesScreen018;
using protocol::AirshipReply;
using protocol::AirshipVoyage;
using protocol::SentinelHut;
using protocol::SentinelReply;

TEST(ServicesScreen, TheStageShowsTheHutsFormOrAPreviewWithScaledStats) {
    // The first argument is the previewed form, with -1 for no preview, and the second the hut's
    // own tier. Either one is capped at form 4, so 9 and 7 both give 4.
    EXPECT_EQ(S::ShownForm(-1, 2), 2);
    EXPECT_EQ(S::ShownForm(-1, 9), 4);  // a tier beyond the table
    EXPECT_EQ(S::ShownForm(3, 0), 3);
    EXPECT_EQ(S::ShownForm(7, 0), 4);
    // The factor depends on the distance between the shown form and the hut's own: two tiers up
    // gives 4, one tier down gives a half.
    EXPECT_FLOAT_EQ(S::PreviewFactor(2, 0), 4);
    EXPECT_FLOAT_EQ(S::PreviewFactor(0, 1), .5f);
    const SentinelHut hut{.level = 2, .tier = 0, .hp = 120, .attack = 12, .defense = 8};
    EXPECT_FLOAT_EQ(S::Power(1, hut), 244);
    // Form 1 is one tier above this hut, so the factor is 2 and the power of 244 doubles to 488.
    EXPECT_FLOAT_EQ(S::Power(S::PreviewFactor(1, 0), hut), 488);
    EXPECT_EQ(S::PreviewNote(0, hut), "");
    // The hut is level 2, so the note for form 2 names the level that unlocks it. The grown hut
    // below previews a form beneath its own tier and gets the current form's name instead.
    EXPECT_EQ(S::PreviewNote(2, hut), "Preview · unlocks at hut level 6. Training uses your current form.");
    const SentinelHut grown{.level = 7, .tier = 2};
    EXPECT_EQ(S::PreviewNote(1, grown), "Preview · training uses your current Silver Vanguard form.");
}

TEST(ServicesScreen, OnlyFourHutsCountAsLoaded) {
    EXPECT_FALSE(S::HutsLoaded(std::nullopt));
    SentinelReply reply;
    EXPECT_FALSE(S::HutsLoaded(reply));  // no huts at all
    for (const std::size_t count : {3u, 5u}) {
        // One fewer and one more than four, so the check has to be for exactly four and not for a
        // minimum.
        reply.huts = std::vector<SentinelHut>(count);
        EXPECT_FALSE(S::HutsLoaded(reply)) << count;
    }
    reply.huts = std::vector<SentinelHut>(4);
    (*reply.huts)[1].name = "Moon Hut";
    EXPECT_TRUE(S::HutsLoaded(reply));
    EXPECT_EQ(S::Heading("Sentinels", reply, 1), "Moon Hut");
    EXPECT_EQ(S::Heading("Sentinels", reply, 0), "Durerovu Training");  // an unnamed hut
    EXPECT_EQ(S::Heading("Sentinels", std::nullopt, 0), "Durerovu Training");
    // The hut's own name is used on the Sentinels page only; the same reply and index leave the
    // other two headings unchanged.
    EXPECT_EQ(S::Heading("Infirmary", reply, 1), "Durerovu Infirmary");
    EXPECT_EQ(S::Heading("Airship", reply, 1), "Airship");
}

TEST(ServicesScreen, ANotLoadedPageWaitsOnlyWhileNoReplyIsHeld) {
    EXPECT_EQ(S::NotLoadedText("", std::nullopt), "Connecting to your training huts…");
    EXPECT_EQ(S::NotLoadedText("Server unreachable", std::nullopt), "Server unreachable");
    // An error text takes precedence whether or not a reply is held. With no error, this reply
    // without huts asks for a retry, since waiting is the message for no reply at all.
    const SentinelReply hutless;  // a reply is held, but it carries no huts
    EXPECT_EQ(S::NotLoadedText("", hutless), "Your training huts could not be read. Retry to ask again.");
    EXPECT_EQ(S::NotLoadedText("Server unreachable", hutless), "Server unreachable");
}

TEST(ServicesScreen, LimitsOfTrainingAndHealing) {
    EXPECT_EQ(S::TrainingLimit({.total = 80, .capacity = 80}), 0);  // full: "Hut full"
    // 90 troops in a hut for 80 would leave -10 places; the limit stops at 0.
    EXPECT_EQ(S::TrainingLimit({.total = 90, .capacity = 80}), 0);
    EXPECT_EQ(S::TrainingLimit({.total = 0, .capacity = 9000}), 2000);
    EXPECT_EQ(S::TrainingLimit({.total = 10, .capacity = 80}), 70);
    // Healing takes the smallest of the injured, the capacity and 2000: 30 injured with room for
    // 20 gives 20.
    EXPECT_EQ(S::HealingLimit({.injured = 30, .healingCapacity = 20}), 20);
    EXPECT_EQ(S::HealingLimit({.injured = 3000, .healingCapacity = 5000}), 2000);
    EXPECT_EQ(S::HealingLimit({.injured = 30, .healingCapacity = 0}), 0);
    // Each troop costs 5 of the first resource and 10 of the fourth, so 12 troops cost 60 and 120.
    EXPECT_EQ(S::HealingCost(12), (std::vector<int>{60, 0, 0, 120}));
    EXPECT_EQ(S::Times({4, 3, 0, 5, 0, 0}, 10), (std::vector<int>{40, 30, 0, 50, 0, 0}));
    EXPECT_TRUE(S::Times({}, 10).empty());
    // Saving is checked before the limit. Otherwise a limit of 0 reads as a full hut, and an open
    // hut shows the whole duration: 10 troops at 6 seconds each make 60.
    EXPECT_EQ(S::TrainCaption(true, 10, 6, 10), "Saving…");
    EXPECT_EQ(S::TrainCaption(false, 0, 6, 1), "Hut full");
    EXPECT_EQ(S::TrainCaption(false, 10, 6, 10), "Train · " + core::GameService::DurationText(60));
}

TEST(Ferry, TheLodgeItsTabsAndItsHint) {
    // A first argument of -1 falls back to the selected squad, the second argument. The result is
    // kept within the lodge count: 4 of three lodges gives 2, and -3 gives 0.
    EXPECT_EQ(S::FerrySlot(-1, 2, 5), 2);
    EXPECT_EQ(S::FerrySlot(4, 0, 3), 2);
    EXPECT_EQ(S::FerrySlot(-1, -3, 3), 0);
    // Five lodges, three built, no list of airships in the reply.
    const auto lodges = S::AirshipLodges({}, {1, 3, 0, 2, 0});
    // With no slots in the reply, the building levels decide: positions 0, 1 and 3 are above zero.
    EXPECT_EQ(lodges, (std::vector<int>{0, 1, 3}));
    AirshipReply listed;
    listed.slots = std::vector<int>{4};
    // The list from the reply wins over the levels, even for slot 4, which the three levels do not
    // reach.
    EXPECT_EQ(S::AirshipLodges(listed, {1, 1, 1}), (std::vector<int>{4}));
    // Three lodges, the first one's airship away: the server lists only the two free to sail, and the count
    // line still gives one airship of three.
    AirshipReply sailing;
    sailing.slots = std::vector<int>{1, 2};
    sailing.voyages = std::vector<AirshipVoyage>{{.id = 3, .slot = 0, .finish = 1000}};
    // Slot 0 comes from the voyage and 1 and 2 from the list; the joined result is in ascending
    // order.
    EXPECT_EQ(S::AirshipLodges(sailing, {1, 1, 1}), (std::vector<int>{0, 1, 2}));
    const AirshipVoyage voyage{.id = 7, .finish = 1000};
    // The finish time itself already counts as ready; one second earlier the airship is still
    // flying.
    EXPECT_EQ(S::LodgeState(&voyage, 1000, true), "Ready");
    EXPECT_EQ(S::LodgeState(&voyage, 999, true), "Flying");
    EXPECT_EQ(S::LodgeState(nullptr, 0, true), "Available");
    EXPECT_EQ(S::LodgeState(nullptr, 0, false), "Build lodge");
    // Several conditions fail here, yet only one hint is given. The order is lodge, manor level,
    // squad, then resources, so the player is told the first thing to put right.
    EXPECT_EQ(S::LaunchHint(false, false, 5, false, false), "Build this lodge to unlock its airship.");
    EXPECT_EQ(S::LaunchHint(true, false, 5, true, true), "Requires Tallory Manor level 5");
    EXPECT_EQ(S::LaunchHint(true, true, 5, false, false), "Arrange five creatures in this squad first.");
    EXPECT_EQ(S::LaunchHint(true, true, 5, true, false), "Collect more resources for this route.");
    EXPECT_EQ(S::LaunchHint(true, true, 5, true, true),
              "Your squad remains available for battles and other activities.");
    EXPECT_TRUE(S::RouteMissing({}));
    EXPECT_FALSE(S::RouteMissing({.tier = 1, .name = "Moonlit Drift"}));
}

// A route's manor requirement reads whole in the player's language, the level where the language puts it.
TEST(Ferry, TheManorRequirementReadsWholeInThePlayersLanguage) {
    const testing_support::KeptLanguage kept;
    for (const auto& [language, hint] : {std::pair{"ja", "タロリーの館レベル5が必要"},
                                         std::pair{"ko", "탈로리 영주관 레벨 5 필요"},
                                         std::pair{"de", "Erfordert Tallory-Anwesen Stufe 5"}}) {
        Locale020::Set(language);
        // The level 5 stands at a different place in each sentence, so comparing the whole hint
        // shows that it is not simply appended to a translated phrase.
        EXPECT_EQ(S::LaunchHint(true, false, 5, true, true), hint) << language;
    }
}

TEST(Ferry, TheRewardsShowWhatTheCargoGrantsAndNoZeros) {
    using Tile = S::CargoTile;
    // A position in resources is the resource's number, and zeros get no tile. Position 5 is 0
    // here, so its tile of 40 comes from moon alone and still takes its place between resources 4
    // and 6.
    protocol::AirshipRoute route{.moon = 40, .resources = {0, 6000, 4000, 0, 400, 0, 1, 0}};
    // When item is set it names the tile in place of id, so the second entry appears as
    // building_5. The entry with count 0 is dropped.
    route.items = {{.id = "research_60", .count = 2}, {.id = "route", .item = "building_5", .count = 1},
                   {.id = "empty", .count = 0}};
    EXPECT_EQ(S::CargoTiles(route), (std::vector<Tile>{{.resource = 1, .amount = 6000},
                                                       {.resource = 2, .amount = 4000},
                                                       {.resource = 4, .amount = 400},
                                                       {.resource = 5, .amount = 40},
                                                       {.resource = 6, .amount = 1},
                                                       {.item = "research_60", .amount = 2},
                                                       {.item = "building_5", .amount = 1}}));
    // Moon Stones listed among the resources and as the route's own figure are one tile.
    EXPECT_EQ(S::CargoTiles({.moon = 5, .resources = {0, 0, 0, 0, 0, 3}}),
              (std::vector<Tile>{{.resource = 5, .amount = 8}}));
    EXPECT_TRUE(S::CargoTiles({.resources = {0, 0, 0, 0}}).empty());
}

}  // namespace
}  // namespace ui
