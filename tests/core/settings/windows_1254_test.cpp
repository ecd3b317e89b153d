#include "core/settings/windows_1254.h"

#include <gtest/gtest.h>

namespace vel {
namespace {

TEST(Windows1254, EveryByteReadsAndWritesBack) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    const auto text = windows1254ToUtf16(all);
    ASSERT_EQ(text.size(), 256U);
    EXPECT_EQ(utf16ToWindows1254(text), all);
}

TEST(Windows1254, TurkishLettersAndTheirBytes) {
    // "Şarkı Ğ İ ğ ş ç Ö ü €"
    const std::string bytes = "\xDE"
                              "ark\xFD \xD0 \xDD \xF0 \xFE \xE7 \xD6 \xFC \x80";
    const std::u16string text = u"Şarkı Ğ İ ğ ş ç Ö ü €";
    EXPECT_EQ(windows1254ToUtf16(bytes), text);
    EXPECT_EQ(utf16ToWindows1254(text), bytes);
}

TEST(Windows1254, CharactersOutsideTheCodePageBecomeQuestionMarks) {
    // Icelandic letters whose bytes the Turkish ones took, CJK, one character beyond U+FFFF.
    EXPECT_EQ(utf16ToWindows1254(u"aÐþ中😀b"), "a????b");
}

TEST(Windows1254, Utf8Validation) {
    struct Row {
        std::string_view bytes;
        bool valid;
    };
    const Row rows[] = {
        {"", true},
        {"plain [Init]", true},
        {"\xC5\x9F"
         "ark\xC4\xB1",
         true}, // şarkı
        {"\xF0\x9F\x98\x80", true},
        {"\xDE"
         "ark\xFD",
         false},                     // the same word in the code page
        {"\xC0\xAF", false},         // overlong
        {"\xED\xA0\x80", false},     // surrogate
        {"\xF4\x90\x80\x80", false}, // above U+10FFFF
        {"\xC5", false},             // cut short
        {"\x80", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.bytes));
        EXPECT_EQ(isValidUtf8(row.bytes), row.valid);
    }
}

} // namespace
} // namespace vel
