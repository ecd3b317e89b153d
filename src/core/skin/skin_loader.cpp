/*
 * Loads each window's skin definition file into a SkinLayout. Each loader builds the file's path
 * from the skin folder and the language, parses the file once into a snapshot, and returns nothing
 * when the path is not a regular file. It then reads the BUTTONPOS section's keys in order from 0,
 * plus the extras some files carry. A value with more than six commas is passed to the malformed
 * handler, when one is set, each time such a value is read, and the value is still used.
 */
#include "core/skin/skin_loader.h"

#include "core/settings/data_file.h"
#include "core/settings/ini_file.h"
#include "core/settings/messages.h"
#include "core/settings/text.h"
#include "core/skin/skin_entry.h"

#include <system_error>

namespace vel {
namespace {

constexpr std::u16string_view kButtonPos = u"BUTTONPOS";
constexpr std::u16string_view kFunString = u"FUN_STRING";
constexpr std::u16string_view kEdit = u"EDIT";
constexpr std::u16string_view kMacroDisplay = u"MACRODISPLAY";

// An empty handler is skipped, so passing none simply ignores malformed values.
SkinEntryFields readChecked(const IniFile& ini, std::u16string_view section, std::int32_t n,
                            const SkinMalformedHandler& onMalformed) {
    SkinEntryFields f = readSkinEntry(ini, section, n);
    if (f.tooManyCommas && onMalformed) {
        onMalformed();
    }
    return f;
}

// Fields 1 to 4 are x, y, width and height.
SkinRect rectOf(const SkinEntryFields& f) {
    return {parseWtoi(f.fields[1]), parseWtoi(f.fields[2]), parseWtoi(f.fields[3]),
            parseWtoi(f.fields[4])};
}

SkinBounds boundsOf(const SkinEntryFields& f) {
    const SkinRect r = rectOf(f);
    // Wrapping stays defined; an absurd hand-edited value only misplaces the control.
    const auto sum = [](std::int32_t a, std::int32_t b) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) +
                                         static_cast<std::uint32_t>(b));
    };
    // Right and bottom are the far edges: x 10 with width 100 gives right 110.
    return {r.x, r.y, sum(r.x, r.width), sum(r.y, r.height)};
}

// A folder, FIFO, device or a file over the data file limit is no skin file: it counts as
// missing.
bool fileExists(const std::filesystem::path& path) {
    return statDataFile(path).state == DataFileState::Regular;
}

// Every entry of one layout from one parse of its file, however recently the file was written.
IniFile layoutFile(const std::filesystem::path& path) {
    return IniFile(path).snapshot();
}

std::optional<SkinLayout> loadButtonPos(const IniFile& ini, std::size_t count,
                                        const SkinMalformedHandler& onMalformed) {
    // The layout always holds exactly count entries in key order, so entry i is key i whatever the
    // file lists.
    if (!fileExists(ini.path())) {
        return std::nullopt;
    }
    SkinLayout layout;
    layout.entries.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const SkinEntryFields f =
            readChecked(ini, kButtonPos, static_cast<std::int32_t>(i), onMalformed);
        // Field 5 is the caption; fields 0 and 6 are not used for layout entries.
        layout.entries.push_back({rectOf(f), f.fields[5]});
    }
    return layout;
}

void readFunctionNames(const IniFile& ini, FunctionNameTexts& names,
                       const SkinMalformedHandler& onMalformed) {
    // Codes start at 1 so that names[code] matches the function code; index 0 is never written.
    // Each name is field 0 of its FUN_STRING value.
    for (std::size_t code = 1; code <= kFunctionNameCount; ++code) {
        names[code] =
            readChecked(ini, kFunString, static_cast<std::int32_t>(code), onMalformed).fields[0];
    }
}

} // namespace

// Returns an empty string for a regular file; otherwise it returns the localized unreadable-file
// message followed by the reason, converted to UTF-16.
std::u16string skinFileProblem(const std::filesystem::path& file, std::int32_t language) {
    const DataFileStatus status = statDataFile(file);
    if (status.state == DataFileState::Regular) {
        return {};
    }
    // The error states name the path themselves; a missing file is named here.
    const std::string reason =
        status.state == DataFileState::Missing ? file.string() + " does not exist" : status.error;
    return messageText(MessageId::SkinFileUnreadable, language) + utf8ToUtf16(reason);
}

