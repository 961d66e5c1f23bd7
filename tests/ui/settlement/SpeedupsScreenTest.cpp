/*
 * Checks the speedup page's static helpers on hand-made values, without drawing a page. The first
 * tests cover plain numbers: how many items a timer can use, how a duration reads and what
 * finishing costs. The last one passes a single commerce reply through the helpers that pick
 * timers, items and titles. It fills that reply step by step, so its later checks rest on the
 * timers and research set before them.
 */
#include "ui/settlement/SpeedupsScreen018.h"

#include "core/Catalog.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

using S = SpeedupsScreen018;
using protocol::CommerceReply;

TEST(SpeedupsScreen, NoMoreItemsThanEndTheTimerAndNeverAThousandMore) {
    // 720 / 300 is 2.4 and rounds up to 3, so the last item may run past the timer's end; with 2
    // owned, the stock is the limit instead.
    EXPECT_EQ(S::SpeedupMaximum0181(50, 300, 720), 3);  // 12 minutes left, five-minute items
    EXPECT_EQ(S::SpeedupMaximum0181(2, 300, 720), 2);
    // Neither the 5000 owned nor the billion seconds left would hold this below 1000, so the cap
    // alone decides.
    EXPECT_EQ(S::SpeedupMaximum0181(5000, 1, 1e9), 1000);
    EXPECT_EQ(S::SpeedupMaximum0181(-4, 300, 720), 0);
    EXPECT_EQ(S::SpeedupMaximum0181(50, 0, 720), 0);
    EXPECT_EQ(S::SpeedupMaximum0181(50, 300, 0), 0);
}

TEST(SpeedupsScreen, TimesReadInDaysHoursMinutesAndSeconds) {
    EXPECT_EQ(S::SpeedupTime0181(0), "0s");
    EXPECT_EQ(S::SpeedupTime0181(-5), "0s");
    EXPECT_EQ(S::SpeedupTime0181(0.2), "1s");  // a started second counts
    EXPECT_EQ(S::SpeedupTime0181(3661), "1h 1m 1s");
    // 90061 is 86400 + 3600 + 60 + 1, one of each unit.
    EXPECT_EQ(S::SpeedupTime0181(90061), "1d 1h 1m 1s");
    // Zero parts are left out, but the space after the hour or minute part stays, and the
    // comparison is exact.
    EXPECT_EQ(S::SpeedupTime0181(3600), "1h ");
    EXPECT_EQ(S::SpeedupTime0181(180), "3m ");
}

TEST(SpeedupsScreen, MoonStonePriceNeverTakesTheRateBelowAMinute) {
    // The rate of 30 is raised to 60, so 59 seconds cost 1 stone; at 30 they would cost 2. One
    // second past the minute, 61 / 60, already costs 2.
    EXPECT_EQ(S::MoonPrice(59, 30), 1);
    EXPECT_EQ(S::MoonPrice(61, 60), 2);
    // Nothing left to wait for still costs one stone, the lowest price.
    EXPECT_EQ(S::MoonPrice(0, 120), 1);
    EXPECT_EQ(S::MoonPrice(600, 120), 5);
    EXPECT_EQ(S::FinishCaption(1), "Finish · 1 Moon Stone");
    EXPECT_EQ(S::FinishQuestion(1), "Spend 1 Moon Stone?");
    EXPECT_EQ(S::FinishCaption(1200), "Finish · 1,200 Moon Stones");
    EXPECT_EQ(S::FinishQuestion(2), "Spend 2 Moon Stones?");
}

TEST(SpeedupsScreen, CardsItemsAndTitles) {
    CommerceReply reply;
    reply.timers = {{.kind = "building", .id = "3", .building = 3, .level = 4, .finish = 200},
                    {.kind = "building", .id = "5", .building = 5, .level = 2, .finish = 90},
                    {.kind = "training", .id = "15", .building = 15, .finish = 500},
                    {.kind = "building", .id = "6", .building = 6, .level = 1, .finish = 300}};
    // With -1 no single building is asked for. At server time 100 the finishes 200 and 300 remain,
    // 90 is over, and the training timer falls out by its kind.
    const auto all = S::Cards(&reply, "building", -1, 100);
    ASSERT_EQ(all.size(), 2u) << "a timer at or past the server time is gone";
    EXPECT_EQ(all[0].id, "3");
    EXPECT_EQ(all[1].id, "6");
    const auto one = S::Cards(&reply, "building", 6, 100);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].id, "6");
    EXPECT_TRUE(S::Cards(nullptr, "building", -1, 0).empty());

    reply.items = {{.id = "training_60", .timer = "training", .seconds = 3600},
                   {.id = "building_5", .timer = "building", .seconds = 300},
                   {.id = "training_5", .timer = "training", .seconds = 300},
                   {.id = "training_5b", .timer = "training", .seconds = 300},
                   {.id = "training_1", .timer = "training", .seconds = 60}};
    // The stock lists training_5b before training_5, the reverse of the item list, so the tie
    // below shows which of the two lists sets the order. training_1 has no stock entry and must
    // not appear.
    reply.inventory = {{.item = "training_60", .count = 1},
                       {.item = "training_5b", .count = 2},
                       {.item = "training_5", .count = 4},
                       {.item = "building_5", .count = 9}};
    const auto items = S::Items(&reply, "training");
    ASSERT_EQ(items.size(), 3u) << "unowned items are left out";
    EXPECT_EQ(items[0].id, "training_5");
    EXPECT_EQ(items[1].id, "training_5b") << "ties keep the reply's order";
    EXPECT_EQ(items[2].id, "training_60");

    EXPECT_EQ(S::Title(&reply, reply.timers[0]), std::string(core::Catalog::Buildings[3].name) + " · Level 4");
    // A research title is found in steps: the timer's id "12" leads to the job numbered 12, the
    // job to its node, the node to its name. A break at any step gives plain "Research".
    const protocol::ShopTimer research{.kind = "research", .id = "12", .building = 11, .level = 0};
    EXPECT_EQ(S::Title(&reply, research), "Research") << "no research part";
    reply.research =
        protocol::ResearchReply{.nodes = {{.id = "vitality", .name = "Vitality"}},
                                .jobs = std::vector<protocol::ResearchJob>{{.id = 12, .node = "vitality"}}};
    EXPECT_EQ(S::Title(&reply, research), "Vitality");
    reply.research->jobs = std::vector<protocol::ResearchJob>{{.id = 12, .node = "lost"}};
    EXPECT_EQ(S::Title(&reply, research), "Research") << "a node the reply does not hold";
    // Building 999 lies past the end of the catalogue and takes its last entry; with no level set,
    // the name stands alone.
    const protocol::ShopTimer odd{.kind = "building", .id = "x", .building = 999};
    EXPECT_EQ(S::Title(&reply, odd), std::string(core::Catalog::Buildings.back().name));
}

}  // namespace
}  // namespace ui
