// Text entry: typing, caret and selection by keys and pointer, the clipboard, composed input, limits in UTF-16
// units, masking, and focus by name.

#include "GuiHarness.h"

#include "engine/gui/ToolkitState.h"
#include "engine/platform/Clipboard.h"

#include <SDL.h>

#include <string>
#include <utility>
#include <vector>

namespace engine::gui::testing {
namespace {

using TextEditTest = GuiTest;

TEST_F(TextEditTest, AFieldTakesTypingSelectionClipboardAndComposition) {
    std::string text;
    std::string focusedName;
    AddPanel([&] {
        NameNextControl("email");
        text = EditLine({20, 20, 300, 40}, text, 40);
        focusedName = FocusedName();
    });
    Frame();
    Type("x");  // not focused yet: nothing happens
    Frame();
    EXPECT_EQ(text, "");

    Click(100, 40);
    EXPECT_EQ(focusedName, "email");
    Type("Hello");
    Type(" world");
    Frame();
    EXPECT_EQ(text, "Hello world");

    // Shift + Ctrl + Left selects the last word; Ctrl + X cuts it.
    KeyDown(SDLK_LEFT, KMOD_SHIFT | KMOD_CTRL);
    KeyDown(SDLK_x, KMOD_CTRL);
    Frame();
    EXPECT_EQ(text, "Hello ");
    EXPECT_EQ(Clipboard::Text(), "world");

    KeyDown(SDLK_HOME);
    KeyDown(SDLK_v, KMOD_CTRL);
    KeyDown(SDLK_RIGHT);
    KeyDown(SDLK_BACKSPACE);
    Frame();
    EXPECT_EQ(text, "worldello ");

    // Text being composed is shown but not yet part of the value; the committed text is.
    KeyDown(SDLK_END);
    Compose("にほ");
    Frame();
    EXPECT_EQ(text, "worldello ");
    Type("日本");
    Frame();
    EXPECT_EQ(text, "worldello 日本");

    // Select all, type over it.
    KeyDown(SDLK_a, KMOD_CTRL);
    Type("new");
    Frame();
    EXPECT_EQ(text, "new");

    // A press elsewhere drops the keyboard.
    Click(400, 400);
    EXPECT_EQ(focusedName, "");
    Type("z");
    Frame();
    EXPECT_EQ(text, "new");
}

// The focused field keeps a copy of its text to tell the caller's changes from its own. It takes that copy only
// when the text changed: pointer moves, caret keys and idle frames copy nothing.
TEST_F(TextEditTest, AFocusedFieldCopiesItsTextOnlyWhenTheTextChanges) {
    std::string text = "the moor at dusk";
    std::uint64_t copies = 0;
    AddPanel([&] {
        text = EditLine({20, 20, 300, 40}, text);
        copies = Current().edit.revision;
    });
    Frame();
    Click(100, 40);
    const std::uint64_t focused = copies;
    Move(150, 40);
    KeyDown(SDLK_HOME);
    KeyDown(SDLK_RIGHT, KMOD_SHIFT);
    KeyDown(SDLK_TAB, KMOD_CTRL);  // left to the caller
    Frame(4);
    EXPECT_EQ(copies, focused) << "passes that leave the text alone";

    KeyDown(SDLK_DELETE);  // the selected "t"
    Type("T");
    Frame();
    EXPECT_EQ(text, "The moor at dusk");
    EXPECT_EQ(copies, focused + 2) << "one copy for each edit";

    KeyDown(SDLK_END);
    Frame();
    text = "night";
    Frame(3);
    EXPECT_EQ(copies, focused + 3) << "one copy for the caller's change";
    Type("fall");
    Frame();
    EXPECT_EQ(text, "nightfall") << "the caret kept inside the caller's shorter text";
}

TEST_F(TextEditTest, SelectingWithThePointerAndShiftClickingReplacesThatPart) {
    std::string text = "abcdefghij";
    AddPanel([&] { text = EditLine({20, 20, 400, 40}, text); });
    Frame();
    // A double press selects everything; typing replaces it.
    Press(60, 40, 2);
    Release(60, 40);
    Frame();
    Type("Q");
    Frame();
    EXPECT_EQ(text, "Q");
    text = "abcdefghij";
    Frame();
    // A drag from the far left to the far right selects the whole text.
    Drag({24, 40}, {410, 40}, 4);
    Type("R");
    Frame();
    EXPECT_EQ(text, "R");
}

TEST_F(TextEditTest, LimitsCountUtf16UnitsAndNeverCutACharacter) {
    std::string text;
    AddPanel([&] {
        NameNextControl("limited");
        text = EditLine({20, 20, 300, 40}, text, 5);
    });
    Frame();
    Click(60, 40);
    Type("ab😀");  // 2 + 2 units
    Frame();
    EXPECT_EQ(text, "ab😀");
    Type("😀");  // would need 2 more; only 1 is left
    Type("cd");
    Frame();
    EXPECT_EQ(text, "ab😀c");
    // Pasted lines become one line without control characters.
    Clipboard::SetText("1\n2");
    KeyDown(SDLK_a, KMOD_CTRL);
    KeyDown(SDLK_v, KMOD_CTRL);
    Frame();
    EXPECT_EQ(text, "1 2");
}

TEST_F(TextEditTest, TextAreasTakeLineFeedsAndMoveBetweenLines) {
    std::string text;
    AddPanel([&] { text = EditLines({20, 20, 300, 200}, text, 100); });
    Frame();
    Click(100, 100);
    Type("first");
    KeyDown(SDLK_RETURN);
    Type("second");
    KeyDown(SDLK_UP);
    KeyDown(SDLK_HOME);
    Type(">");
    Frame();
    EXPECT_EQ(text, ">first\nsecond");
}

TEST_F(TextEditTest, FocusByNameAndDroppingItSteerTheKeyboard) {
    std::string user, secret;
    bool drop = false, ask = false;
    AddPanel([&] {
        if (ask) Focus("password");  // asked before the field is drawn, as a screen opening does
        ask = false;
        NameNextControl("user");
        user = EditLine({20, 20, 300, 40}, user);
        NameNextControl("password");
        secret = EditSecret({20, 80, 300, 40}, secret, 128);
        if (drop) {
            DropFocus();
            drop = false;
        }
    });
    Frame();
    ask = true;
    Frame();
    Type("pässwörd");
    Frame();
    EXPECT_EQ(secret, "pässwörd");
    EXPECT_EQ(user, "");
    // A masked field copies nothing.
    Clipboard::SetText("keep");
    KeyDown(SDLK_a, KMOD_CTRL);
    KeyDown(SDLK_c, KMOD_CTRL);
    Frame();
    EXPECT_EQ(Clipboard::Text(), "keep");
    drop = true;
    Frame();
    Type("more");
    Frame();
    EXPECT_EQ(secret, "pässwörd");
}

TEST_F(TextEditTest, TabWalksTheFieldsInDrawingOrderAndReturnIsLeftToTheCaller) {
    std::string name, email, secret;
    int submits = 0;
    AddPanel([&] {
        name = EditLine({20, 20, 300, 40}, name);
        email = EditLine({20, 80, 300, 40}, email);
        secret = EditSecret({20, 140, 300, 40}, secret, 128);
        if (ReturnPressed()) ++submits;
    });
    Frame();
    Click(100, 40);
    Type("Moon");
    KeyDown(SDLK_TAB);
    Type("moon@example.com");
    KeyDown(SDLK_TAB);
    Type("nightowl");
    Frame();
    EXPECT_EQ(name, "Moon");
    EXPECT_EQ(email, "moon@example.com");
    EXPECT_EQ(secret, "nightowl");

    // Past the last field the keyboard goes round to the first, whose text is selected, so typing replaces it.
    KeyDown(SDLK_TAB);
    Type("Dusk");
    // Shift+Tab goes back, and from the first field round to the last.
    KeyDown(SDLK_TAB, KMOD_SHIFT);
    Type("x");
    Frame();
    EXPECT_EQ(name, "Dusk");
    EXPECT_EQ(secret, "x");

    EXPECT_EQ(submits, 0);
    KeyDown(SDLK_RETURN);
    Frame();
    EXPECT_EQ(submits, 1);
    EXPECT_EQ(secret, "x");
}

TEST_F(TextEditTest, AMessageBoxSendsOnReturnAndBreaksTheLineOnShiftReturn) {
    std::string text;
    std::vector<std::string> sent;
    AddPanel([&] {
        NameNextControl("message");
        text = EditText({20, 20, 300, 120}, text, Style{}, {.multiline = true, .returnSends = true});
        if (ReturnPressed("other")) sent.emplace_back("wrong field");
        if (ReturnPressed("message")) sent.push_back(std::exchange(text, ""));
    });
    Frame();
    Click(100, 40);
    Type("two");
    KeyDown(SDLK_RETURN, KMOD_SHIFT);
    Type("lines");
    KeyDown(SDLK_RETURN);
    Type("next");
    Frame();
    EXPECT_EQ(sent, std::vector<std::string>{"two\nlines"});
    EXPECT_EQ(text, "next");
}

// Pixels of the selection band (a blue wash over the field's face) in the window rectangle (y from the top).
int SelectionPixels(const Image& frame, const Rect& r) {
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.YMax()); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.XMax()); ++x) {
            const Rgba8 p = frame.Get(x, frame.Height() - 1 - y);
            n += p.b > 120 && p.b - p.r > 70;
        }
    return n;
}

