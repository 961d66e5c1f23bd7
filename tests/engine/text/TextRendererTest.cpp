#include "engine/text/TextRenderer.h"

#include "base/Utf8.h"
#include "engine/render/RenderTarget.h"
#include "engine/text/ArabicShaper.h"
#include "engine/text/Unicode.h"

#include "GlTestContext.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <map>
#include <string>

namespace engine {
namespace {

const std::vector<std::string> kFallbacks = {"Fonts/Locale020/notosans", "Fonts/Locale020/notosansarabic",
                                             "Fonts/Locale020/zh-CN", "Fonts/Locale020/ja", "Fonts/Locale020/ko"};

// Text drawn white into a transparent off-screen picture whose pixels are then counted.
class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(testing::EnsureGlContext());
        fonts = std::make_unique<FontLibrary>(testing::BakedResources(), "Fonts/Lato-Regular", kFallbacks);
        batch = std::make_unique<Batch2D>();
        text = std::make_unique<TextRenderer>(*fonts, *batch);
        ASSERT_NE(fonts->Default(), nullptr) << "fonts are not baked";
    }

    void Begin(int w, int h) {
        target = std::make_unique<RenderTarget>(w, h);
        target->Clear(Color::Clear());
        batch->Begin(w, h);
    }
    // Pixels with any coverage inside the GUI rectangle (y from the top).
    int Coverage(const Rect& r) {
        if (batch->Active()) {
            batch->End();
            pixels = target->ReadPixels();
        }
        int count = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.YMax()); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.XMax()); ++x)
                count += pixels.Get(x, pixels.Height() - 1 - y).a > 0;
        return count;
    }

    // The coverage summed over the whole picture, in pixels.
    float Ink() {
        if (batch->Active()) {
            batch->End();
            pixels = target->ReadPixels();
        }
        float sum = 0;
        for (int y = 0; y < pixels.Height(); ++y)
            for (int x = 0; x < pixels.Width(); ++x) sum += static_cast<float>(pixels.Get(x, y).a) / 255.0f;
        return sum;
    }

    TextStyle Style(float size, std::string_view font = "Fonts/Lato-Regular") {
        TextStyle style;
        style.font = fonts->Load(font);
        style.size = size;
        return style;
    }

    std::unique_ptr<FontLibrary> fonts;
    std::unique_ptr<Batch2D> batch;
    std::unique_ptr<TextRenderer> text;
    std::unique_ptr<RenderTarget> target;
    Image pixels;
};

TEST_F(TextTest, EveryFontResourceLoadsAndMissesAreCached) {
    for (const char* name : {"Fonts/Lato-Regular", "Fonts/Cinzel", "Fonts/Locale020/notosans",
                             "Fonts/Locale020/notosansarabic", "Fonts/Locale020/ja", "Fonts/Locale020/ko",
                             "Fonts/Locale020/zh-CN", "Fonts/Locale020/zh-TW"})
        EXPECT_NE(fonts->Load(name), nullptr) << name;
    EXPECT_TRUE(fonts->Load("Fonts/Locale020/ko")->HasGlyph(U'한'));
    EXPECT_TRUE(fonts->Load("Fonts/Locale020/notosansarabic")->HasGlyph(0xfefb));

    int reads = 0;
    FontLibrary counting([&reads](std::string_view) -> std::optional<std::string> {
        ++reads;
        return std::nullopt;
    }, "Fonts/None", {});
    EXPECT_EQ(counting.Load("Fonts/Nowhere"), nullptr);
    const int first = reads;
    EXPECT_EQ(counting.Load("Fonts/Nowhere"), nullptr);
    EXPECT_EQ(reads, first);
    EXPECT_EQ(counting.Default(), nullptr);

    // The four faces of the CJK collection share one copy of its bytes, and each is its own face.
    const auto baked = testing::BakedResources();
    std::map<std::string, int> fileReads;
    FontLibrary sharing([&](std::string_view path) {
        ++fileReads[std::string(path)];
        return baked(path);
    }, "Fonts/Lato-Regular", {});
    const auto ja = sharing.Load("Fonts/Locale020/ja"), ko = sharing.Load("Fonts/Locale020/ko");
    ASSERT_NE(ja, nullptr);
    ASSERT_NE(ko, nullptr);
    ASSERT_NE(sharing.Load("Fonts/Locale020/zh-CN"), nullptr);
    ASSERT_NE(sharing.Load("Fonts/Locale020/zh-TW"), nullptr);
    EXPECT_EQ(fileReads["Fonts/Locale020/NotoSansCJK-Regular.ttc"], 1);
    EXPECT_TRUE(ko->HasGlyph(U'한'));
    EXPECT_NE(ja->Face(), ko->Face());
}

