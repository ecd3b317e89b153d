/*
 * Checks that keys are played by their position on the keyboard in both languages. Each of the 105
 * keys of an ISO keyboard, given by X keycode, must map to a virtual key and then to a HID usage,
 * and that usage, looked up in the kernel's HID keyboard table, must give back the key's own evdev
 * code. The same holds for the virtual key a macro file keeps and for the ISO <> key, which has a
 * virtual key and usage of its own. The last test takes the whole way: a recording made through
 * MacroEditor, saved to a group file and read back.
 */
#include "core/macros/keycode_virtual_keys.h"

#include <gtest/gtest.h>

#include "../settings/temp_folder.h"
#include "core/macros/key_translation.h"
#include "core/macros/macro_editor.h"
#include "core/macros/macro_file.h"
#include "core/settings/ini_file.h"
#include "kernel_hid_keyboard.h"

namespace vel {
namespace {

// Language numbers as the macro functions take them; the two loops below run every check in each.
constexpr int kEnglish = 1;
constexpr int kTurkish = 0;
// X keycodes are evdev codes plus 8, so Return at keycode 36 is evdev 28, the value
// kKernelKeyEnter holds.
constexpr std::uint32_t kEvdevOffset = 8;
constexpr std::uint8_t kKernelKeyEnter = 28;
// Keycode 104, the KP_Enter entry of the table below.
constexpr std::uint32_t kKeypadEnterKeycode = 96 + kEvdevOffset;

struct Key {
    std::uint32_t keycode; // X keycode: evdev code + 8
    const char* name;
};

// The 105 keys of an ISO keyboard, by X keycode.
constexpr Key kIsoKeyboard[] = {
    {9, "Escape"},       {67, "F1"},          {68, "F2"},
    {69, "F3"},          {70, "F4"},          {71, "F5"},
    {72, "F6"},          {73, "F7"},          {74, "F8"},
    {75, "F9"},          {76, "F10"},         {95, "F11"},
    {96, "F12"},         {107, "Print"},      {78, "Scroll"},
    {127, "Pause"},      {49, "grave"},       {10, "1"},
    {11, "2"},           {12, "3"},           {13, "4"},
    {14, "5"},           {15, "6"},           {16, "7"},
    {17, "8"},           {18, "9"},           {19, "0"},
    {20, "minus"},       {21, "equal"},       {22, "BackSpace"},
    {23, "Tab"},         {24, "Q"},           {25, "W"},
    {26, "E"},           {27, "R"},           {28, "T"},
    {29, "Y"},           {30, "U"},           {31, "I"},
    {32, "O"},           {33, "P"},           {34, "["},
    {35, "]"},           {36, "Return"},      {66, "Caps"},
    {38, "A"},           {39, "S"},           {40, "D"},
    {41, "F"},           {42, "G"},           {43, "H"},
    {44, "J"},           {45, "K"},           {46, "L"},
    {47, "semicolon"},   {48, "apostrophe"},  {51, "backslash / ISO #"},
    {50, "Shift_L"},     {94, "ISO <>"},      {52, "Z"},
    {53, "X"},           {54, "C"},           {55, "V"},
    {56, "B"},           {57, "N"},           {58, "M"},
    {59, "comma"},       {60, "period"},      {61, "slash"},
    {62, "Shift_R"},     {37, "Control_L"},   {133, "Super_L"},
    {64, "Alt_L"},       {65, "space"},       {108, "AltGr"},
    {134, "Super_R"},    {135, "Menu"},       {105, "Control_R"},
    {118, "Insert"},     {110, "Home"},       {112, "Prior"},
    {119, "Delete"},     {115, "End"},        {117, "Next"},
    {111, "Up"},         {113, "Left"},       {116, "Down"},
    {114, "Right"},      {77, "Num_Lock"},    {106, "KP_Divide"},
    {63, "KP_Multiply"}, {82, "KP_Subtract"}, {79, "KP_7"},
    {80, "KP_8"},        {81, "KP_9"},        {86, "KP_Add"},
    {83, "KP_4"},        {84, "KP_5"},        {85, "KP_6"},
    {87, "KP_1"},        {88, "KP_2"},        {89, "KP_3"},
    {104, "KP_Enter"},   {90, "KP_0"},        {91, "KP_Decimal"},
};
// Keeps the table at the full 105 keys, so an entry dropped or added breaks the build.
static_assert(std::size(kIsoKeyboard) == 105);

// The key code the desktop gets when the mouse sends usage.
std::uint8_t kernelKeyOf(std::uint8_t usage) {
    return test::kKernelHidKeyboard[usage];
}

// The kernel's key code of the recorded key, or Enter for keypad Enter (one virtual key
// serves both Enter keys).
std::uint32_t expectedKernelKey(std::uint32_t keycode) {
    // Trace: Return, keycode 36, gives 28, and KP_Enter, keycode 104, also gives 28 rather than
    // 96, because both Enter keys share one virtual key.
    return keycode == kKeypadEnterKeycode ? kKernelKeyEnter : keycode - kEvdevOffset;
}

// For every language and key: a virtual key must exist, usageFromKeycode must agree with the two
// steps through the virtual key, the usage must reach the desktop as the key's own evdev code, and
// the virtual key the usage reads back as must give that same usage.
TEST(KeysByPosition, EveryKeyOfAnIsoKeyboardPlaysAsItselfInBothLanguages) {
    for (const int language : {kEnglish, kTurkish}) {
        for (const Key& key : kIsoKeyboard) {
            SCOPED_TRACE(testing::Message() << key.name << " language " << language);
            const std::uint8_t virtualKey = virtualKeyFromKeycode(key.keycode, language);
            ASSERT_NE(virtualKey, 0);
            const std::uint8_t usage = virtualKeyToHid(virtualKey, language);
            EXPECT_EQ(usageFromKeycode(key.keycode, language), usage);
            EXPECT_EQ(kernelKeyOf(usage), expectedKernelKey(key.keycode));
            // A macro file keeps the virtual key: read back, it is the same usage.
            EXPECT_EQ(virtualKeyToHid(hidToVirtualKey(usage, language), language), usage);
        }
    }
}

TEST(KeysByPosition, IsoKeyHasItsOwnVirtualKeyAndUsage) {
    // Keycode 94 is the table's ISO <> entry; its virtual key and usage are the same in both
    // languages and in both directions.
    constexpr std::uint32_t kIsoKeycode = 94;
    constexpr std::uint8_t kVkOem102 = 0xE2;
    constexpr std::uint8_t kUsageNonUsBackslash = 0x64;
    for (const int language : {kEnglish, kTurkish}) {
        SCOPED_TRACE(language);
        EXPECT_EQ(virtualKeyFromKeycode(kIsoKeycode, language), kVkOem102);
        EXPECT_EQ(virtualKeyToHid(kVkOem102, language), kUsageNonUsBackslash);
        EXPECT_EQ(hidToVirtualKey(kUsageNonUsBackslash, language), kVkOem102);
    }
}

// The whole way: keys recorded through the editor, saved to the group file, read back as a
// button's macro would be, in the language the recording was made in.
TEST(KeysByPosition, RecordedKeyboardReadsBackFromTheGroupFile) {
    for (const int language : {kEnglish, kTurkish}) {
        SCOPED_TRACE(language);
        // A fresh data folder for each language: a group list with the single group Keys, and its
        // file holding one empty macro, All, for the recording to go into.
        TempFolder root;
        const auto macros = root.path() / "macro";
        std::filesystem::create_directories(macros);
        IniFile list(macros / "macroGrp.ini");
        list.writeInt(kGroupCountSection, kGroupCountKey, 1);
        list.writeString(kGroupNameSection, u"0", u"Keys");
        const MacroRecord empty[] = {MacroRecord::make(u"All", MacroMode::Once, 1, {})};
        ASSERT_TRUE(writeMacroFile(macros / "Keys.dat", empty, language));

        std::uint32_t now = 0;
        // The clock returns the local now, so every key event gets a known time; it advances by 10
        // before each key.
        MacroEditor editor(macros, root.path() / "reset", language, [&now] { return now; });
        editor.loadAtStartup();
        // Selecting row 0 expands Keys, so row 1 is its macro All, which then receives the
        // recording.
        editor.macroPageEntered();
        editor.groupRowSelected(0);
        editor.groupRowSelected(1);
        // The first click starts recording; the second, after the loop, stops it and saves the
        // macro to Keys.dat.
        ASSERT_TRUE(editor.recordClicked());
        for (const Key& key : kIsoKeyboard) {
            now += 10;
            // Each key is pressed and then released, so key k becomes steps 2k and 2k+1.
            editor.recordKeyEvent(key.keycode, true, false);
            editor.recordKeyEvent(key.keycode, false, false);
        }
        editor.recordClicked();

        const MacroRecord saved = readMacro(macros / "Keys.dat", 0, language);
        // 210 steps, two for each of the 105 keys.
        ASSERT_EQ(saved.stepCount(), 2 * std::size(kIsoKeyboard));
        for (std::size_t k = 0; k < std::size(kIsoKeyboard); ++k) {
            SCOPED_TRACE(kIsoKeyboard[k].name);
            for (const std::size_t step : {2 * k, 2 * k + 1}) {
                // Both steps of a key carry the same usage, and that usage must reach the desktop
                // as the key's evdev code.
                EXPECT_EQ(kernelKeyOf(saved.key(step)), expectedKernelKey(kIsoKeyboard[k].keycode));
            }
            EXPECT_EQ(saved.action(2 * k), StepAction::Press);
            EXPECT_EQ(saved.action(2 * k + 1), StepAction::Release);
        }
    }
}

} // namespace
} // namespace vel