// A narrow field scrolls so that the caret stays in sight. Each check moves the caret somewhere, then steps one
// grapheme and back with Shift: the band over that grapheme shows only when both its ends were in sight.
TEST_F(TextEditTest, TheCaretStaysInSightOfANarrowField) {
    std::string line, lines;
    const Rect oneLine{20, 20, 160, 40}, area{20, 100, 160, 60};
    AddPanel([&] {
        line = EditLine(oneLine, line);
        lines = EditLines(area, lines);
    });
    Frame();
    const auto steppedInSight = [&](const Rect& field, int away, int back) {
        Frame();
        KeyDown(away);
        Frame();
        KeyDown(back, KMOD_SHIFT);
        Frame();
        const bool seen = SelectionPixels(Capture(), field) > 20;
        KeyDown(away);  // drops the selection where the caret was
        return seen;
    };
    const std::string longText = "abcdefghij klmnopqrst uvwxyzabcd efghijklmn opqrstuvwx yzabcdefgh";
    // A text event holds at most 31 bytes: type in words.
    const auto typeLong = [&] {
        for (std::size_t at = 0; at < longText.size(); at += 11) {
            Type(longText.substr(at, 11));
            Frame();
        }
    };

    Click(60, 40);
    typeLong();
    EXPECT_EQ(line, longText);
    EXPECT_TRUE(steppedInSight(oneLine, SDLK_LEFT, SDLK_RIGHT)) << "the end, after typing past the width";
    KeyDown(SDLK_HOME);
    EXPECT_TRUE(steppedInSight(oneLine, SDLK_RIGHT, SDLK_LEFT)) << "the start, after Home";
    KeyDown(SDLK_END);
    EXPECT_TRUE(steppedInSight(oneLine, SDLK_LEFT, SDLK_RIGHT)) << "the end, after End";
    for (int i = 0; i < 40; ++i) KeyDown(SDLK_LEFT);
    EXPECT_TRUE(steppedInSight(oneLine, SDLK_LEFT, SDLK_RIGHT)) << "after moving back past the view's left edge";

    Click(60, 130);
    typeLong();
    Type(" ");
    typeLong();
    EXPECT_TRUE(steppedInSight(area, SDLK_LEFT, SDLK_RIGHT)) << "the last line, after typing past the height";
    KeyDown(SDLK_HOME, KMOD_CTRL);
    EXPECT_TRUE(steppedInSight(area, SDLK_RIGHT, SDLK_LEFT)) << "the first line, after Control+Home";
    KeyDown(SDLK_END, KMOD_CTRL);
    EXPECT_TRUE(steppedInSight(area, SDLK_LEFT, SDLK_RIGHT)) << "the last line, after Control+End";
}

