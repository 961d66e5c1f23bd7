/*
 * Pins down the exact results of the UTF-8 helpers, the composite formatter and the two random
 * generators, mostly through tables of input and expected output. Lengths, cuts and padding are
 * measured in UTF-16 units although the strings are UTF-8, so many cases use characters whose byte
 * and unit counts differ. Two tests touch state shared by the whole process: the date test changes
 * TZ and puts it back, and the global random test reseeds the stream before relying on it.
 */
#include "base/Format.h"
#include "base/Random.h"
#include "base/Utf8.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <set>
#include <string>
#include <vector>

namespace base {
namespace {

TEST(Utf8, LengthsCountUtf16UnitsAndCutsNeverSplitACharacter) {
    struct Case {
        const char* text;
        std::size_t units;
    };
    // A character beyond U+FFFF takes two units, so the mixed case gives 1 + 2 + 1 = 4. An invalid
    // byte counts as one unit, and a letter followed by a combining accent stays two, since
    // nothing is composed.
    const Case cases[] = {{"", 0}, {"abc", 3}, {"×", 1}, {"‹", 1}, {"Привет", 6}, {"中文", 2}, {"😀", 2},
                          {"a😀b", 4}, {"\xff", 1}, {"e\xcc\x81", 2}};
    for (const auto& c : cases) EXPECT_EQ(utf8::Utf16Length(c.text), c.units) << c.text;

    EXPECT_EQ(utf8::CutUtf16("a😀b", 1), "a");
    EXPECT_EQ(utf8::CutUtf16("a😀b", 2), "a") << "half a surrogate pair is not kept";
    EXPECT_EQ(utf8::CutUtf16("a😀b", 3), "a😀");
    EXPECT_EQ(utf8::CutUtf16("Привет", 3), "При");
    EXPECT_EQ(utf8::CutUtf16("abc", 10), "abc");
    // The first character is one unit but two bytes, so unit 1 begins at byte 2.
    EXPECT_EQ(utf8::ByteOffsetOfUtf16("×y", 1), 2u);
    // One byte and then four make byte 5, which is unit 1 + 2 = 3.
    EXPECT_EQ(utf8::Utf16OffsetOfByte("a😀b", 5), 3u);
    EXPECT_EQ(utf8::FromUtf16(utf8::ToUtf16("a😀b×")), "a😀b×");
    EXPECT_EQ(utf8::ToUtf16("😀").size(), 2u);
}

TEST(Utf8, ValidityRefusesOverlongSurrogateTruncatedAndOutOfRangeSequences) {
    EXPECT_TRUE(utf8::IsValid("é中😀\xef\xbf\xbd"));
    for (const std::string bad : {"\xc0\x80", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xe2\x82", "\x80", "a\xff"}) {
        EXPECT_FALSE(utf8::IsValid(bad)) << bad;
        EXPECT_TRUE(utf8::IsValid(utf8::Sanitize(bad)));
    }
    // The escape ends at z because z is no hex digit; a letter from a to f there would be read as
    // part of it. The bad byte becomes U+FFFD, three bytes long.
    EXPECT_EQ(utf8::Sanitize("a\xffz"), "a\xef\xbf\xbdz");
    std::vector<char32_t> points;
    for (const char32_t c : utf8::CodePoints("a×😀")) points.push_back(c);
    EXPECT_EQ(points, (std::vector<char32_t>{U'a', U'×', U'😀'}));
}

TEST(Utf8, TrimRemovesUnicodeWhiteSpaceOnly) {
    EXPECT_EQ(utf8::Trim("\u3000 \t hi there\u00a0\u2009\n"), "hi there");
    EXPECT_EQ(utf8::TrimStart("\u2028x "), "x ");
    EXPECT_EQ(utf8::TrimEnd(" x\u205f"), " x");
    EXPECT_EQ(utf8::Trim("\u200b"), "\u200b") << "a zero-width space is no white space";
    EXPECT_EQ(utf8::Trim(" \u3000 "), "");
}

TEST(Format, SlotsAlignmentAndBraces) {
    EXPECT_EQ(Format("{0} has {1} crowns", "Wren", 12), "Wren has 12 crowns");
    EXPECT_EQ(Format("{1}{0}{1}", "a", "b"), "bab");
    EXPECT_EQ(Format("[{0,5}|{0,-5}]", "ab"), "[   ab|ab   ]");
    // One unit in a width of 3 leaves two spaces; counting its two bytes would leave one.
    EXPECT_EQ(Format("[{0,3}]", "×"), "[  ×]") << "padding counts UTF-16 units";
    // Braces pair from the left: the first two give a literal brace, the third opens the slot, and
    // after the slot closes the last two give the other literal.
    EXPECT_EQ(Format("{{0}} {{{0}}}", 7), "{0} {7}");
    EXPECT_EQ(Format("{0}", "{1}"), "{1}") << "an argument is never a pattern";
    EXPECT_EQ(Format("{0} {1}", true, false), "True False");
    EXPECT_EQ(Format("{0,6:N0}", 1234), " 1,234");
}

TEST(Format, ABadPatternFailsDetectably) {
    // There is a single argument, so slot 1 is out of range, and the last index is too large for a
    // 32-bit integer.
    for (const char* bad : {"{", "}", "{0", "{a}", "{1}", "{ 0}", "{0:N0", "{-1}", "{0,}", "x}y", "{0:{1}}",
                            "{0:Q}", "{99999999999}"}) {
        EXPECT_FALSE(TryFormat(bad, 5).has_value()) << bad;
        EXPECT_THROW(Format(bad, 5), FormatError) << bad;
    }
}

TEST(Format, NumbersInTheInvariantCulture) {
    struct Case {
        FormatArg value;
        const char* format;
        const char* expected;
    };
    // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3, and a value that rounds to
    // zero loses its minus sign. Rounding follows the shortest decimal form: 1.005 is stored
    // slightly below that value and still gives 1.01. A float keeps its own short form, so 0.1f
    // prints as 0.1 and not as the longer digits of its double.
    const Case cases[] = {
        {1234567, "N0", "1,234,567"},   {-1234, "N0", "-1,234"},        {999, "N0", "999"},
        {0.5, "N0", "1"},               {2.5, "N0", "3"},               {-2.5, "N0", "-3"},
        {1234.5678, "N2", "1,234.57"},  {-0.4, "N0", "0"},              {7, "D3", "007"},
        {2.25, "F1", "2.3"},            {0.125, "F2", "0.13"},          {3, "F1", "3.0"},
        {0.5, "P0", "50 %"},            {255, "X", "FF"},               {255, "x4", "00ff"},
        {2.25, "0.#", "2.3"},           {2.0, "0.#", "2"},              {1.95, "0.#", "2"},
        {0.04, "0.#", "0"},             {-0.04, "0.#", "0"},            {12.345, "0.##", "12.35"},
        {1.005, "0.##", "1.01"},        {0.1f, "0.##", "0.1"},          {1234567, "#,0", "1,234,567"},
        {5, "00", "05"},                {-3.5, "0.#", "-3.5"},          {0.5, "0%", "50%"},
        {0.1, "", "0.1"},               {0.1f, "", "0.1"},              {1e20, "", "1E+20"},
        {18446744073709551615ull, "N0", "18,446,744,073,709,551,615"},
        {-9223372036854775807LL - 1, "", "-9223372036854775808"},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatValue(c.value, c.format), c.expected) << c.format;
    EXPECT_EQ(FormatGrouped(1000), "1,000");
}

TEST(Format, DatesGeneralInLocalTimeAndUniversalInUtc) {
    const char* old = std::getenv("TZ");
    // Copied before setenv, which may invalidate the text that old points to. Afterwards old just
    // tells whether the variable was set.
    const std::string saved = old ? old : "";
    // POSIX counts offsets westward, so -9 means nine hours ahead of UTC: 22:13 on the 14th
    // becomes 07:13 on the 15th.
    setenv("TZ", "JST-9", 1);
    tzset();
    const DateTime moment{1700000000.25};  // 2023-11-14 22:13:20 UTC
    EXPECT_EQ(FormatValue(moment, "g"), "11/15/2023 07:13");
    EXPECT_EQ(FormatValue(moment, "u"), "2023-11-14 22:13:20Z");
    EXPECT_EQ(Format("{0:yyyy-MM-dd HH:mm:ss.fff}", moment), "2023-11-15 07:13:20.250");
    EXPECT_EQ(FormatDateShort(0), "01/01/1970 09:00");
    EXPECT_EQ(FormatValue(moment, "MMM d · h:mm tt"), "Nov 15 · 7:13 AM");
    EXPECT_EQ(FormatValue(moment, "dddd, MMMM d"), "Wednesday, November 15");
    EXPECT_EQ(FormatValue(moment, "ddd dd/MM"), "Wed 15/11");
    if (old) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    // The C library caches the zone, so it must be told to read the restored variable.
    tzset();
}

TEST(Random, TheGlobalStreamIsReseedableWithClosedFloatAndHalfOpenIntRanges) {
    Random::InitState(42);
    std::vector<float> first;
    for (int i = 0; i < 5; ++i) first.push_back(Random::Range(-1.0f, 1.0f));
    Random::InitState(42);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(Random::Range(-1.0f, 1.0f), first[static_cast<std::size_t>(i)]);

    std::set<int> drawn;
    for (int i = 0; i < 2000; ++i) {
        const int value = Random::Range(3, 7);
        ASSERT_GE(value, 3);
        ASSERT_LT(value, 7);
        drawn.insert(value);
        // Reversed float bounds are accepted and still give a value between the two.
        const float f = Random::Range(2.0f, 1.0f);
        ASSERT_GE(f, 1.0f);
        ASSERT_LE(f, 2.0f);
        const float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
    // The upper integer bound is excluded, leaving 3, 4, 5 and 6. With 2000 draws from a fixed
    // seed, each turns up.
    EXPECT_EQ(drawn.size(), 4u);
    EXPECT_EQ(Random::Range(5, 5), 5);
    // An empty or reversed integer range returns its first bound.
    EXPECT_EQ(Random::Range(5, 1), 5);
}

TEST(Random, TheSubtractiveGeneratorRepeatsPerSeedAndStaysInRange) {
    SubtractiveRandom a(1234), b(1234), c(1235);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const int x = a.Next(10, 20);
        EXPECT_EQ(x, b.Next(10, 20));
        ASSERT_GE(x, 10);
        ASSERT_LT(x, 20);
        // Once a difference is found, the short circuit stops drawing from the third generator.
        differs = differs || c.Next(10, 20) != x;
        const double d = a.NextDouble();
        EXPECT_EQ(d, b.NextDouble());
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(SubtractiveRandom(-7).Next(), SubtractiveRandom(7).Next());
    // The lowest int has no positive counterpart in an int, so taking the magnitude of the seed,
    // as the line above expects for -7, needs a special case here.
    SubtractiveRandom extreme(-2147483647 - 1);
    EXPECT_GE(extreme.Next(), 0);
}

}  // namespace
}  // namespace base
