/*
 * Checks the text helpers with table-driven cases: parseWtoi reads leading spaces, one sign and
 * digits, stops at the first other character and clamps to the int32 range; UTF-8 round-trips, and
 * broken sequences become U+FFFD.
 */
#include "core/settings/text.h"

#include <gtest/gtest.h>

namespace vel {
namespace {

TEST(ParseWtoi, FollowsTheCRule) {
    struct Case {
        std::u16string text;
        std::int32_t expected;
    };
    // 99999999999 is past 2147483647, so the result saturates at the bound instead of wrapping.
    const Case cases[] = {
        {u"", 0},
        {u"abc", 0},
        {u"3abc", 3},
        {u"  42", 42},
        {u"-7", -7},
        {u"+8", 8},
        {u"- 8", 0},
        {u"2147483647", 2147483647},
        {u"99999999999", 2147483647},
        {u"-99999999999", -2147483647 - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(utf16ToUtf8(c.text));
        EXPECT_EQ(parseWtoi(c.text), c.expected);
    }
}

TEST(Utf8, RoundTripsAndReplacesBrokenSequences) {
    const std::u16string turkish = u"SÜRÜCÜDEN ÇIK 加载ini错误！ \U0001F600";
    EXPECT_EQ(utf8ToUtf16(utf16ToUtf8(turkish)), turkish);
    EXPECT_EQ(utf8ToUtf16("a\xC3"), u"a\uFFFD");
    EXPECT_EQ(utf8ToUtf16("\xFF"
                          "b"),
              u"\uFFFDb");
    // An overlong two-byte form is refused, and each of its bytes yields its own replacement.
    EXPECT_EQ(utf8ToUtf16("\xC0\x80"), u"\uFFFD\uFFFD");
    // The result is written into room for one unit per byte: the ends of that room.
    EXPECT_EQ(utf8ToUtf16(""), u"");
    EXPECT_EQ(utf8ToUtf16("\xF0\x9F\x98\x80\xF0\x9F\x98\x80"), u"\U0001F600\U0001F600");
    // A four-byte sequence cut short gives one replacement, not one per byte.
    EXPECT_EQ(utf8ToUtf16("\xF0\x9F\x98"), u"\uFFFD");
    // Two invalid bytes give two units, filling the room exactly.
    EXPECT_EQ(utf8ToUtf16("\xFF\xFE"), u"\uFFFD\uFFFD");
}

TEST(EqualsIgnoreCase, FoldsAsciiOnly) {
    EXPECT_TRUE(equalsIgnoreCase(u"CurConfig", u"CURCONFIG"));
    EXPECT_FALSE(equalsIgnoreCase(u"Config1", u"Config10"));
}

} // namespace
} // namespace vel