TEST_F(TextTest, DrawsGlyphsInsideTheRectangleAndClips) {
    Begin(200, 60);
    TextStyle style = Style(24);
    text->Draw({10, 10, 180, 40}, "Quillmoor", style);
    EXPECT_GT(Coverage({10, 10, 180, 40}), 200);
    EXPECT_EQ(Coverage({0, 0, 200, 8}), 0);

    Begin(200, 60);
    style.clip = true;
    text->Draw({10, 10, 40, 40}, "Quillmoor Quillmoor", style);
    EXPECT_GT(Coverage({10, 10, 40, 40}), 50);
    EXPECT_EQ(Coverage({52, 0, 148, 60}), 0);

    // Clipped texts that fit their rectangles set no clip, so they share one draw call.
    Begin(200, 60);
    text->Draw({10, 10, 90, 40}, "Moon", style);
    text->Draw({100, 10, 90, 40}, "Keep", style);
    EXPECT_GT(Coverage({100, 10, 90, 40}), 100);
    EXPECT_EQ(batch->DrawCalls(), 1);
}

TEST_F(TextTest, MissingCharactersComeFromTheFallbackFonts) {
    const TextStyle style = Style(20);
    EXPECT_FALSE(style.font->HasGlyph(U'日'));
    // CJK ideographs are one em wide in the fallback; the missing-glyph box of Lato is narrower.
    EXPECT_NEAR(text->Width("日本語", style), 60, 1);
    FontLibrary bare(testing::BakedResources(), "Fonts/Lato-Regular", {});
    TextRenderer plain(bare, *batch);
    TextStyle lato = style;
    lato.font = bare.Load("Fonts/Lato-Regular");
    EXPECT_LT(plain.Width("日本語", lato), 50);
}

TEST_F(TextTest, NoFaceMakesALineTallerThanTheTallestLatinAndCjkOnes) {
    const float lato = text->LineHeight(Style(20)), cjk = text->LineHeight(Style(20, "Fonts/Locale020/zh-CN"));
    const float arabic = text->LineHeight(Style(20, "Fonts/Locale020/notosansarabic"));
    EXPECT_NEAR(lato, 24, 1);   // 1.2 em
    EXPECT_NEAR(cjk, 29, 1);    // 1.45 em
    EXPECT_NEAR(arabic, 29, 1);  // 2.11 em of its own
    // Two shaped lines of Arabic still fall inside their two lines.
    TextStyle style = Style(20, "Fonts/Locale020/notosansarabic");
    style.displayOrder = true;
    const std::string two = ShapeArabicForDisplay("\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85\n\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85");
    EXPECT_NEAR(text->Size(two, style).y, 2 * arabic, 0.5);
    Begin(200, 100);
    text->Draw({10, 10, 180, 2 * arabic}, two, style);
    EXPECT_GT(Coverage({10, 10, 180, 2 * arabic}), 100);
    EXPECT_EQ(Coverage({0, 0, 200, 6}) + Coverage({0, 16 + 2 * arabic, 200, 100 - 16 - 2 * arabic}), 0);
}

TEST_F(TextTest, WrapsAtSpacesBetweenCjkCharactersAndInsideEndlessWords) {
    TextStyle style = Style(16);
    style.wrap = true;
    const float line = text->LineHeight(style);
    EXPECT_GT(line, 16);
    EXPECT_EQ(text->LineCount("alpha beta gamma delta", style, 1000), 1);
    const float word = text->Width("alpha beta", style);
    EXPECT_EQ(text->LineCount("alpha beta alpha beta", style, word + 2), 2);
    EXPECT_EQ(text->LineCount("alpha beta alpha beta", style, word - 2), 4);
    EXPECT_FLOAT_EQ(text->Height("alpha beta alpha beta", style, word + 2), 2 * line);
    // No spaces at all: ideographs break between any two, and 1000 W break between letters.
    EXPECT_EQ(text->LineCount("日本語の文章は空白なしで折り返される", style, 16 * 5 + 1), 4);
    const std::string ws(1000, 'W');
    const int lines = text->LineCount(ws, style, 200);
    const float w = text->Width("W", style);
    EXPECT_EQ(lines, static_cast<int>(std::ceil(1000 / std::floor(200 / w))));
    // Without wrapping only line feeds break.
    style.wrap = false;
    EXPECT_EQ(text->LineCount("alpha beta\ngamma", style, 10), 2);
    EXPECT_GT(text->Width(ws, style), 1000);
}

