/*
 * Turns a key code into the name shown for it. Letters, digits and the numbered F and keypad
 * blocks are computed from the HID usage. The three mouse-button codes get a fixed name in one of
 * two languages. Every other code is looked up in a table that holds one name per keyboard layout,
 * and falls back to NON-AVAILABLE when it is not there.
 */
#include "core/settings/key_names.h"

#include <array>
#include <string_view>

namespace vel {

namespace {

// Shown both for codes that no branch knows and for table keys that one layout lacks, so the two
// cases read the same.
constexpr std::u16string_view kNotAvailable = u"NON-AVAILABLE";

// HID keyboard usages of the letters, digits and function-key blocks.
constexpr std::uint8_t kUsageA = 4;
constexpr std::uint8_t kUsageZ = 29;
constexpr std::uint8_t kUsage1 = 30;
constexpr std::uint8_t kUsage9 = 38;
constexpr std::uint8_t kUsageF1 = 58;
constexpr std::uint8_t kUsageF12 = 69;
constexpr std::uint8_t kUsageNumpad1 = 89;
constexpr std::uint8_t kUsageNumpad9 = 97;
constexpr std::uint8_t kUsageF13 = 104;
constexpr std::uint8_t kUsageF24 = 115;
// Mouse buttons in macro steps.
constexpr std::uint8_t kLeftButton = 240;
constexpr std::uint8_t kRightButton = 241;
constexpr std::uint8_t kMiddleButton = 242;

// One table key: first is the name for a non-zero language, and second is the one for language 0.
struct Row {
    std::uint8_t usage;
    std::u16string_view first;
    std::u16string_view second;
};

// The rows where the two layouts differ or that are no numbered block.
constexpr std::array<Row, 55> kRows{{
    {39, u"0", u"0"},
    {40, u"RETURN", u"RETURN"},
    {41, u"ESCAPE", u"ESCAPE"},
    {42, u"BACK", u"BACK"},
    {43, u"TAB", u"TAB"},
    {44, u"SPACE", u"SPACE"},
    {45, u"-", u"-"},
    {46, u"+", u"+"},
    {47, u"[{", u"ğ"},
    {48, u"]}", u"ü"},
    {49, u"\\|", kNotAvailable},
    {50, u"`~", u","},
    {51, u";:", u"ş"},
    {52, u" ' ", u"i"},
    {53, kNotAvailable, u"`"},
    {54, u",", u"ö"},
    {55, u".", u"ç"},
    {56, u"/?", u"."},
    {57, u"CAPITAL", u"CAPITAL"},
    {70, u"SNAPSHOT", u"SNAPSHOT"},
    {71, u"SCROLL", u"SCROLL"},
    {72, u"PAUSE", u"PAUSE"},
    {73, u"INSERT", u"INSERT"},
    {74, u"HOME", u"HOME"},
    {75, u"PRIOR", u"PRIOR"},
    {76, u"DELETE", u"DELETE"},
    {77, u"END", u"END"},
    {78, u"NEXT", u"NEXT"},
    {79, u"RIGHT", u"RIGHT"},
    {80, u"LEFT", u"LEFT"},
    {81, u"DOWN", u"DOWN"},
    {82, u"UP", u"UP"},
    {83, u"NUMLOCK", u"NUMLOCK"},
    {84, u"DIVIDE", u"DIVIDE"},
    {85, u"MULTIPLY", u"MULTIPLY"},
    {86, u"SUBTRACT", u"SUBTRACT"},
    {87, u"ADD", u"ADD"},
    {98, u"NUMPAD0", u"NUMPAD0"},
    {99, u"DECIMAL", u"DECIMAL"},
    // The ISO key left of Z, named after its virtual key like the keys around it.
    {100, u"OEM_102", u"OEM_102"},
    {101, u"APPS", u"APPS"},
    {116, u"EXECUTE", u"EXECUTE"},
    {117, u"HELP", u"HELP"},
    {118, u"MENU", u"MENU"},
    {119, u"SELECT", u"SELECT"},
    {156, u"CLEAR", u"CLEAR"},
    {159, u"SEPARATOR", u"SEPARATOR"},
    {224, u"LCONTROL", u"LCONTROL"},
    {225, u"LSHIFT", u"LSHIFT"},
    {226, u"LMENU", u"LMENU"},
    {227, u"LWIN", u"LWIN"},
    {228, u"RCONTROL", u"RCONTROL"},
    {229, u"RSHIFT", u"RSHIFT"},
    {230, u"RMENU", u"RMENU"},
    {231, u"RWIN", u"RWIN"},
}};

// The prefix plus the number in one or two decimal digits, which covers the 1-24 passed here: 12
// gives the prefix followed by '1' and '2'.
std::u16string numberedName(std::u16string_view prefix, int number) {
    std::u16string name(prefix);
    if (number >= 10) {
        name.push_back(static_cast<char16_t>(u'0' + number / 10));
    }
    name.push_back(static_cast<char16_t>(u'0' + number % 10));
    return name;
}

} // namespace

std::u16string keyName(std::uint8_t usage, int language) {
    if (usage >= kUsageA && usage <= kUsageZ) {
        // Usage 4 plus 61 is 65, 'A'; usage 29 gives 90, 'Z'.
        return std::u16string(1, static_cast<char16_t>(usage + 61));
    }
    if (usage >= kUsage1 && usage <= kUsage9) {
        // Usage 30 is '1' and 38 is '9'; usage 39, the 0 key, comes from the table.
        return std::u16string(1, static_cast<char16_t>(u'0' + (usage - 29)));
    }
    if (usage >= kUsageF1 && usage <= kUsageF12) {
        return numberedName(u"F", usage - kUsageF1 + 1);
    }
    if (usage >= kUsageF13 && usage <= kUsageF24) {
        // F13 starts a second block: usage 104 gives F13 and 115 gives F24.
        return numberedName(u"F", usage - kUsageF13 + 13);
    }
    if (usage >= kUsageNumpad1 && usage <= kUsageNumpad9) {
        return numberedName(u"NUMPAD", usage - kUsageNumpad1 + 1);
    }
    // Any other non-zero language, such as 2, gets the table's first names but the non-English
    // names of the mouse buttons.
    const bool englishButtons = language == 1;
    switch (usage) {
    case kLeftButton:
        return englishButtons ? u"L-KEY" : u"SOL DÜĞME/TUŞ";
    case kRightButton:
        return englishButtons ? u"R-KEY" : u"SAĞ DÜĞME/TUŞ";
    case kMiddleButton:
        return englishButtons ? u"M-KEY" : u"ORTA DÜĞME";
    default:
        break;
    }
    // A linear search over 55 rows, reached only after the ranges and mouse codes above have
    // missed.
    for (const auto& row : kRows) {
        if (row.usage == usage) {
            return std::u16string(language != 0 ? row.first : row.second);
        }
    }
    return std::u16string(kNotAvailable);
}

} // namespace vel
