// The pointer as the world reads it: a mouse button is the primary touch.

#include "engine/core/Input.h"

#include <gtest/gtest.h>

namespace {

using engine::Input;
using engine::InputFeed;
using engine::TouchPhase;

// The input feed is static and outlives a test, so it is reset on both sides: a press left over
// from one test would otherwise count as a touch in the next.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override { InputFeed::Reset(); }
    void TearDown() override { InputFeed::Reset(); }
    static TouchPhase Phase() { return Input::GetTouch(0).phase; }
};

TEST_F(InputTest, AClickReleasedInTheFrameItBeganIsSeenAsAPressThenARelease) {
    InputFeed::BeginFrame();
    InputFeed::PointerDown({100, 200});
    InputFeed::PointerUp({104, 200});
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Phase(), TouchPhase::Began);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));

    // Press and release came in one frame, but a touch has a single phase at a time, so the end is
    // held back and reported one frame later. After that the touch is gone.
    InputFeed::BeginFrame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Phase(), TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(0).position.x, 104);  // where the button was let go

    InputFeed::BeginFrame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, APressHeldAcrossFramesEndsInTheFrameOfItsRelease) {
    InputFeed::BeginFrame();
    InputFeed::PointerDown({100, 200});
    EXPECT_EQ(Phase(), TouchPhase::Began);
    InputFeed::BeginFrame();
    InputFeed::PointerMove({130, 200});
    EXPECT_EQ(Phase(), TouchPhase::Moved);
    // Here the press was already reported in an earlier frame, so its end shows at once and is not
    // put off.
    InputFeed::BeginFrame();
    InputFeed::PointerUp({130, 200});
    EXPECT_EQ(Phase(), TouchPhase::Ended);
    InputFeed::BeginFrame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, ACancelledQuickClickNeverEnds) {
    InputFeed::BeginFrame();
    InputFeed::PointerDown({100, 200});
    InputFeed::PointerUp({100, 200});
    // The release is still waiting for the next frame, and the cancel has to drop it too, or the
    // world would take it for a finished click.
    InputFeed::PointerCancel();
    InputFeed::BeginFrame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

}  // namespace