TEST_F(TextTest, KoreanBreaksAtSpacesAndKeepsItsWordsWhole) {
    TextStyle style = Style(16);
    style.wrap = true;
    // Each line has room for the first word, the space and at least one more character, yet the second word moves
    // whole to the next line: a word of syllables, one with Latin letters written against it, one with a digit.
    struct Case {
        std::string text, fits;
        std::size_t second;  // byte offset of the second word
    };
    for (const Case& c : {Case{"크리처 다섯마리", "크리처 다", 10}, Case{"부대 VIP포인트", "부대 V", 7},
                          Case{"보상 5마리", "보상 5", 7}, Case{"부대 포인트VIP", "부대 포", 7}}) {
        const float word = text->Width(std::string_view(c.text).substr(c.second), style);
        const Rect r{0, 0, std::max(text->Width(c.fits, style), word) + 1, 200};
        const glm::vec2 caret = text->CaretPosition(r, c.text, style, c.second);
        EXPECT_NEAR(caret.x, 0, 0.5f) << c.text;
        EXPECT_GT(caret.y, text->LineHeight(style) * 0.5f) << c.text;
        EXPECT_EQ(text->LineCount(c.text, style, r.width), 2) << c.text;
    }
    // A Korean word wider than the line still breaks between syllables; ideographs still break anywhere.
    EXPECT_EQ(text->LineCount("가나다라마바사아자차", style, text->Width("가나다라마", style) + 1), 2);
    EXPECT_EQ(text->LineCount("灵兽小队已经出发", style, text->Width("灵兽小队", style) + 1), 2);
}

TEST_F(TextTest, ANumberKeepsItsPercentSignAcrossASpace) {
    TextStyle style = Style(16);
    style.wrap = true;
    // The line has room for all but the percent sign: the number moves down with it, whichever space and sign.
    struct Case {
        std::string text;
        std::size_t number, sign;  // byte offsets of the number with its sign and of the percent sign
    };
    for (const Case& c : {Case{"Bauzeit +30 %", 8, 12}, Case{"Bonus 15  %", 6, 10},
                          Case{"Laden 7 \u2030", 6, 8}, Case{"Tempo +5 % mehr", 6, 9}}) {
        const Rect r{0, 0, text->Width(c.text.substr(0, c.sign), style) + 1, 200};
        const glm::vec2 caret = text->CaretPosition(r, c.text, style, c.number);
        EXPECT_NEAR(caret.x, 0, 0.5f) << c.text;
        EXPECT_GT(caret.y, text->LineHeight(style) * 0.5f) << c.text;
    }
    // A percent sign after a word, not a number, may still start a line.
    const std::string word = "Anteil %";
    const glm::vec2 sign = text->CaretPosition({0, 0, text->Width("Anteil", style) + 1, 200}, word, style, 7);
    EXPECT_NEAR(sign.x, 0, 0.5f);
    EXPECT_GT(sign.y, text->LineHeight(style) * 0.5f);
}

TEST_F(TextTest, MeasuresInGuiUnitsAtAnyScaleAndRasterisesAtThePixelSize) {
    const TextStyle style = Style(18);
    const float width = text->Width("Settlement", style);
    Begin(400, 200);
    batch->SetMatrix(glm::scale(glm::mat4(1), {2.25f, 2.25f, 1}));
    EXPECT_NEAR(text->Width("Settlement", style), width, width * 0.04f);
    text->Draw({0, 0, 170, 40}, "Settlement", style);
    const float scaled = Ink();
    Begin(400, 200);
    text->Draw({0, 0, 170, 40}, "Settlement", style);
    const float plain = Ink();
    // Covered area grows with the square of the scale: glyphs drawn from a 40-pixel rasterisation, not stretched.
    EXPECT_NEAR(scaled / plain, 2.25f * 2.25f, 1.2f);
}

// The alpha-weighted centre of each run of inked columns in the first `rows` rows, left to right.
std::vector<float> InkCentres(const Image& pixels, int rows) {
    std::vector<float> centres;
    float mass = 0, moment = 0;
    for (int x = 0; x <= pixels.Width(); ++x) {
        float column = 0;
        for (int y = 0; y < rows && x < pixels.Width(); ++y)
            column += static_cast<float>(pixels.Get(x, pixels.Height() - 1 - y).a);
        if (column > 0) {
            mass += column;
            moment += column * (static_cast<float>(x) + 0.5f);
        } else if (mass > 0) {
            centres.push_back(moment / mass);
            mass = moment = 0;
        }
    }
    return centres;
}

