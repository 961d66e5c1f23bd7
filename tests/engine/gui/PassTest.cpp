// The GUI pass: clicks, overlap, drags that scroll, control ids (of controls that move, come and go), the event set
// aside, enabled, matrix and points.

#include "GuiHarness.h"

#include "engine/core/Screen.h"

#include <glm/gtc/matrix_transform.hpp>

#include <functional>
#include <memory>

namespace engine::gui::testing {
namespace {

using PassTest = GuiTest;

TEST_F(PassTest, AButtonClicksOnceOnReleaseInsideAfterAPressInside) {
    struct Case {
        glm::vec2 press, release;
        int clicks;
    };
    const Case cases[] = {
        {{50, 40}, {60, 45}, 1},    // press and release inside
        {{50, 40}, {300, 300}, 0},  // released outside
        {{300, 300}, {50, 40}, 0},  // pressed outside
    };
    int clicks = 0;
    AddPanel([&] {
        if (PushButton({20, 20, 100, 40}, "Press")) ++clicks;
    });
    for (const Case& c : cases) {
        clicks = 0;
        Press(c.press.x, c.press.y);
        Frame();
        Release(c.release.x, c.release.y);
        Frame(3);
        EXPECT_EQ(clicks, c.clicks) << c.press.x << "," << c.press.y << " -> " << c.release.x << "," << c.release.y;
    }
    // Press and release within one frame: still one click.
    clicks = 0;
    Press(50, 40);
    Release(50, 40);
    Frame(2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(PassTest, OfTwoOverlappingButtonsTheFirstDrawnTakesThePress) {
    int first = 0, second = 0;
    AddPanel([&] {
        if (PushButton({20, 20, 100, 60}, {}, EmptyStyle())) ++first;
        if (PushButton({60, 40, 100, 60}, "over")) ++second;
    });
    Click(80, 60);  // in both
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    Click(140, 90);  // in the second only
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(PassTest, APressThatBecomesADragClicksNothing) {
    int clicks = 0;
    AddPanel([&] {
        if (PushButton({20, 20, 200, 100}, "Wide")) ++clicks;
    });
    Drag({40, 50}, {40, 110});  // 60 pixels, inside the button all the way
    EXPECT_EQ(clicks, 0);
    Drag({40, 50}, {45, 55});  // a little tremble is still a click
    EXPECT_EQ(clicks, 1);
}

TEST_F(PassTest, DraggingAScrollViewScrollsItAndClicksNoRowWhileTheWheelScrollsToo) {
    glm::vec2 scroll{0, 0};
    int clicked = -1;
    AddPanel([&] {
        scroll = OpenScrollView({20, 20, 200, 200}, scroll, {0, 0, 180, 1000}, {.drag = true});
        for (int row = 0; row < 20; ++row)
            if (PushButton({0, static_cast<float>(row) * 50, 180, 46}, "Row")) clicked = row;
        CloseScrollView();
    });
    Frame();
    Drag({100, 180}, {100, 100}, 8);
    EXPECT_EQ(clicked, -1);
    EXPECT_NEAR(scroll.y, 80, 0.5f);

    Wheel(2);  // a notch moves a fifth of the view
    Frame();
    EXPECT_NEAR(scroll.y, 160, 0.5f);
    Wheel(-100);  // clamped at the top
    Frame();
    EXPECT_EQ(scroll.y, 0);
    for (int k = 0; k < 40; ++k) Wheel(1);
    Frame();
    EXPECT_EQ(scroll.y, 800);  // clamped at the end: 1000 - 200

    Click(100, 45);  // row 16 sits at 800..846 of the content: 20..66 of the window
    EXPECT_EQ(clicked, 16);

    // The bar's thumb (40 of the 200 units of its track) drags the view: half its travel is half the content.
    Drag({217, 200}, {217, 120}, 4);
    EXPECT_NEAR(scroll.y, 400, 1);
    EXPECT_EQ(clicked, 16);
}

TEST_F(PassTest, TheWheelMovesTheInnermostViewThatCanScrollByAShareOfIt) {
    glm::vec2 outer{0, 0}, inner{0, 0};
    AddPanel([&] {
        outer = OpenScrollView({0, 0, 300, 300}, outer, {0, 0, 280, 900});
        inner = OpenScrollView({20, 20, 200, 100}, inner, {0, 0, 180, 400});
        CloseScrollView();
        CloseScrollView();
    });
    Frame();
    Move(50, 50);
    Wheel(1);
    Frame();
    EXPECT_EQ(inner.y, 30) << "a small view still moves a few lines a notch";
    EXPECT_EQ(outer.y, 0);
    Move(50, 250);
    Wheel(1);
    Frame();
    EXPECT_EQ(inner.y, 30);
    EXPECT_EQ(outer.y, 60) << "a fifth of the view's 300";
}

TEST_F(PassTest, ControlIdsSurviveButtonsThatComeAndGoBetweenPressAndRelease) {
    bool markers = true;
    std::string fired;
    AddPanel([&] {
        if (markers && PushButton({20, 20, 80, 30}, "A")) fired += "A";
        if (PushButton({20, 60, 80, 30}, "B")) fired += "B";
        if (!markers && PushButton({20, 100, 80, 30}, "C")) fired += "C";
    });
    Press(40, 75);
    Frame();
    markers = false;  // A vanishes and C appears while B is held
    Frame();
    Release(40, 75);
    Frame();
    EXPECT_EQ(fired, "B");

    // A button that is gone at the release clicks nothing, and the next press works.
    Press(40, 115);
    Frame();
    markers = true;
    Release(40, 115);
    Frame();
    EXPECT_EQ(fired, "B");
    Click(40, 35);
    EXPECT_EQ(fired, "BA");
}

TEST_F(PassTest, AControlThatMovesBetweenPressAndReleaseStillTakesTheRelease) {
    // Each case draws one button that moves 30 units down as `step` goes on between the press and the release,
    // which comes where the button then stands, outside where it was pressed.
    struct Case {
        const char* what;
        std::function<bool(float step)> draw;
    };
    const Case cases[] = {
        {"a button that bobs", [](float step) { return PushButton({20, 20 + step, 100, 60}, "Bob"); }},
        {"a panel that slides in",
         [](float step) {
             const RegionScope region({0, step, 300, 300});
             return PushButton({20, 20, 100, 60}, "Slide");
         }},
        {"a list whose view moves",
         [](float step) {
             glm::vec2 position{0, 0};
             const ScrollScope view({0, step, 300, 300}, position, {0, 0, 300, 900});
             return PushButton({20, 20, 100, 60}, "Row");
         }},
        {"a page laid out anew",
         [](float step) {
             const AreaScope area({0, 0, 300, 300});
             const ColumnScope column;
             Reserve(100, 20 + step, {.height = 20 + step});
             return PushButton(Reserve(100, 60, {.width = 100, .height = 60}), "Row");
         }},
    };
    const Case* shown = nullptr;
    float step = 0;
    int clicks = 0;
    AddPanel([&] {
        if (shown && shown->draw(step)) ++clicks;
    });
    for (const Case& c : cases) {
        shown = &c;
        step = 0;
        clicks = 0;
        Frame();
        Press(40, 40);
        Frame();
        for (; step < 30; step += 6) Frame();
        Release(40, 100);
        Frame(2);
        EXPECT_EQ(clicks, 1) << c.what;
        Click(40, 100);
        EXPECT_EQ(clicks, 2) << c.what << ": a press where it stands now";
    }
}

TEST_F(PassTest, RowsKeyedByTheirThingsKeepTheirPressWhileOtherRowsComeAndGo) {
    // Rows of one loop, 40 apart: the row pressed ("c") moves up to where "b" was as "a" leaves, and "b" moves
    // up under where "a" was. The release on "c" clicks "c"; nothing is handed to the row that took its old place.
    std::vector<std::string> rows{"a", "b", "c", "d"};
    std::string fired;
    AddPanel([&] {
        float y = 20;
        for (const std::string& row : rows) {
            const IdScope key(row);
            if (PushButton({20, y, 100, 36}, row)) fired += row;
            y += 40;
        }
    });
    Frame();
    Press(40, 100);  // "c", at 100..136
    Frame();
    rows.erase(rows.begin());
    Frame();
    Release(40, 70);  // "c" now stands at 60..96
    Frame(2);
    EXPECT_EQ(fired, "c");

    // Where a row's pressed place is taken by another at the release, nothing clicks.
    Press(40, 70);  // "c"
    Frame();
    rows.insert(rows.begin() + 1, "x");  // "x" comes where "c" was; "c" moves down
    Frame();
    Release(40, 70);
    Frame(2);
    EXPECT_EQ(fired, "c");
}

TEST_F(PassTest, AnEventSetAsideInMidPassReachesNothingUntilItsTypeIsRestored) {
    int clicks = 0;
    std::vector<GuiEventType> seenAfter;
    AddPanel([&] {
        const GuiEventType real = EventType();
        const bool capture = real == GuiEventType::MouseDown || real == GuiEventType::MouseUp;
        if (capture) SetEventType(GuiEventType::Ignore);
        if (PushButton({20, 20, 100, 40}, "Under")) ++clicks;
        if (capture) SetEventType(real);
        if (real == GuiEventType::MouseUp) seenAfter.push_back(EventType());
    });
    Click(50, 40);
    EXPECT_EQ(clicks, 0);
    ASSERT_EQ(seenAfter.size(), 1u);
    EXPECT_EQ(seenAfter[0], GuiEventType::MouseUp);
}

TEST_F(PassTest, DisabledControlsAreDrawnButTakeNothingAndTheFlagNests) {
    bool outer = false;
    int clicks = 0;
    std::vector<bool> states;
    AddPanel([&] {
        {
            const EnabledScope off(outer);
            {
                const EnabledScope on(true);  // cannot switch on what the outside switched off
                states.push_back(Enabled());
                if (PushButton({20, 20, 100, 40}, "Inner")) ++clicks;
            }
            states.push_back(Enabled());
        }
        states.push_back(Enabled());
    });
    Click(50, 40);
    EXPECT_EQ(clicks, 0);
    ASSERT_GE(states.size(), 3u);
    EXPECT_FALSE(states[0]);
    EXPECT_FALSE(states[1]);
    EXPECT_TRUE(states[2]);
    outer = true;
    Click(50, 40);
    EXPECT_EQ(clicks, 1);
}

TEST_F(PassTest, GuiPointsMapToScreenThroughMatrixRegionsAndScrollViews) {
    glm::vec2 corner{}, back{}, pointer{};
    int clicks = 0;
    AddPanel([&] {
        SetMatrix(glm::scale(glm::translate(glm::mat4(1.0f), {10, 20, 0}), {2, 2, 1}));
        OpenRegion({5, 5, 200, 300});
        const glm::vec2 position = OpenScrollView({10, 10, 100, 100}, {0, 30}, {0, 0, 90, 400});
        (void)position;
        corner = ToScreen(glm::vec2{0, 30});  // the top of the visible content
        back = FromScreen(corner);
        pointer = PointerPosition();
        if (PushButton({0, 40, 80, 20}, "In")) ++clicks;
        CloseScrollView();
        CloseRegion();
        {
            const PixelScope raw;
            EXPECT_EQ(ToScreen(glm::vec2{7, 9}), (glm::vec2{7, 9}));
        }
    });
    Frame();
    // x: 10 + 2 * (5 + 10) = 40; y: 20 + 2 * (5 + 10) = 50.
    EXPECT_NEAR(corner.x, 40, 1e-3);
    EXPECT_NEAR(corner.y, 50, 1e-3);
    EXPECT_NEAR(back.x, 0, 1e-3);
    EXPECT_NEAR(back.y, 30, 1e-3);
    // The button's content y 40..60 is 10..30 below the view's top: window y 70..110.
    Click(60, 90);
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(pointer.x, (60 - 40) / 2.0f, 1e-3);
    EXPECT_NEAR(pointer.y, (90 - 50) / 2.0f + 30, 1e-3);
}

TEST_F(PassTest, ARectangleShowsWholeOnlyWhereNoRegionOrScrollViewCutsIt) {
    struct Answers {
        bool inside, pastRight, scrolledAbove, belowView, unclippedRegion;
    } seen{};
    AddPanel([&] {
        SetMatrix(glm::scale(glm::mat4(1.0f), {2, 2, 1}));
        OpenRegion({10, 10, 200, 200});
        OpenScrollView({0, 0, 100, 100}, {0, 20}, {0, 0, 90, 400});
        seen.inside = ShowsWhole({10, 30, 60, 40});
        seen.pastRight = ShowsWhole({80, 30, 30, 10});     // reaches x 110 of a view 100 wide
        seen.scrolledAbove = ShowsWhole({10, 10, 30, 20});  // content y 10..30 with the view scrolled to 20
        seen.belowView = ShowsWhole({10, 110, 30, 20});     // content y 110..130 ends below the view (20..120)
        CloseScrollView();
        OpenRegion({150, 0, 100, 50}, false);  // reaches past the clipping region, but does not clip itself
        seen.unclippedRegion = ShowsWhole({0, 0, 80, 40});  // x 150..230
        CloseRegion();
        CloseRegion();
    });
    Frame();
    EXPECT_TRUE(seen.inside);
    EXPECT_FALSE(seen.pastRight);
    EXPECT_FALSE(seen.scrolledAbove);
    EXPECT_FALSE(seen.belowView);
    EXPECT_FALSE(seen.unclippedRegion) << "the outer region still cuts what reaches past x 200";
}

TEST_F(PassTest, ASliderFollowsThePointerBetweenItsEnds) {
    float value = 1;
    AddPanel([&] { value = Slider({100, 100, 200, 24}, value, 1, 10); });
    Frame();
    Drag({107, 112}, {400, 112});  // past the right end
    EXPECT_EQ(value, 10);
    Drag({293, 112}, {193, 112});  // grabbed by the thumb, moved left by 100 of its 186 units of travel
    EXPECT_NEAR(value, 10 - 9 * 100 / 186.0f, 0.05f);
    Click(107, 112);  // a press on the rail jumps there
    EXPECT_EQ(value, 1);
}

TEST_F(PassTest, ShrinkToFitStopsAtItsFloorAndRemembersItsAnswer) {
    float narrow = 0, wide = 0, wrapped = 0, own = -1;
    AddPanel([&] {
        Style style = CurrentSkin().label;
        style.wrap = false;
        style.size = 30;
        narrow = ShrinkToFit("A rather long line of text", style, {0, 0, 40, 30});
        wide = ShrinkToFit("Short", style, {0, 0, 400, 30});
        style.wrap = true;
        wrapped = ShrinkToFit("A rather long line of text that wraps", style, {0, 0, 200, 300});
        style.size = 0;
        own = ShrinkToFit("Anything", style, {0, 0, 1, 1});
    });
    Frame();
    EXPECT_EQ(narrow, 21);  // max(10, 70% of 30)
    EXPECT_EQ(wide, 30);
    EXPECT_EQ(wrapped, 30);
    EXPECT_EQ(own, 0);
}

TEST_F(PassTest, WrappedTextShrinksRatherThanBreakAWordInside) {
    float word = 0, words = 0, ideographs = 0, width = 0, fitted = 0;
    AddPanel([&] {
        Style style = CurrentSkin().label;
        style.wrap = false;
        style.size = 24;
        width = MeasureSize(Content{"Wanderlust"}, style).x + 1;  // the word fits whole at 24, not at 30
        style.size = 30;
        style.wrap = true;
        word = ShrinkToFit("Wanderlust", style, {0, 0, width, 300});
        words = ShrinkToFit("Wander lust", style, {0, 0, width, 300});
        ideographs = ShrinkToFit("日本語の文章日本語の文章日本語の文章", style, {0, 0, width, 300});
        style.wrap = false;
        style.size = word;
        fitted = MeasureSize(Content{"Wanderlust"}, style).x;
    });
    Frame();
    EXPECT_LT(word, 30);
    EXPECT_GE(word, 24);
    EXPECT_LE(fitted, width) << "the word stands whole on its line";
    EXPECT_EQ(words, 30) << "words that each fit wrap between them";
    EXPECT_EQ(ideographs, 30) << "text written without spaces wraps between its characters";
}

TEST_F(PassTest, ShrinkToFitAnswersEachRectangleAndSizeOnItsOwn) {
    // The same text asked again under other settings: a remembered answer of the first would be wrong for the rest.
    const std::string text = "A rather long line of text";
    std::vector<float> sizes;
    AddPanel([&] {
        sizes.clear();
        Style style = CurrentSkin().label;
        style.wrap = false;
        style.size = 30;
        sizes.push_back(ShrinkToFit(text, style, {0, 0, 100, 30}));
        sizes.push_back(ShrinkToFit(text, style, {0, 0, 4000, 30}));
        sizes.push_back(ShrinkToFit(text.substr(0, 1), style, {0, 0, 100, 30}));
        style.size = 20;
        sizes.push_back(ShrinkToFit(text, style, {0, 0, 100, 30}));
        style.size = 30;
        style.wrap = true;
        sizes.push_back(ShrinkToFit(text, style, {0, 0, 1000, 30}));
        sizes.push_back(ShrinkToFit(text, style, {0, 0, 1000, 300}));
    });
    Frame();
    EXPECT_EQ(sizes, (std::vector<float>{21, 30, 30, 14, 21, 30}));
}

TEST_F(PassTest, TextInkIsKeptOnlyFromWhereAPassAsksForIt) {
    bool record = false;
    std::vector<bool> seen;  // TextWithin over the first label, asked after the second
    AddPanel([&] {
        DrawLabel({20, 20, 200, 30}, Content("first"));
        if (record) RecordTextInk();
        DrawLabel({20, 80, 200, 30}, Content("second"));
        if (IsRepaint()) seen = {TextWithin({20, 20, 200, 30}), TextWithin({20, 80, 200, 30})};
    });
    Frame(2);
    EXPECT_TRUE(toolkit->TextInk().empty()) << "a pass that asks nothing keeps nothing";
    EXPECT_EQ(seen, (std::vector<bool>{false, false}));
    record = true;
    Frame(2);
    EXPECT_EQ(toolkit->TextInk().size(), 1u) << "only the text drawn after the request";
    EXPECT_EQ(seen, (std::vector<bool>{false, true}));
    record = false;
    Frame(2);
    EXPECT_TRUE(toolkit->TextInk().empty()) << "each pass starts without";
}

// A picture on a clear spot takes the first of its spots that nothing drawn after it, in the same pass, comes within
// the clearance of: a text, a fill, a picture; what was drawn before it, and what a clip hides, leave a spot free.
// It is drawn on top, as if in its place, already in the first pass that asks for it.
TEST_F(PassTest, APictureOnAClearSpotTakesTheFirstSpotThatWhatFollowsLeavesFree) {
    const Rect spots[] = {{40, 40, 20, 20}, {300, 40, 20, 20}};
    struct Case {
        const char* what;
        std::function<void()> before, after;
        int shown;  // the spot taken, -1 for none
    };
    const auto label = [](float x) {
        Style style = CurrentSkin().label;
        style.size = 20;
        DrawLabel({x, 35, 160, 30}, Content("Moonwatch"), style);
    };
    const Case cases[] = {
        {"nothing after it", {}, {}, 0},
        {"a text over the first spot", {}, [&] { label(30); }, 1},
        {"a fill within the clearance", {}, [] { FillRect({63, 40, 10, 20}, {1, 1, 1, 1}); }, 1},
        {"a fill beyond the clearance", {}, [] { FillRect({70, 40, 10, 20}, {1, 1, 1, 1}); }, 0},
        {"a text drawn before it", [&] { label(30); }, {}, 0},
        {"texts over both spots", {}, [&] {
             label(30);
             label(290);
         }, -1},
        {"a fill that a clip hides", {}, [] {
             const RegionScope region({400, 0, 100, 100});
             FillRect({-360, 40, 20, 20}, {1, 1, 1, 1});
         }, 0},
    };
    const auto red = std::make_shared<Texture>(Image(4, 4, {255, 0, 0, 255}));
    const Case* shown = nullptr;
    AddPanel([&] {
        if (!shown) return;
        FillRect({0, 0, 500, 100}, {0, 0, 1, 1});
        if (shown->before) shown->before();
        DrawPictureOnClearSpot(spots, red, 5);
        if (shown->after) shown->after();
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        shown = nullptr;
        Frame(1);
        shown = &c;
        Frame(1);
        const auto& drawn = toolkit->ClearSpotsShown();
        if (c.shown < 0) {
            EXPECT_TRUE(drawn.empty());
            continue;
        }
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0], spots[c.shown]);
        const Image frame = Capture();
        const Rect& at = spots[c.shown];
        EXPECT_EQ(frame.Get(static_cast<int>(at.x + 10), frame.Height() - 1 - static_cast<int>(at.y + 10)),
                  (Rgba8{255, 0, 0, 255}));
    }
}

}  // namespace
}  // namespace engine::gui::testing
