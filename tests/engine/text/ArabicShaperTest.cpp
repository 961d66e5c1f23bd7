#include "engine/text/ArabicShaper.h"

#include "engine/text/Unicode.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

std::u32string Codes(std::string_view text) {
    std::u32string out;
    for (const DecodedChar& c : DecodeUtf8(text)) out += c.code;
    return out;
}

TEST(ArabicShaper, JoinsLettersAndPutsThemInDisplayOrder) {
    // سلم (seen, lam, meem): initial seen, medial lam, final meem, shown right to left.
    EXPECT_EQ(Codes(ShapeArabicForDisplay("\xd8\xb3\xd9\x84\xd9\x85")), (std::u32string{0xfee2, 0xfee0, 0xfeb3}));
    // A lone letter takes its isolated form.
    EXPECT_EQ(Codes(ShapeArabicForDisplay("\xd8\xa8")), (std::u32string{0xfe8f}));
}

TEST(ArabicShaper, LamAlefBecomesOneLigature) {
    // لا alone: the isolated lam-alef ligature, no filler left behind.
    EXPECT_EQ(Codes(ShapeArabicForDisplay("\xd9\x84\xd8\xa7")), (std::u32string{0xfefb}));
}

TEST(ArabicShaper, DiacriticsFollowTheirLetterAndDigitsStayWesternInOrder) {
    // بَ then " 123": the number keeps its order and its digits, and lands left of the word.
    const std::u32string shaped = Codes(ShapeArabicForDisplay("\xd8\xa8\xd9\x8e 123"));
    EXPECT_EQ(shaped, (std::u32string{U'1', U'2', U'3', U' ', 0xfe8f, 0x064e}));
}

TEST(ArabicShaper, EachLineIsShapedOnItsOwn) {
    EXPECT_EQ(Codes(ShapeArabicForDisplay("\xd8\xa8\n\xd9\x84\xd8\xa7")), (std::u32string{0xfe8f, U'\n', 0xfefb}));
    EXPECT_EQ(ShapeArabicForDisplay("Latin only"), "Latin only");
}

}  // namespace
}  // namespace engine
