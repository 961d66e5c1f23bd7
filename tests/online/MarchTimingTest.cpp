/*
 * Checks how a march record and a moment in time turn into a stage name, a deadline, a share of
 * progress and a place on the road. The records use small fixed numbers of seconds and each test
 * passes its own `now`, so no result depends on when the tests run.
 */
#include "core/GameService.h"
#include "online/raid/MarchTiming.h"

#include <gtest/gtest.h>

namespace {

using online::MarchTiming;
using protocol::RaidMarch;

RaidMarch Raid(double created, double arrival) {
    RaidMarch march;
    march.created = created;
    march.arrival = arrival;
    return march;
}

// Out from 1000 to 1030, gathering until 1270 and home at 1300, so each road takes 30 seconds.
RaidMarch Expedition() {
    RaidMarch march = Raid(1000, 1300);
    march.frontier = true;
    march.travelEnd = 1030;
    march.returnAt = 1270;
    return march;
}

TEST(MarchTimingTest, ARaidGathersMarchesAndArrives) {
    const RaidMarch march = Raid(1000, 1100);
    EXPECT_EQ(MarchTiming::Stage(march, 940), "RALLY");
    EXPECT_EQ(MarchTiming::Deadline(march, 940), 1000);
    // Held at 0; unbounded it would be (940 - 1000) / 100 = -0.6.
    EXPECT_EQ(MarchTiming::Progress(march, 940), 0);
    EXPECT_EQ(MarchTiming::Position(march, 940), 0);

    EXPECT_EQ(MarchTiming::Stage(march, 1000), "MARCHING");
    EXPECT_FLOAT_EQ(MarchTiming::Progress(march, 1025), 0.25f);
    EXPECT_FLOAT_EQ(MarchTiming::Position(march, 1075), 0.75f);
    EXPECT_EQ(MarchTiming::Remaining(march, 1075), 25);

    EXPECT_EQ(MarchTiming::Stage(march, 1100), "ARRIVED");
    EXPECT_EQ(MarchTiming::Remaining(march, 1100), 0);
    EXPECT_EQ(MarchTiming::Progress(march, 1100), 1);
    EXPECT_EQ(MarchTiming::Countdown(march, 1110), "ARRIVED · " + core::GameService::DurationText(0));
}

TEST(MarchTimingTest, AFrontierMarchHasThreeLegsAndWalksBack) {
    const RaidMarch march = Expedition();
    struct Case {
        double now;
        const char* stage;
        double deadline;
        float position;
    };
    // A boundary second belongs to the leg it opens: 1030 gathers, 1270 returns. On the way home
    // the position falls from 1 to 0, so 1285 gives (1300 - 1285) / 30 = 0.5.
    for (const Case& c : {Case{1015, "MARCHING", 1030, 0.5f}, Case{1030, "GATHERING", 1270, 1},
                          Case{1150, "GATHERING", 1270, 1}, Case{1270, "RETURNING", 1300, 1},
                          Case{1285, "RETURNING", 1300, 0.5f}, Case{1300, "ARRIVED", 1300, 0},
                          Case{1400, "ARRIVED", 1300, 0}}) {
        SCOPED_TRACE(c.now);
        EXPECT_EQ(MarchTiming::Stage(march, c.now), c.stage);
        EXPECT_EQ(MarchTiming::Deadline(march, c.now), c.deadline);
        EXPECT_FLOAT_EQ(MarchTiming::Position(march, c.now), c.position);
    }
    // (1150 - 1030) / (1270 - 1030) = 0.5.
    EXPECT_FLOAT_EQ(MarchTiming::Progress(march, 1150), 0.5f);  // measured from the start of gathering
    EXPECT_FLOAT_EQ(MarchTiming::Progress(march, 1285), 0.5f);
}

TEST(MarchTimingTest, AZeroLengthMarchIsMeasuredOverOneSecond) {
    const RaidMarch march = Raid(1000, 1000);
    EXPECT_EQ(MarchTiming::Stage(march, 1000), "ARRIVED");
    EXPECT_EQ(MarchTiming::Progress(march, 1000), 0);
    // The real span is 0; divided by one second instead, 1000.5 gives 0.5 and 1002 is capped at 1.
    EXPECT_EQ(MarchTiming::Position(march, 1000.5), 0.5f);
    EXPECT_EQ(MarchTiming::Position(march, 1002), 1);
}

}  // namespace
