#include "engine/text/Unicode.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(Unicode, DecodingReplacesEachBadByteAndKeepsOffsets) {
    const auto chars = DecodeUtf8("a\xc3\xa9\xff\xe2\x82z\xf0\x9f\x98\x80");
    ASSERT_EQ(chars.size(), 7u);
    EXPECT_EQ(chars[1].code, U'é');
    EXPECT_EQ(chars[2].code, 0xfffdu);  // a stray byte
    EXPECT_EQ(chars[3].code, 0xfffdu);  // a sequence cut short: one replacement a byte, as all text helpers do
    EXPECT_EQ(chars[3].offset, 4u);
    EXPECT_EQ(chars[4].code, 0xfffdu);
    EXPECT_EQ(chars[5].code, U'z');
    EXPECT_EQ(chars[6].code, 0x1f600u);
    EXPECT_EQ(chars[6].length, 4);
    EXPECT_EQ(DecodeUtf8("\xed\xa0\x80")[0].code, 0xfffdu);  // an encoded surrogate
    EXPECT_EQ(DecodeUtf8("\xc0\xaf")[0].code, 0xfffdu);      // an overlong form
}

TEST(Unicode, GraphemeClustersKeepMarksSequencesFlagsAndJamoTogether) {
    struct Case {
        const char* text;
        std::vector<std::size_t> boundaries;
    };
    const Case cases[] = {
        {"", {0}},
        {"ab", {0, 1, 2}},
        {"e\xcc\x81x", {0, 3, 4}},                                        // e + combining acute
        {"\r\nx", {0, 2, 3}},                                             // CR LF is one
        {"\xf0\x9f\x87\xaf\xf0\x9f\x87\xb5\xf0\x9f\x87\xab\xf0\x9f\x87\xb7", {0, 8, 16}},  // two flags
        {"\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x91\xa7", {0, 11}},        // woman ZWJ girl
        {"\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd", {0, 8}},                     // thumbs up, skin tone
        {"\xe1\x84\x80\xe1\x85\xa1\xe1\x86\xa8", {0, 9}},                 // jamo L V T
        {"\xd8\xa8\xd9\x8e\xd8\xa7", {0, 4, 6}},                          // Arabic letter with fatha
    };
    for (const Case& c : cases) EXPECT_EQ(GraphemeBoundaries(c.text), c.boundaries) << c.text;
}

}  // namespace
}  // namespace engine
