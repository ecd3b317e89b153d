// Checks of the product data tree: every file and key the program reads is there in both
// languages, the layouts agree with each other and with the program's rules, and the shipped
// macro files decode to what their names say.
#include "core/macros/macro_codec.h"
#include "core/macros/macro_context_menus.h"
#include "core/macros/macro_file.h"
#include "core/macros/macro_groups.h"
#include "core/settings/ini_file.h"
#include "core/settings/key_names.h"
#include "core/settings/messages.h"
#include "core/settings/text.h"
#include "core/skin/skin_entry.h"
#include "core/skin/skin_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vel {
namespace {

namespace fs = std::filesystem;

// Checks the shipped data tree against the rules the program reads it by: the keys and ranges of
// config.ini, the skin INI entries in both languages and the layouts built from them, the SVG
// icons, the macro .dat files with their group folders, and the Turkish texts. Settings, skins and
// icons are read from the source tree, while macro files and group folders are read from the built
// tree. Small helpers (hasKey, readBytes, range, checkMacroFile) hand values back to the tests and
// report problems as gtest failures, so one broken file does not hide the others. No test writes
// to any file.
const fs::path kSourceTree = VEL_DATA_DIR;
const fs::path kBuiltTree = VEL_BUILT_DATA_DIR;

// Language indices passed to the skin loaders, macro codec and text functions; below, kEnglish
// goes with the INI_EN folders and kTurkish with the INI_CN folders.
constexpr int kEnglish = 1;
constexpr int kTurkish = 0;
// Longest product title allowed, in UTF-16 units.
constexpr std::size_t kTitleUnits = 34;
// Unit limit handed to readInt for the numeric keys of config.ini.
constexpr std::size_t kNumberUnits = 14;
constexpr std::size_t kProfileUnits = 4;
// Highest step count a decoded macro record may have.
constexpr std::size_t kMaxSteps = 254;

// gtest messages print std::string, so UTF-16 names are converted before they are traced.
std::string utf8(std::u16string_view text) {
    return utf16ToUtf8(text);
}

// Looks the key up among the section's key names, ignoring case, so presence is checked apart from
// whatever value readString or readInt would return for it.
bool hasKey(const IniFile& ini, std::u16string_view section, std::u16string_view key) {
    const auto keys = ini.keyNames(section);
    return std::any_of(keys.begin(), keys.end(),
                       [&](const std::u16string& k) { return equalsIgnoreCase(k, key); });
}

std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened yields an empty string, because the stream gives no characters;
    // callers then fail on their content checks.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// ---- settings file ----

class ConfigFile : public ::testing::Test {
protected:
    // gtest builds a new fixture for each test, so every test reads config.ini afresh.
    IniFile m_ini{kSourceTree / "config.ini"};
    // Number of physical buttons; it bounds the loops over the per-button keys in KEYMAP, KEY_UIFC
    // and the profile sections.
    int keyCount() const { return m_ini.readInt(u"KEYNUM", u"KeyNum", kNumberUnits); }
};

TEST_F(ConfigFile, ProductKeyMapDescribesTheButtons) {
    for (const auto* key : {u"PRODUCTNAME_EN", u"PRODUCTNAME_CN"}) {
        SCOPED_TRACE(utf8(key));
        ASSERT_TRUE(hasKey(m_ini, u"PRODUCTNAME", key));
        // Read with a limit of 100, well above kTitleUnits, so an over-long title is not cut down
        // to the limit being tested and the size check below can catch it.
        const std::u16string title = m_ini.readString(u"PRODUCTNAME", key, 100);
        EXPECT_FALSE(title.empty());
        EXPECT_LE(title.size(), kTitleUnits);
    }
    const int count = keyCount();
    ASSERT_GE(count, 1);
    ASSERT_LE(count, 9);
    std::set<int> deviceNumbers;
    int leftButtons = 0;
    // Buttons are numbered from 1 here; for n = 3 the keys are "K3_MAP" in KEYMAP and
    // "K3_INIT_VAL" in KEY_UIFC.
    for (int n = 1; n <= count; ++n) {
        SCOPED_TRACE("button " + std::to_string(n));
        const std::u16string map = u"K" + formatDecimal(n) + u"_MAP";
        const std::u16string init = u"K" + formatDecimal(n) + u"_INIT_VAL";
        ASSERT_TRUE(hasKey(m_ini, u"KEYMAP", map));
        ASSERT_TRUE(hasKey(m_ini, u"KEY_UIFC", init));
        const int number = m_ini.readInt(u"KEYMAP", map, kNumberUnits);
        EXPECT_GE(number, 1);
        EXPECT_LE(number, 15) << "the event byte is 0xF0 + the button number";
        // std::set::insert reports false in .second when the number is already there, which flags
        // a duplicate.
        EXPECT_TRUE(deviceNumbers.insert(number).second) << "two buttons share a number";
        const int code = m_ini.readInt(u"KEY_UIFC", init, kNumberUnits);
        EXPECT_GE(code, 1);
        EXPECT_LE(code, 54);
        // Code 1 is the left click, as the message in the profile test says; at least one button
        // must start with it.
        leftButtons += code == 1 ? 1 : 0;
    }
    EXPECT_GE(leftButtons, 1);
}

TEST_F(ConfigFile, ProductSettingsAndStartSection) {
    for (const auto* key : {u"VENDOR_URL", u"CALCULATOR", u"TERMINAL"}) {
        SCOPED_TRACE(utf8(key));
        EXPECT_TRUE(hasKey(m_ini, u"PRODUCT", key));
    }
    // rfind with position 0 returns 0 only when the value starts with the prefix; a missing or
    // empty URL gives npos and fails.
    EXPECT_EQ(m_ini.readString(u"PRODUCT", u"VENDOR_URL", 260).rfind(u"https://", 0), 0U);
    const int current = m_ini.readInt(u"Init", u"CurConfig", kProfileUnits);
    EXPECT_GE(current, 1);
    EXPECT_LE(current, 5);
    // VER_SEL must be one of the two language indices, 0 or 1.
    const int language = m_ini.readInt(u"Init", u"VER_SEL", kProfileUnits);
    EXPECT_TRUE(language == 0 || language == 1);
}

// Every profile the program loads (the five profiles, the snapshot and the factory sections)
// has every key and keeps its values inside the ranges the settings model uses.
TEST_F(ConfigFile, EveryProfileSectionIsCompleteAndInRange) {
    const int count = keyCount();
    // Built once by an immediately called lambda: codes 1 to 6, 11 to 17 and 21 to 40, 33 codes in
    // all. A code such as 7 or 18 fails the check below.
    const std::set<int> assignable = [] {
        std::set<int> codes{1, 2, 3, 4, 5, 6};
        for (int c = 11; c <= 17; ++c) {
            codes.insert(c);
        }
        for (int c = 21; c <= 40; ++c) {
            codes.insert(c);
        }
        return codes;
    }();
    // Eleven sections are checked. Their button keys are zero-based (K0 up to K(count-1)), unlike
    // the K1_MAP keys of KEYMAP.
    const std::vector<std::u16string> sections{
        u"Config1",   u"Config2",   u"Config3",   u"Config4",   u"Config5",     u"Config6",
        u"CfgReset2", u"CfgReset3", u"CfgReset4", u"CfgReset5", u"CfgReset_EN5"};
    for (const auto& section : sections) {
        SCOPED_TRACE(utf8(section));
        // A missing key is recorded as a non-fatal failure, but readInt's value is still returned
        // so the range checks below still run.
        auto read = [&](std::u16string_view key) {
            EXPECT_TRUE(hasKey(m_ini, section, key)) << utf8(key);
            return m_ini.readInt(section, key, kProfileUnits);
        };
        int leftButtons = 0;
        for (int i = 0; i < count; ++i) {
            const int code = read(u"K" + formatDecimal(i));
            EXPECT_TRUE(assignable.count(code)) << "K" << i << "=" << code;
            leftButtons += code == 1 ? 1 : 0;
        }
        EXPECT_GE(leftButtons, 1) << "no button keeps the left click";
        // WHEEL_STATUS and MACRO_MODE2 are only checked for presence; their values are not
        // bounded.
        read(u"WHEEL_STATUS");
        read(u"MACRO_MODE2");
        const int level = read(u"DPI_LEVEL");
        // This is an ASSERT because the level picks the DPI slot that must be switched on; a
        // failure ends the whole test, not only the current section.
        ASSERT_GE(level, 0);
        ASSERT_LE(level, 3);
        int enabled = 0;
        // Four DPI slots, 0 to 3. For example, DPI_LEVEL = 2 together with DPI_SET_EN2 = 0 fails,
        // even if the other slots are on.
        for (int j = 0; j < 4; ++j) {
            const int step = read(u"DPI_SET" + formatDecimal(j));
            EXPECT_GE(step, 0);
            EXPECT_LE(step, 17);
            const int on = read(u"DPI_SET_EN" + formatDecimal(j));
            EXPECT_TRUE(on == 0 || on == 1);
            enabled += on;
            if (j == level) {
                EXPECT_EQ(on, 1) << "the current DPI level is switched off";
            }
        }
        EXPECT_GE(enabled, 1);
        const int led = read(u"LED_STATUS");
        EXPECT_GE(led, 0);
        EXPECT_LE(led, 3);
        for (const auto* key : {u"DPI_SPEED", u"WHEEL_SPEED"}) {
            const int speed = read(key);
            EXPECT_GE(speed, 1) << utf8(key);
            EXPECT_LE(speed, 10) << utf8(key);
        }
        const int rate = read(u"USB_SPEED");
        EXPECT_GE(rate, 0);
        EXPECT_LE(rate, 3);
        const int fire = read(u"FIRE_TIME");
        EXPECT_GE(fire, 0);
        EXPECT_LE(fire, 300);
    }
}

// ---- skin definition files ----

struct SkinFileCase {
    // Each case names a skin file and, for each of its sections, the numeric keys that section
    // must hold.
    SkinFile file;
    std::vector<std::pair<std::u16string, std::vector<int>>> sections;
};

// Inclusive on both ends, so range(0, 44) gives 45 keys; it returns an empty list when first >
// last.
std::vector<int> range(int first, int last) {
    std::vector<int> keys;
    for (int k = first; k <= last; ++k) {
        keys.push_back(k);
    }
    return keys;
}

const std::vector<SkinFileCase>& skinFileCases() {
    // A function-local static is built once, on the first call, and the returned reference stays
    // valid for every later test.
    static const std::vector<SkinFileCase> cases{
        {SkinFile::Main, {{u"BUTTONPOS", range(0, 44)}, {u"FUN_STRING", range(1, 54)}}},
        {SkinFile::Lighting, {{u"BUTTONPOS", range(0, 5)}}},
        {SkinFile::Advanced, {{u"BUTTONPOS", range(0, 30)}}},
        {SkinFile::Macro,
         {{u"BUTTONPOS", range(0, 12)}, {u"EDIT", {1}}, {u"MACRODISPLAY", {1, 2}}}},
        {SkinFile::Warning, {{u"BUTTONPOS", range(0, 2)}}},
        {SkinFile::KeyCapture, {{u"BUTTONPOS", range(0, 3)}}},
    };
    return cases;
}

const fs::path kSkinFolder = kSourceTree / "skins";

TEST(SkinFiles, EveryEntryIsPresentAndWellFormedInBothLanguages) {
    for (const auto& c : skinFileCases()) {
        for (const int language : {kEnglish, kTurkish}) {
            // The path for the language comes from skinFilePath, the function the program's loader
            // uses.
            const fs::path path = skinFilePath(kSkinFolder, language, c.file);
            SCOPED_TRACE(path.string());
            ASSERT_TRUE(fs::exists(path));
            const IniFile ini(path);
            for (const auto& [section, keys] : c.sections) {
                // FUN_STRING values are plain function names; every other section holds entries of
                // seven comma-separated fields.
                const bool names = section == u"FUN_STRING";
                for (const int key : keys) {
                    SCOPED_TRACE(utf8(section) + " " + std::to_string(key));
                    ASSERT_TRUE(hasKey(ini, section, formatDecimal(key)));
                    // Read with one unit more than the maximum, so a value that is too long comes
                    // back longer than kSkinValueMaxUnits and fails the next check.
                    const std::u16string value =
                        ini.readString(section, formatDecimal(key), kSkinValueMaxUnits + 1);
                    EXPECT_LE(value.size(), kSkinValueMaxUnits);
                    const auto commas = std::count(value.begin(), value.end(), u',');
                    if (names) {
                        EXPECT_EQ(commas, 0) << "a function name is the whole value";
                        EXPECT_FALSE(value.empty());
                    } else {
                        EXPECT_EQ(commas, 6) << utf8(value);
                        // The value is also parsed the way the program parses it, and the parse
                        // must not mark the entry as having too many commas.
                        EXPECT_FALSE(readSkinEntry(ini, section, key).tooManyCommas);
                    }
                }
            }
        }
    }
}

// No value of any section has more than six commas, including sections the program skips.
TEST(SkinFiles, NoValueHasMoreThanSixCommas) {
    for (const auto* folder : {"INI_EN", "INI_CN"}) {
        // Every .ini file in both folders is scanned, including files and sections that
        // skinFileCases does not list.
        for (const auto& file : fs::directory_iterator(kSkinFolder / folder)) {
            if (file.path().extension() != ".ini") {
                continue;
            }
            const IniFile ini(file.path());
            for (const auto& section : ini.sectionNames()) {
                for (const auto& key : ini.keyNames(section)) {
                    const std::u16string value = ini.readString(section, key, 1000);
                    EXPECT_LE(std::count(value.begin(), value.end(), u','), 6)
                        << file.path() << " [" << utf8(section) << "] " << utf8(key);
                }
            }
        }
    }
}

// The loaders return optional layouts; the tests check has_value before they use one.
struct LoadedLayouts {
    std::optional<SkinLayout> main, lighting, advanced, macro, warning, keyCapture;
};

LoadedLayouts loadAll(int language) {
    // Each malformed entry a loader reports becomes a non-fatal failure, and the load carries on.
    const SkinMalformedHandler fail = [] { ADD_FAILURE() << "malformed skin entry"; };
    return {loadMainLayout(kSkinFolder, language, fail),
            loadLightingLayout(kSkinFolder, language, fail),
            loadAdvancedLayout(kSkinFolder, language, fail),
            loadMacroLayout(kSkinFolder, language, fail),
            loadWarningLayout(kSkinFolder, language, fail),
            loadKeyCaptureLayout(kSkinFolder, language, fail)};
}

TEST(SkinFiles, RectanglesAreTheSameInBothLanguagesAndCaptionsAreTranslated) {
    const LoadedLayouts en = loadAll(kEnglish);
    const LoadedLayouts tr = loadAll(kTurkish);
    // Pointers to the optional members pair each English layout with its Turkish one; std::array
    // deduces its element type and size from the six pairs.
    const std::array pairs{
        std::pair{&en.main, &tr.main},         std::pair{&en.lighting, &tr.lighting},
        std::pair{&en.advanced, &tr.advanced}, std::pair{&en.macro, &tr.macro},
        std::pair{&en.warning, &tr.warning},   std::pair{&en.keyCapture, &tr.keyCapture}};
    for (std::size_t p = 0; p < pairs.size(); ++p) {
        SCOPED_TRACE("layout " + std::to_string(p));
        const auto& [a, b] = pairs[p];
        ASSERT_TRUE(a->has_value());
        ASSERT_TRUE(b->has_value());
        // Control positions and sizes must match exactly between the two languages.
        EXPECT_EQ((*a)->rects(), (*b)->rects());
        // Only whether a caption is empty is compared, because translated captions differ in text.
        for (std::size_t i = 0; i < (*a)->entries.size(); ++i) {
            EXPECT_EQ((*a)->caption(i).empty(), (*b)->caption(i).empty()) << "entry " << i;
        }
    }
    EXPECT_EQ(en.macro->editBounds, tr.macro->editBounds);
    EXPECT_EQ(en.macro->groupListBounds, tr.macro->groupListBounds);
    EXPECT_EQ(en.macro->stepListBounds, tr.macro->stepListBounds);
    EXPECT_EQ(en.advanced->dpiSliderStep, tr.advanced->dpiSliderStep);
    // Codes 39 and 40 and the first-level menu rows have names in each language.
    for (std::size_t code = 1; code <= kFunctionNameCount; ++code) {
        EXPECT_FALSE(en.main->functionNames[code].empty()) << code;
        EXPECT_FALSE(tr.main->functionNames[code].empty()) << code;
    }
    EXPECT_EQ(en.main->functionNames[39], u"Calculator");
    EXPECT_EQ(en.main->functionNames[40], u"Command prompt");
    // The first function name must differ between the languages, which shows that each language's
    // file supplied its own names.
    EXPECT_NE(en.main->functionNames[1], tr.main->functionNames[1]);
}

// Controls that are hit-tested together must not overlap, or the lower index would steal
// clicks from a control the picture shows.
TEST(SkinFiles, ControlsOfOneWindowDoNotOverlap) {
    const LoadedLayouts en = loadAll(kEnglish);
    // Rectangles with zero width or height never overlap, and edges that only touch do not count:
    // a at x 0 with width 10 and b at x 10 give 10 < 10, which is false.
    auto overlap = [](const SkinRect& a, const SkinRect& b) {
        return a.width > 0 && a.height > 0 && b.width > 0 && b.height > 0 && a.x < b.x + b.width &&
               b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
    };
    auto check = [&](const std::vector<SkinRect>& rects, const char* name) {
        for (std::size_t i = 0; i < rects.size(); ++i) {
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                EXPECT_FALSE(overlap(rects[i], rects[j])) << name << " " << i << " and " << j;
            }
        }
    };
    // The first 20 main-window rectangles are treated as the controls shared with each page; each
    // page's own rectangles are added to them before the pairwise check.
    const auto common = [&] {
        auto rects = en.main->rects();
        rects.resize(20);
        return rects;
    }();
    // The whole main layout is also checked on its own.
    check(en.main->rects(), "main");
    for (const auto* page : {&en.lighting, &en.advanced, &en.macro}) {
        auto rects = common;
        const auto own = (*page)->rects();
        rects.insert(rects.end(), own.begin(), own.end());
        check(rects, "common + page");
    }
    check(en.warning->rects(), "warning");
    check(en.keyCapture->rects(), "key capture");
}