TEST_F(TextTest, SmallGlyphsStandAtTheirExactPenPositionsAndLargeOnesOnWholePixels) {
    const TextStyle small = Style(11);
    const std::string row = "l l l l l l l l l l l l";
    const float pitch = text->Width("l l", small) - text->Width("l", small);
    Begin(160, 20);
    text->Draw({3, 2, 150, 16}, row, small);
    batch->End();
    pixels = target->ReadPixels();
    const std::vector<float> letters = InkCentres(pixels, 20);
    ASSERT_EQ(letters.size(), 12u);
    for (std::size_t i = 1; i < letters.size(); ++i)
        EXPECT_NEAR(letters[i] - letters[0], pitch * static_cast<float>(i), 0.2f) << "letter " << i;

    // A text that starts between pixels moves by that fraction, not by a whole pixel now and then.
    for (int quarter = 1; quarter < 4; ++quarter) {
        Begin(40, 20);
        text->Draw({3 + 0.25f * static_cast<float>(quarter), 2, 30, 16}, "l", small);
        batch->End();
        pixels = target->ReadPixels();
        const std::vector<float> moved = InkCentres(pixels, 20);
        ASSERT_EQ(moved.size(), 1u);
        EXPECT_NEAR(moved[0] - letters[0], 0.25f * static_cast<float>(quarter), 0.08f) << quarter;
    }

    // Large text keeps whole pixels: the same letter a quarter pixel further is the same picture.
    const TextStyle large = Style(48);
    Image at[2];
    for (int i = 0; i < 2; ++i) {
        Begin(60, 60);
        text->Draw({4 + 0.25f * static_cast<float>(i), 2, 50, 56}, "l", large);
        batch->End();
        at[i] = target->ReadPixels();
    }
    int same = 0, opaque = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x) {
            same += at[0].Get(x, y).a == at[1].Get(x, y).a;
            opaque += at[0].Get(x, y).a == 255;
        }
    EXPECT_EQ(same, 60 * 60);
    EXPECT_GT(opaque, 48);  // a sharp stem, not one smeared between two columns
}

TEST_F(TextTest, ATextDrawnAgainAfterTheAtlasStartsAfreshIsWhole) {
    const TextStyle style = Style(18);
    Begin(200, 40);
    text->Draw({0, 0, 200, 40}, "Settlement", style);
    const int before = Coverage({0, 0, 200, 40});
    // Large characters, each new, until every page is full and the atlas begins again.
    const TextStyle big = Style(160, "Fonts/Locale020/zh-CN");
    Begin(200, 200);
    bool restarted = false;
    for (char32_t c = 0x4E00; c < 0x5600 && !restarted; ++c) {
        const int pages = text->AtlasPages();
        std::string one;
        base::utf8::Append(one, c);
        text->Draw({0, 0, 200, 200}, one, big);
        restarted = text->AtlasPages() < pages;
    }
    ASSERT_TRUE(restarted);
    Begin(200, 40);
    text->Draw({0, 0, 200, 40}, "Settlement", style);
    EXPECT_EQ(Coverage({0, 0, 200, 40}), before);
}

TEST_F(TextTest, NineAlignmentsPlaceTheTextInTheirCorner) {
    const TextAlign aligns[] = {TextAlign::UpperLeft,  TextAlign::UpperCenter,  TextAlign::UpperRight,
                                TextAlign::MiddleLeft, TextAlign::MiddleCenter, TextAlign::MiddleRight,
                                TextAlign::LowerLeft,  TextAlign::LowerCenter,  TextAlign::LowerRight};
    for (int i = 0; i < 9; ++i) {
        Begin(90, 90);
        TextStyle style = Style(14);
        style.align = aligns[i];
        text->Draw({0, 0, 90, 90}, "ab", style);
        const Rect cell{static_cast<float>(i % 3) * 30, static_cast<float>(i / 3) * 30, 30, 30};
        EXPECT_GT(Coverage(cell), 10) << i;
        EXPECT_EQ(Coverage({0, 0, 90, 90}), Coverage(cell)) << i;
    }
}

TEST_F(TextTest, SyntheticBoldIsWiderAndDarker) {
    TextStyle style = Style(20);
    const float regular = text->Width("Guild", style);
    Begin(200, 40);
    text->Draw({0, 0, 200, 40}, "Guild", style);
    const int thin = Coverage({0, 0, 200, 40});
    style.bold = true;
    EXPECT_GT(text->Width("Guild", style), regular);
    Begin(200, 40);
    text->Draw({0, 0, 200, 40}, "Guild", style);
    EXPECT_GT(Coverage({0, 0, 200, 40}), thin * 11 / 10);
}

