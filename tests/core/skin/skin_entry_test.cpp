/*
 * Checks that splitSkinValue cuts a UTF-16 skin value at commas into exactly seven fields. Text
 * after the sixth comma, further commas included, stays whole in the seventh field. Fields the
 * value lacks come back empty. The cases expect tooManyCommas only for a value with more than six
 * commas.
 */
#include "core/skin/skin_entry.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace vel {
namespace {

// One input value, the seven fields it should give and whether surplus commas are expected.
struct SplitCase {
    const char16_t* value;
    std::array<const char16_t*, 7> fields;
    bool tooManyCommas;
};

TEST(SkinEntry, SplitsValuesIntoSevenFields) {
    const SplitCase cases[] = {
        {u"Name,20,30,100,40,Caption,",
         {u"Name", u"20", u"30", u"100", u"40", u"Caption", u""},
         false},
        {u"Name,20,30,100,40,Caption,extra,more",
         {u"Name", u"20", u"30", u"100", u"40", u"Caption", u"extra,more"},
         true},
        {u"Some name", {u"Some name", u"", u"", u"", u"", u"", u""}, false},
        {u"", {u"", u"", u"", u"", u"", u"", u""}, false},
        // Fewer commas: the fields after the last one are empty, never read past the value.
        {u"Name,7,8", {u"Name", u"7", u"8", u"", u"", u"", u""}, false},
        {u",,,,,,", {u"", u"", u"", u"", u"", u"", u""}, false},
        {u"a,b,c,d,e,f,", {u"a", u"b", u"c", u"d", u"e", u"f", u""}, false},
        {u"a,b,c,d,e,", {u"a", u"b", u"c", u"d", u"e", u"", u""}, false},
    };
    for (const auto& c : cases) {
        // Each UTF-16 unit is narrowed to a char, which keeps these ASCII values readable in the
        // failure trace.
        SCOPED_TRACE(std::string(c.value, c.value + std::char_traits<char16_t>::length(c.value)));
        const SkinEntryFields f = splitSkinValue(c.value);
        for (std::size_t k = 0; k < 7; ++k) {
            EXPECT_EQ(f.fields[k], std::u16string(c.fields[k])) << "field " << k;
        }
        // Six commas, as in ",,,,,," or "a,b,c,d,e,f,", are not yet too many.
        EXPECT_EQ(f.tooManyCommas, c.tooManyCommas);
    }
}

} // namespace
} // namespace vel