TEST(SkinFiles, SlidersAndBarsHaveUsableWidths) {
    // An empty handler ignores malformed entries here; this test cares only about widths.
    const auto advanced = loadAdvancedLayout(kSkinFolder, kEnglish, [] {});
    ASSERT_TRUE(advanced);
    EXPECT_GT(advanced->dpiSliderStep, 0);
    for (const std::size_t bar : {1U, 4U, 7U}) {
        EXPECT_GT(advanced->rect(bar).width, 0) << bar;
    }
}

// The application and tray icon and the icons of the two macro page lists (group list:
// collapsed, expanded, macro; step list: delay, press, release, move).
TEST(ProductData, IconsArePresent) {
    for (const auto* name :
         {"vel-tamsel.svg", "group_collapsed.svg", "group_expanded.svg", "macro.svg",
          "step_delay.svg", "step_press.svg", "step_release.svg", "step_move.svg"}) {
        // A missing icon reads as an empty string, so both searches fail for it.
        const std::string text = readBytes(kSourceTree / "icons" / name);
        EXPECT_NE(text.find("<svg"), std::string::npos) << name;
        EXPECT_NE(text.find("</svg>"), std::string::npos) << name;
    }
}

// ---- macro files ----

struct DecodedFile {
    std::int32_t count = 0;
    std::vector<MacroRecord> records;
};

