// Layout groups: areas, columns and rows with padding and margins, reserved rectangles, gaps, fillers, layout
// scroll views, and passes whose controls change in the middle.

#include "GuiHarness.h"

#include "base/Log.h"

namespace engine::gui::testing {
namespace {

using LayoutTest = GuiTest;

Style Card() {
    Style card;
    card.padding = {10, 10, 8, 8};
    card.margin = {4, 4, 6, 12};
    return card;
}

TEST_F(LayoutTest, ColumnsAndRowsPlaceRectanglesByPaddingMarginsAndStretch) {
    Rect a, b, c, left, right, fill, wide, spaced;
    AddPanel([&] {
        const AreaScope area({10, 10, 300, 400});
        {
            const ColumnScope card(Card());
            a = Reserve(50, 20);  // keeps its size
            b = Reserve(50, 20, {.stretchWidth = true});
            Gap(7);
            c = Reserve(0, 30, {.minWidth = 100});
        }
        {
            const RowScope row;
            left = Reserve(40, 25);
            Filler();
            right = Reserve(60, 25);
        }
        {
            const RowScope row;
            fill = Reserve(40, 10, {.stretchWidth = true});
            wide = Reserve(100, 10, {.width = 100});
        }
        spaced = Reserve(10, 10, {.maxWidth = 5});
    });
    Frame();
    // The card: margin 4 left, 6 top; padding 10 and 8 inside.
    EXPECT_EQ(a, (Rect{14, 14, 50, 20}));
    EXPECT_EQ(b, (Rect{14, 34, 300 - 8 - 20, 20}));
    EXPECT_EQ(c, (Rect{14, 61, 100, 30}));
    // The card ends at 61 + 30 + 8 = 99 and keeps 12 below it.
    EXPECT_EQ(left, (Rect{0, 111, 40, 25}));
    EXPECT_EQ(right, (Rect{240, 111, 60, 25}));
    EXPECT_EQ(fill, (Rect{0, 136, 200, 10}));
    EXPECT_EQ(wide, (Rect{200, 136, 100, 10}));
    EXPECT_EQ(spaced.width, 5);
}

TEST_F(LayoutTest, RectanglesSizedByContentFollowTheirTextAndWrapToTheColumn) {
    Rect single, wrapped, button;
    float lineHeight = 0;
    AddPanel([&] {
        const AreaScope area({0, 0, 200, 600});
        Style label = CurrentSkin().label;
        label.wrap = false;
        label.stretchWidth = false;
        single = ReserveFor("Word", label);
        label.wrap = true;
        label.stretchWidth = true;
        wrapped = ReserveFor("Many words that cannot stand on one line of two hundred units", label);
        button = ReserveFor("Go", CurrentSkin().button, {.minHeight = 48});
        lineHeight = Text().LineHeight(TextStyleOf(label));
    });
    Frame();
    EXPECT_GT(single.width, 20);
    EXPECT_LT(single.width, 80);
    EXPECT_EQ(wrapped.width, 200);
    EXPECT_GT(wrapped.height, 2.5f * lineHeight);
    EXPECT_EQ(button.height, 48);
    EXPECT_EQ(button.y, wrapped.YMax() + CurrentSkin().button.margin.top);
}

TEST_F(LayoutTest, ALayoutScrollViewScrollsAColumnTallerThanItself) {
    glm::vec2 scroll{0, 0};
    int clicked = -1;
    Rect last;
    AddPanel([&] {
        const AreaScope area({20, 20, 200, 300});
        {
            const LayoutScrollScope view(scroll);
            for (int row = 0; row < 30; ++row) {
                const Rect r = Reserve(0, 40, {.stretchWidth = true});
                if (row == 29) last = r;
                if (PushButton(r, "Row")) clicked = row;
            }
        }
    });
    Frame();
    EXPECT_EQ(last, (Rect{0, 29 * 40, 195, 40}));  // the bar keeps 5
    Move(100, 200);
    for (int k = 0; k < 100; ++k) Wheel(1);
    Frame();
    EXPECT_EQ(scroll.y, 30 * 40 - 300);
    Click(100, 300);  // window y 300 is content y 300 - 20 + 900 = 1180: row 29
    EXPECT_EQ(clicked, 29);
}

TEST_F(LayoutTest, APageSwitchInMidGroupAndAChangingControlCountAreSurvived) {
    int page = 0, presses = 0, errors = 0, rows = 3;
    const int handle = base::Log::Subscribe([&](const base::LogLine& line) {
        errors += line.kind == base::LogKind::Error || line.kind == base::LogKind::Exception;
    });
    AddPanel([&] {
        const AreaScope area({0, 0, 300, 500});
        if (page == 0) {
            const ColumnScope column(Card());
            if (PushButton(Reserve(100, 40), "Next page")) {
                ++presses;
                page = 1;  // the rest of this pass draws the other page
            }
            if (page == 0) {
                for (int k = 0; k < rows; ++k) Reserve(100, 20);
            } else {
                const RowScope row;
                Reserve(10, 10);
                OpenColumn();  // left open on purpose
            }
        } else {
            static glm::vec2 backScroll{0, 0};
            const LayoutScrollScope view(backScroll);
            if (PushButton(Reserve(100, 40), "Back")) page = 0;
            CloseRow();  // closes nothing that is open
        }
        rows = rows == 3 ? 5 : 3;  // the measuring pass and the event's pass disagree
    });
    Click(30, 30);
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(page, 1);
    Frame(2);
    Click(30, 30);
    EXPECT_EQ(page, 0);
    Frame(2);
    EXPECT_EQ(errors, 0);
    base::Log::Unsubscribe(handle);
}

// A press that changes what the rest of its pass lays out is no fault: the event is taken, and nothing after the
// button can react to it. A pass that lays out something else with nothing pressed is one, and it is reported.
TEST_F(LayoutTest, OnlyADisagreementThatNoControlCausedIsReported) {
    int warnings = 0, lines = 1;
    bool flicker = false;
    const int handle = base::Log::Subscribe([&](const base::LogLine& line) {
        warnings += line.kind == base::LogKind::Warning && line.text.starts_with("GUI layout:");
    });
    AddPanel([&] {
        const AreaScope area({0, 0, 300, 500});
        const ColumnScope column;
        if (PushButton(Reserve(100, 40), "More")) ++lines;  // one more line below, from this pass on
        for (int k = 0; k < lines; ++k) Reserve(100, 20);
        if (flicker && !IsLayout()) Reserve(100, 20);  // only outside the measuring pass
    });
    Frame();
    for (int press = 0; press < 3; ++press) Click(30, 20);
    EXPECT_EQ(lines, 4);
    EXPECT_EQ(warnings, 0);
    flicker = true;
    Frame();
    EXPECT_GT(warnings, 0);
    base::Log::Unsubscribe(handle);
}

}  // namespace
}  // namespace engine::gui::testing
