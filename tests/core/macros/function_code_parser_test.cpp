#include "core/macros/function_code_parser.h"

#include <gtest/gtest.h>

#include <array>

namespace vel {
namespace {

TEST(FunctionCodeParser, ReadsCodesNamesOfBothLanguagesAndMacros) {
    std::array<FunctionNames, 2> names;
    names[0].setFunctionName(1, u"Left Click");
    names[0].setFunctionName(29, u"Play/Pause");
    names[1].setFunctionName(1, u"SOL TIK");
    names[1].setFunctionName(39, u"HESAP MAKİNESİ");
    MacroGroups groups;
    groups.groupCount = 2;
    groups.groupNames[0] = u"Office";
    groups.groupNames[1] = u"12";
    groups.groupMacroCounts = {3, 1};
    groups.macroNames[0][0] = u"Copy";
    groups.macroNames[0][1] = u"Paste";
    groups.macroNames[0][2] = u"a/b";
    groups.macroNames[1][0] = u"Ünlü";
    const FunctionCodeParser parser(names, groups);

    struct Case {
        const char* text;
        std::optional<std::int32_t> code;
    };
    const Case cases[] = {
        {"0", 0},
        {"255", 255},
        {"256", 256},
        {"258", 258},
        {"259", std::nullopt}, // the group has three macros
        {"512", 512},          // group 2, macro 0
        {"768", std::nullopt}, // there is no group 3
        {"-1", std::nullopt},
        {"Left Click", 1},
        {"left click", 1},
        {"SOL TIK", 1},
        {"HESAP MAKİNESİ", 39},
        {"Play/Pause", 29},
        {"Right Click", std::nullopt},
        {"", std::nullopt},
        {"macro:Office/Paste", 257},
        {"macro:office/copy", 256},
        {"macro:Office/a/b", 258}, // a slash inside the macro name
        {"macro:0/1", 257},        // indices as the macro lists number them
        {"macro:12/Ünlü", 512},    // a group named by digits is found by its name
        {"macro:1/0", 512},
        {"macro:Office/Cut", std::nullopt},
        {"macro:Office/3", std::nullopt},
        {"macro:Other/Copy", std::nullopt},
        {"macro:Office", std::nullopt},
        {"macro:", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parser.parse(c.text), c.code);
    }
}

} // namespace
} // namespace vel