// Every listed record decodes with a short name, a step count the editor can hold, and an
// encoding that reads back to itself in the file's language.
DecodedFile checkMacroFile(const fs::path& file, int language) {
    // The trace covers every failure raised inside this function, so callers see which file
    // failed.
    SCOPED_TRACE(file.string());
    DecodedFile out;
    EXPECT_TRUE(fs::exists(file));
    const IniFile ini(file);
    // The count is read through readMacroCount, separately from the IniFile opened above.
    out.count = readMacroCount(file);
    EXPECT_GE(out.count, 1);
    EXPECT_LE(out.count, 30);
    for (std::int32_t slot = 0; slot < out.count; ++slot) {
        SCOPED_TRACE("slot " + std::to_string(slot));
        // Each slot's value is stored under its slot number and must be exactly kMacroValueDigits
        // long.
        const std::u16string digits =
            ini.readString(kMacroSection, formatDecimal(slot), kMacroValueDigits);
        EXPECT_EQ(digits.size(), kMacroValueDigits);
        const MacroRecord record = decodeMacroRecord(digits, language);
        EXPECT_FALSE(record.name().empty());
        EXPECT_LE(record.name().size(), MacroRecord::kMaxNameUnits);
        EXPECT_GE(record.stepCount(), 1);
        EXPECT_LE(record.stepCount(), kMaxSteps);
        // Encoding the decoded record must give back the same digit string, so decode and encode
        // lose nothing for this language.
        EXPECT_EQ(encodeMacroRecord(record, language), digits);
        out.records.push_back(record);
    }
    // Records are returned even when checks fail, so callers guard their indexing, as the
    // ASSERT_EQ in the built-in macro test does.
    return out;
}