TEST_F(TextTest, DisplayOrderTextIsLaidOutLeftToRightAsItStands) {
    TextStyle style = Style(20, "Fonts/Locale020/notosansarabic");
    style.displayOrder = true;
    const std::string shaped = ShapeArabicForDisplay("\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85 123");
    const Rect r{0, 0, 300, 30};
    float previous = -1;
    for (const std::size_t boundary : GraphemeBoundaries(shaped)) {
        const float x = text->CaretPosition(r, shaped, style, boundary).x;
        EXPECT_GE(x, previous) << boundary;
        previous = x;
    }
    EXPECT_GT(previous, 20);
    // The unshaped letters laid out as they stand keep their isolated forms; shaped, they join and narrow.
    const std::string logical = "\xd8\xb3\xd9\x84\xd8\xa7\xd9\x85";
    const float asTheyStand = text->Width(logical, style);
    style.displayOrder = false;
    EXPECT_LT(text->Width(logical, style), asTheyStand);
}

TEST_F(TextTest, CaretAndIndexRoundTripOverLinesAndClusters) {
    TextStyle style = Style(16);
    style.wrap = true;
    const std::string s = "caf\x65\xcc\x81 and more words here";
    const Rect r{5, 5, 90, 200};
    for (const std::size_t index : {std::size_t{0}, std::size_t{3}, std::size_t{6}, std::size_t{11}, s.size()}) {
        const glm::vec2 caret = text->CaretPosition(r, s, style, index);
        EXPECT_EQ(text->IndexAt(r, s, style, caret + glm::vec2(0.5f, 4)), index) << index;
    }
    // The point between e and its accent is not a caret position.
    const glm::vec2 e = text->CaretPosition(r, s, style, 3);
    EXPECT_NE(text->IndexAt(r, s, style, e + glm::vec2(text->Width("e", style) * 0.6f, 4)), 4u);
    EXPECT_GT(text->CaretPosition(r, s, style, s.size()).y, r.y);  // wrapped onto a later line
}

TEST_F(TextTest, ScreenshotWithFourScriptsAndTheDisplayFace) {
    struct Line {
        const char* font;
        std::string text;
        bool displayOrder;
    };
    const Line lines[] = {
        {"Fonts/Lato-Regular", "Quillmoor Tallory: the lanterns are lit", false},
        {"Fonts/Locale020/notosans", "\xd0\x9f\xd0\xb5\xd1\x80\xd0\xb5\xd0\xb2\xd0\xb0\xd0\xbb \xd0\x9b\xd1\x83\xd0\xbd\xd0\xbd\xd1\x8b\xd0\xb9 \xd0\xb3\xd0\xbe\xd1\x80\xd0\xbe\xd0\xb4", false},
        {"Fonts/Locale020/ja", "\xe6\x9c\x88\xe5\xa4\x9c\xe3\x81\xae\xe9\x87\x8c\xe3\x81\xb8\xe3\x82\x88\xe3\x81\x86\xe3\x81\x93\xe3\x81\x9d", false},
        {"Fonts/Locale020/notosansarabic",
         ShapeArabicForDisplay("\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 \xd8\xa8\xd9\x83\xd9\x85 \xd9\x81\xd9\x8a "
                               "\xd8\xa7\xd9\x84\xd9\x82\xd8\xb1\xd9\x8a\xd8\xa9 2026"),
         true},
        {"Fonts/Cinzel", "Quillmoor Tallory", false},
    };
    FrameTarget frame(480, 246, true);
    frame.Clear({0.06f, 0.08f, 0.2f, 1});
    batch->Begin(480, 246);
    for (int i = 0; i < 5; ++i) {
        TextStyle style = Style(26, lines[i].font);
        style.displayOrder = lines[i].displayOrder;
        style.align = lines[i].displayOrder ? TextAlign::MiddleRight : TextAlign::MiddleLeft;
        style.color = i == 0 ? Color{1, 0.85f, 0.53f, 1} : Color::White();
        text->Draw({12, 8 + 46.0f * static_cast<float>(i), 456, 44}, lines[i].text, style);
    }
    batch->End();
    const Image shot = frame.ReadBack();
    testing::SavePicture(shot, "text-scripts");
    for (int i = 0; i < 5; ++i) {
        int lit = 0;
        for (int y = 246 - (8 + 46 * i + 44); y < 246 - (8 + 46 * i); ++y)
            for (int x = 0; x < 480; ++x) lit += shot.Get(x, y).g > 120;
        EXPECT_GT(lit, 400) << "script " << i;
    }
}

}  // namespace
}  // namespace engine