std::filesystem::path skinFilePath(const std::filesystem::path& skinFolder, std::int32_t language,
                                   SkinFile file) {
    // Language 0 picks the INI_CN folder and plain names; any other value picks INI_EN and the _en
    // suffix. Example: Lighting in language 1 gives skinFolder/INI_EN/skin_color_en.ini.
    const bool english = language != 0;
    // This default stands for a SkinFile value outside the switch's cases.
    const char* base = "skin_main";
    switch (file) {
    case SkinFile::Main:
        base = "skin_main";
        break;
    case SkinFile::Lighting:
        base = "skin_color";
        break;
    case SkinFile::Advanced:
        base = "skin_advance";
        break;
    case SkinFile::Macro:
        base = "skin_mac";
        break;
    case SkinFile::Warning:
        base = "LBWarning";
        break;
    case SkinFile::KeyCapture:
        base = "skin_keyset";
        break;
    }
    std::string name = base;
    name += english ? "_en.ini" : ".ini";
    return skinFolder / (english ? "INI_EN" : "INI_CN") / name;
}

std::optional<SkinLayout> loadMainLayout(const std::filesystem::path& skinFolder,
                                         std::int32_t language,
                                         const SkinMalformedHandler& onMalformed) {
    const IniFile ini = layoutFile(skinFilePath(skinFolder, language, SkinFile::Main));
    // Function names are read only when the BUTTONPOS entries loaded, and they come from the same
    // snapshot.
    auto layout = loadButtonPos(ini, kMainEntryCount, onMalformed);
    if (!layout) {
        return layout;
    }
    readFunctionNames(ini, layout->functionNames, onMalformed);
    return layout;
}

std::optional<FunctionNameTexts> loadMainFunctionNames(const std::filesystem::path& skinFolder,
                                                       std::int32_t language,
                                                       const SkinMalformedHandler& onMalformed) {
    // Uses the same file as the main layout but reads only its function names, skipping the
    // BUTTONPOS entries.
    const IniFile ini = layoutFile(skinFilePath(skinFolder, language, SkinFile::Main));
    if (!fileExists(ini.path())) {
        return std::nullopt;
    }
    FunctionNameTexts names{};
    readFunctionNames(ini, names, onMalformed);
    return names;
}

std::optional<SkinLayout> loadLightingLayout(const std::filesystem::path& skinFolder,
                                             std::int32_t language,
                                             const SkinMalformedHandler& onMalformed) {
    const IniFile ini = layoutFile(skinFilePath(skinFolder, language, SkinFile::Lighting));
    return loadButtonPos(ini, kLightingEntryCount, onMalformed);
}

std::optional<SkinLayout> loadAdvancedLayout(const std::filesystem::path& skinFolder,
                                             std::int32_t language,
                                             const SkinMalformedHandler& onMalformed) {
    const IniFile ini = layoutFile(skinFilePath(skinFolder, language, SkinFile::Advanced));
    auto layout = loadButtonPos(ini, kAdvancedEntryCount, onMalformed);
    if (layout) {
        // The step is the slider's width divided by 17 with integer division: a width of 340 gives
        // a step of 20, and the origin is the slider's x.
        const SkinRect slider = layout->rect(kDpiSliderEntry);
        layout->dpiSliderOrigin = slider.x;
        layout->dpiSliderStep = slider.width / kDpiSliderSteps;
    }
    return layout;
}

std::optional<SkinLayout> loadMacroLayout(const std::filesystem::path& skinFolder,
                                          std::int32_t language,
                                          const SkinMalformedHandler& onMalformed) {
    const IniFile ini = layoutFile(skinFilePath(skinFolder, language, SkinFile::Macro));
    auto layout = loadButtonPos(ini, kMacroEntryCount, onMalformed);
    if (layout) {
        // The edit box and both lists are placed from their own sections, EDIT key 1 and
        // MACRODISPLAY keys 1 and 2. They come from the same snapshot and get the same comma check
        // as the entries.
        layout->editBounds = boundsOf(readChecked(ini, kEdit, 1, onMalformed));
        layout->groupListBounds = boundsOf(readChecked(ini, kMacroDisplay, 1, onMalformed));
        layout->stepListBounds = boundsOf(readChecked(ini, kMacroDisplay, 2, onMalformed));
    }
    return layout;
}

std::optional<SkinLayout> loadWarningLayout(const std::filesystem::path& skinFolder,
                                            std::int32_t language,
                                            const SkinMalformedHandler& onMalformed) {
    const IniFile ini = layoutFile(skinFilePath(skinFolder, language, SkinFile::Warning));
    // The warning and key-capture layouts are BUTTONPOS entries only, with no extras.
    return loadButtonPos(ini, kWarningEntryCount, onMalformed);
}

std::optional<SkinLayout> loadKeyCaptureLayout(const std::filesystem::path& skinFolder,
                                               std::int32_t language,
                                               const SkinMalformedHandler& onMalformed) {
    const IniFile ini = layoutFile(skinFilePath(skinFolder, language, SkinFile::KeyCapture));
    return loadButtonPos(ini, kKeyCaptureEntryCount, onMalformed);
}

} // namespace vel