std::vector<MacroStep> stepsOf(const MacroRecord& record) {
    std::vector<MacroStep> steps;
    // Copies each step out through the record's own accessors.
    for (std::size_t s = 0; s < record.stepCount(); ++s) {
        steps.push_back(record.step(s));
    }
    return steps;
}

TEST(MacroFiles, BuiltinMacrosDoWhatFunctionCodes31To38AreNamed) {
    constexpr std::uint8_t kControl = 224;
    constexpr std::uint8_t kLeft = kLeftButtonKey;
    const auto press = StepAction::Press;
    const auto release = StepAction::Release;
    // A chord is press kControl, press key, release key, release kControl; chord(6) gives {224
    // press, 6 press, 6 release, 224 release}.
    auto chord = [&](std::uint8_t key) {
        return std::vector<std::pair<std::uint8_t, StepAction>>{
            {kControl, press}, {key, press}, {key, release}, {kControl, release}};
    };
    // n clicks give 2n steps that alternate press and release of kLeft, so clicks(3) is six steps.
    auto clicks = [&](int n) {
        std::vector<std::pair<std::uint8_t, StepAction>> steps;
        for (int i = 0; i < n; ++i) {
            steps.push_back({kLeft, press});
            steps.push_back({kLeft, release});
        }
        return steps;
    };
    // The order here is the slot order in constMacro.dat.
    const std::vector<std::pair<std::u16string, std::vector<std::pair<std::uint8_t, StepAction>>>>
        expected{{u"Copy", chord(6)},          {u"Paste", chord(25)},
                 {u"Cut", chord(27)},          {u"Undo", chord(29)},
                 {u"Select all", chord(4)},    {u"Double click", clicks(2)},
                 {u"Triple click", clicks(3)}, {u"Save", chord(22)}};
    for (const int language : {kEnglish, kTurkish}) {
        SCOPED_TRACE("language " + std::to_string(language));
        // The same file is decoded with each language, and the same English names are expected
        // both times.
        const DecodedFile file = checkMacroFile(kBuiltTree / "constMacro.dat", language);
        // An ASSERT, so the loop below never indexes past the decoded records.
        ASSERT_EQ(file.count, static_cast<std::int32_t>(expected.size()));
        for (std::size_t slot = 0; slot < expected.size(); ++slot) {
            SCOPED_TRACE(utf8(expected[slot].first));
            const MacroRecord& record = file.records[slot];
            EXPECT_EQ(record.name(), expected[slot].first);
            EXPECT_EQ(record.mode(), MacroMode::Once);
            const auto steps = stepsOf(record);
            ASSERT_EQ(steps.size(), expected[slot].second.size());
            for (std::size_t s = 0; s < steps.size(); ++s) {
                EXPECT_EQ(steps[s].key, expected[slot].second[s].first) << s;
                EXPECT_EQ(steps[s].action, expected[slot].second[s].second) << s;
                // Each step must carry a delay of at least 15.
                EXPECT_GE(steps[s].delay, 15) << s;
            }
        }
    }
}