// A text area as tall as its text inside a shorter scroll view, as message composers are: the view follows the
// caret whenever it moves or the text changes, and is left where the reader put it otherwise.
TEST_F(TextEditTest, AScrollViewAroundAFieldKeepsItsCaretInSight) {
    std::string text;
    glm::vec2 scroll{0, 0};
    const Rect view{20, 20, 200, 60};
    AddPanel([&] {
        const float height = std::max(view.height, MeasureHeight(Content(text), CurrentSkin().textArea, 190));
        scroll = OpenScrollView(view, scroll, {0, 0, 190, height}, {.horizontalBar = BarMode::Never});
        text = EditLines({0, 0, 190, height}, text);
        CloseScrollView();
    });
    const auto steppedInSight = [&](int away, int back) {
        Frame();
        KeyDown(away);
        Frame(2);
        KeyDown(back, KMOD_SHIFT);
        Frame(2);
        const bool seen = SelectionPixels(Capture(), view) > 20;
        KeyDown(away);
        return seen;
    };
    Frame();
    Click(60, 40);
    for (int i = 0; i < 12; ++i) {
        Type("word word w ");
        Frame();
    }
    EXPECT_GT(scroll.y, 0) << "the view followed the typing";
    EXPECT_TRUE(steppedInSight(SDLK_LEFT, SDLK_RIGHT)) << "the end, after typing past the view";
    KeyDown(SDLK_HOME, KMOD_CTRL);
    EXPECT_TRUE(steppedInSight(SDLK_RIGHT, SDLK_LEFT)) << "the start, after Control+Home";
    EXPECT_FLOAT_EQ(scroll.y, 0);
    KeyDown(SDLK_END, KMOD_CTRL);
    EXPECT_TRUE(steppedInSight(SDLK_LEFT, SDLK_RIGHT)) << "the end, after Control+End";
    Frame(2);
    const float end = scroll.y;
    Wheel(-3);
    Frame(2);
    EXPECT_LT(scroll.y, end) << "the wheel still scrolls while the caret rests";
}

}  // namespace
}  // namespace engine::gui::testing
