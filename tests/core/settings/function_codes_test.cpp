/*
 * Table tests for the settings code's pure lookups: translation of function codes to device codes,
 * DPI and report-rate checks, media usages, built-in macro slots, packing of macro references,
 * function names, key names by language, and message texts. Nothing here touches files or shared
 * state; each table case runs under SCOPED_TRACE so a failure names its input.
 */
#include "core/settings/function_codes.h"
#include "core/settings/function_names.h"
#include "core/settings/key_names.h"
#include "core/settings/messages.h"
#include "core/settings/text.h"

#include <gtest/gtest.h>

namespace vel {
namespace {

TEST(FunctionCodes, DeviceCodeTranslation) {
    struct Case {
        std::int32_t code;
        std::uint8_t device;
    };
    // Codes 1 to 6 pass through, 11 to 17 drop by 4 (11 gives 7, 17 gives 13), and every other
    // code here, including -1 and macro references such as 7709, gives 0.
    const Case cases[] = {{0, 0},  {1, 1},   {5, 5},   {6, 6},   {7, 0},    {10, 0},
                          {11, 7}, {14, 10}, {15, 11}, {16, 12}, {17, 13},  {18, 0},
                          {21, 0}, {39, 0},  {255, 0}, {256, 0}, {7709, 0}, {-1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(deviceFunctionCode(c.code), c.device);
    }
    // Sweeping -1 to 299 shows that no codes but 6, 15 and 16 count as DPI and no code but 14
    // counts as report rate.
    for (std::int32_t code = -1; code < 300; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(isDpiFunction(code), code == 6 || code == 15 || code == 16);
        EXPECT_EQ(isReportRateFunction(code), code == 14);
    }
}

TEST(FunctionCodes, MediaUsagesBuiltinSlotsAndMacroReferences) {
    const std::pair<std::int32_t, std::uint16_t> media[] = {
        {20, 0},      {21, 0x0223}, {22, 0x0183}, {23, 0x018A}, {24, 0x00E9}, {25, 0x00EA},
        {26, 0x00B6}, {27, 0x00B5}, {28, 0x00E2}, {29, 0x00CD}, {30, 0x0192}, {31, 0}};
    // Codes 21 to 30 have usages; the neighbours 20 and 31 give 0.
    for (const auto& [code, usage] : media) {
        SCOPED_TRACE(code);
        EXPECT_EQ(mediaUsage(code), usage);
    }
    // Slots run from 0 for code 31 to 7 for code 38, that is code minus 31, with -1 outside that
    // range.
    EXPECT_EQ(builtinMacroSlot(30), -1);
    EXPECT_EQ(builtinMacroSlot(31), 0);
    EXPECT_EQ(builtinMacroSlot(38), 7);
    EXPECT_EQ(builtinMacroSlot(39), -1);

    // A reference is group times 256 plus index: 1*256+2 = 258 and 30*256+29 = 7709; 256 is the
    // smallest reference, and the two getters undo the packing.
    EXPECT_EQ(macroReference(1, 2), 258);
    EXPECT_EQ(macroReference(30, 29), 7709);
    EXPECT_TRUE(isMacroReference(256));
    EXPECT_FALSE(isMacroReference(255));
    EXPECT_EQ(macroGroupNumber(7709), 30);
    EXPECT_EQ(macroIndexInGroup(7709), 29);
}

TEST(FunctionNames, FixedNamesAndMacroNames) {
    FunctionNames names;
    names.setFunctionName(1, u"Left Button");
    names.setFunctionName(54, u"Last");
    // Codes 55 and 0 are out of range, so these names are dropped, as the empty results below
    // show.
    names.setFunctionName(55, u"ignored");
    names.setFunctionName(0, u"ignored");
    // Echoes the group and macro it is given, so each case shows which pair the name lookup
    // passed.
    const MacroNameLookup macros = [](int group, int macro) {
        return asciiToUtf16("g" + std::to_string(group) + "m" + std::to_string(macro));
    };
    struct Case {
        std::int32_t code;
        std::u16string name;
    };
    // The lookup gets the group minus one: 256 is group 1, index 0 and gives g0m0, while 7709 is
    // group 30, index 29 and gives g29m29. 7710 has index 30 and 31*256 has group 31, and both
    // give empty names.
    const Case cases[] = {
        {0, u""},       {-5, u""},         {1, u"Left Button"}, {2, u""},
        {54, u"Last"},  {55, u""},         {255, u""},          {256, u"g0m0"},
        {258, u"g0m2"}, {7709, u"g29m29"}, {7710, u""},         {31 * 256, u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(names.functionName(c.code, macros), c.name);
    }
    // With no lookup, a macro reference has no name.
    EXPECT_EQ(names.functionName(256, nullptr), u"");
    names.clear();
    EXPECT_EQ(names.entry(1), u"");
}

TEST(KeyNames, BothTablesCharacterForCharacter) {
    struct Case {
        int usage;
        std::u16string first;
        std::u16string second;
    };
    // Language 1 takes the first column and language 0 the second; gaps in the usage range read
    // NON-AVAILABLE.
    const Case cases[] = {
        {0, u"NON-AVAILABLE", u"NON-AVAILABLE"},
        {3, u"NON-AVAILABLE", u"NON-AVAILABLE"},
        {4, u"A", u"A"},
        {29, u"Z", u"Z"},
        {30, u"1", u"1"},
        {38, u"9", u"9"},
        {39, u"0", u"0"},
        {40, u"RETURN", u"RETURN"},
        {42, u"BACK", u"BACK"},
        {44, u"SPACE", u"SPACE"},
        {46, u"+", u"+"},
        {47, u"[{", u"ğ"},
        {48, u"]}", u"ü"},
        {49, u"\\|", u"NON-AVAILABLE"},
        {50, u"`~", u","},
        {51, u";:", u"ş"},
        {52, u" ' ", u"i"},
        {53, u"NON-AVAILABLE", u"\u0060"},
        {54, u",", u"ö"},
        {55, u".", u"ç"},
        {56, u"/?", u"."},
        {57, u"CAPITAL", u"CAPITAL"},
        {58, u"F1", u"F1"},
        {69, u"F12", u"F12"},
        {70, u"SNAPSHOT", u"SNAPSHOT"},
        {75, u"PRIOR", u"PRIOR"},
        {78, u"NEXT", u"NEXT"},
        {87, u"ADD", u"ADD"},
        {88, u"NON-AVAILABLE", u"NON-AVAILABLE"},
        {89, u"NUMPAD1", u"NUMPAD1"},
        {97, u"NUMPAD9", u"NUMPAD9"},
        {98, u"NUMPAD0", u"NUMPAD0"},
        {99, u"DECIMAL", u"DECIMAL"},
        {100, u"OEM_102", u"OEM_102"},
        {101, u"APPS", u"APPS"},
        {104, u"F13", u"F13"},
        {115, u"F24", u"F24"},
        {119, u"SELECT", u"SELECT"},
        {120, u"NON-AVAILABLE", u"NON-AVAILABLE"},
        {156, u"CLEAR", u"CLEAR"},
        {159, u"SEPARATOR", u"SEPARATOR"},
        {224, u"LCONTROL", u"LCONTROL"},
        {231, u"RWIN", u"RWIN"},
        {232, u"NON-AVAILABLE", u"NON-AVAILABLE"},
        {240, u"L-KEY", u"SOL DÜĞME/TUŞ"},
        {241, u"R-KEY", u"SAĞ DÜĞME/TUŞ"},
        {242, u"M-KEY", u"ORTA DÜĞME"},
        {243, u"NON-AVAILABLE", u"NON-AVAILABLE"},
        {255, u"NON-AVAILABLE", u"NON-AVAILABLE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.usage);
        const auto usage = static_cast<std::uint8_t>(c.usage);
        EXPECT_EQ(keyName(usage, 1), c.first);
        EXPECT_EQ(keyName(usage, 0), c.second);
    }
    // Other non-zero languages take the first table but the Turkish mouse-button names.
    EXPECT_EQ(keyName(47, 2), u"[{");
    EXPECT_EQ(keyName(240, 2), u"SOL DÜĞME/TUŞ");
}

TEST(Messages, ChosenByLanguageAndNamedMessages) {
    // Language 1 gives English and language 0 Turkish, though GroupListMissing has English text in
    // language 0 too.
    EXPECT_EQ(messageText(MessageId::ConnectMouse, 1), u"Please connect your USB Mouse : ");
    EXPECT_EQ(messageText(MessageId::ConnectMouse, 0), u"Lütfen fareyi takın : ");
    EXPECT_EQ(messageText(MessageId::RecordMode, 0), u"Kayıt\uFF01");
    EXPECT_EQ(messageText(MessageId::GroupListMissing, 0), u"Can't find the file.");
    // The name goes in quotes directly before the message, with no space between.
    EXPECT_EQ(nameMessage(MessageId::NewGroupNameInUse, u"Fps", 1), u"'Fps'Name Already In Used!");
    EXPECT_EQ(nameMessage(MessageId::MacroRenameNameInUse, u"Fps", 0), u"'Fps'Yinelenen ad!");
}

} // namespace
} // namespace vel