TEST(MacroFiles, LanguageFilesAndGroupFoldersDecode) {
    checkMacroFile(kBuiltTree / "Macro_EN.dat", kEnglish);
    checkMacroFile(kBuiltTree / "Macro_CN.dat", kTurkish);
    for (const auto& [folder, language] :
         {std::pair{"INI_EN", kEnglish}, std::pair{"INI_CN", kTurkish}}) {
        const fs::path macroFolder = kBuiltTree / "skins" / folder / "macro";
        SCOPED_TRACE(macroFolder.string());
        const IniFile list(macroFolder / utf8(kGroupListFileName));
        ASSERT_TRUE(fs::exists(list.path()));
        // The group count must lie between 2 and 30.
        const int groups = list.readInt(kGroupCountSection, kGroupCountKey, kGroupCountUnits);
        EXPECT_GE(groups, 2);
        EXPECT_LE(groups, 30);
        // The group list file itself is in the folder, so it starts out in the expected set.
        std::set<fs::path> listed{list.path().filename()};
        // All 30 name keys must exist; names past the group count must be empty.
        for (int g = 0; g < 30; ++g) {
            SCOPED_TRACE("group " + std::to_string(g));
            ASSERT_TRUE(hasKey(list, kGroupNameSection, formatDecimal(g)));
            const std::u16string name = list.readString(kGroupNameSection, formatDecimal(g), 39);
            if (g >= groups) {
                EXPECT_TRUE(name.empty());
                continue;
            }
            ASSERT_FALSE(name.empty());
            // A group's file name is its name followed by kMacroFileExtension.
            const fs::path file = macroFolder / (name + std::u16string(kMacroFileExtension));
            listed.insert(file.filename());
            checkMacroFile(file, language);
        }
        // The folder holds exactly the listed groups; the factory copy is identical.
        std::set<fs::path> present;
        for (const auto& entry : fs::directory_iterator(macroFolder)) {
            present.insert(entry.path().filename());
        }
        // The folder must hold exactly the list file and the listed group files, with nothing
        // missing and nothing extra.
        EXPECT_EQ(present, listed);
        const fs::path reset = kBuiltTree / "skins" / folder / "macroReset";
        std::set<fs::path> resetFiles;
        for (const auto& entry : fs::directory_iterator(reset)) {
            resetFiles.insert(entry.path().filename());
        }
        // The macroReset folder must hold the same file names, and each file must be byte for byte
        // the same.
        EXPECT_EQ(resetFiles, present);
        for (const auto& name : present) {
            EXPECT_TRUE(readBytes(reset / name) == readBytes(macroFolder / name)) << name;
        }
    }
}

// ASCII letters plus the Turkish letters in the string count as letters of a word.
bool isTurkishTextLetter(char16_t c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') ||
           std::u16string_view(u"ÇĞİÖŞÜçğıöşüÂÎÛâîû").find(c) != std::u16string_view::npos;
}

// Depth first: each item's text is added before the texts of its sub-items.
void collectMenuTexts(std::span<const ContextMenuItem> items, std::vector<std::u16string>& out) {
    for (const ContextMenuItem& item : items) {
        out.emplace_back(item.text);
        collectMenuTexts(item.subItems, out);
    }
}

// The letters İ, Ş and Ğ (and ı, ş, ğ) lost to a code page show as "?" inside a word:
// "PENCEREY?GÖSTER". No Turkish text of the menus, messages, key names or skin files has one.
TEST(TurkishTexts, NoLetterIsLostToAQuestionMark) {
    std::vector<std::u16string> texts;
    for (const auto menu : {MacroContextMenu::Group, MacroContextMenu::Macro,
                            MacroContextMenu::Step, MacroContextMenu::Insert}) {
        collectMenuTexts(macroContextMenu(menu, kTurkish), texts);
    }
    // Walks every MessageId from ConnectMouse to KeyboardNotGrabbed inclusive, stepping through
    // their integer values.
    for (int id = static_cast<int>(MessageId::ConnectMouse);
         id <= static_cast<int>(MessageId::KeyboardNotGrabbed); ++id) {
        texts.push_back(messageText(static_cast<MessageId>(id), kTurkish));
    }
    // Names for all 256 key usage values are gathered.
    for (int usage = 0; usage < 256; ++usage) {
        texts.push_back(keyName(static_cast<std::uint8_t>(usage), kTurkish));
    }
    for (const auto& entry : fs::directory_iterator(kSkinFolder / "INI_CN")) {
        std::ifstream in(entry.path(), std::ios::binary);
        // Each skin file is added whole, as a single text decoded from UTF-8.
        texts.push_back(utf8ToUtf16(std::string(std::istreambuf_iterator<char>(in), {})));
    }
    // More than 300 texts are required, so a text source that comes back empty is noticed.
    ASSERT_GT(texts.size(), 300U);
    for (const std::u16string& text : texts) {
        // Only '?' marks with a character on both sides are checked: "PENCEREY?GÖSTER" fails at
        // Y?G, while "Devam?" and "Ad ?" pass.
        for (std::size_t i = 1; i + 1 < text.size(); ++i) {
            if (text[i] == u'?') {
                EXPECT_FALSE(isTurkishTextLetter(text[i - 1]) && isTurkishTextLetter(text[i + 1]))
                    << utf8(text);
            }
        }
    }
}

} // namespace
} // namespace vel
