// macros, macro, export-group, import-group: the macro groups of the data folder, read and
// changed through the same editor the macro page uses.
#include "core/driver/driver.h"
#include "core/macros/macro_editor.h"
#include "core/macros/step_row.h"
#include "core/settings/text.h"
#include "ctl/ctl_command.h"

#include <charconv>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace vel {

namespace {

// The editor of the data folder as a start loads it; messages go to the error stream.
struct LoadedEditor {
    // Sets the message sink before loadAtStartup so that messages raised while loading are
    // gathered in messages; the sink captures this, so it writes into this object for as long as
    // the editor lives in it.
    explicit LoadedEditor(CtlContext& context)
        : editor(context.driver.state().macroFolder, context.driver.state().macroResetFolder,
                 context.driver.state().language) {
        editor.setMessageSink(
            [this](const std::u16string& text) { messages.push_back(utf16ToUtf8(text)); });
        editor.loadAtStartup();
    }

    // Prints the gathered messages in order and clears them, so a later call prints only what came
    // after this one.
    void printMessages(std::FILE* err) {
        for (const auto& text : messages) {
            std::fprintf(err, "vel-tamsel-ctl: %s\n", text.c_str());
        }
        messages.clear();
    }

    MacroEditor editor;
    std::vector<std::string> messages;
};

// Accepts only a whole unsigned decimal: "3" gives 3, while "", "3a" (the parse stops before the
// end), "-1" (no sign for unsigned) and a value too big for size_t all give nullopt.
std::optional<std::size_t> parseIndex(const std::string& text) {
    std::size_t value = 0;
    const auto* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (text.empty() || result.ec != std::errc() || result.ptr != end) {
        return std::nullopt;
    }
    return value;
}

int usage(CtlContext& context, const char* text) {
    std::fprintf(context.err, "vel-tamsel-ctl: %s\n", text);
    return kExitUsage;
}

void printGroup(std::FILE* out, const MacroGroups& groups, std::size_t g) {
    std::fprintf(out, "group.%zu=%s\n", g, utf16ToUtf8(groups.groupNames[g]).c_str());
}

} // namespace

int runMacros(CtlContext& context) {
    if (!context.args.empty()) {
        return usage(context, "macros takes no arguments");
    }
    LoadedEditor loaded(context);
    loaded.printMessages(context.err);
    auto& editor = loaded.editor;
    const auto& groups = editor.groups();
    for (std::size_t g = 0; g < groups.groupCount; ++g) {
        printGroup(context.out, groups, g);
        // A negative count is clamped to 0, so the group prints only its group line; the loop also
        // stops at kMaxMacros whatever the count says.
        const auto count = static_cast<std::size_t>(std::max(groups.groupMacroCounts[g], 0));
        for (std::size_t m = 0; m < count && m < MacroGroups::kMaxMacros; ++m) {
            std::fprintf(context.out, "macro.%zu.%zu=%s\n", g, m,
                         utf16ToUtf8(groups.macroNames[g][m]).c_str());
        }
    }
    return kExitOk;
}

int runMacro(CtlContext& context) {
    if (context.args.size() != 2) {
        return usage(context, "macro needs a group and a macro number");
    }
    const auto group = parseIndex(context.args[0]);
    const auto macro = parseIndex(context.args[1]);
    if (!group || !macro) {
        return usage(context, "macro numbers are decimal, counted from 0");
    }
    LoadedEditor loaded(context);
    loaded.printMessages(context.err);
    auto& editor = loaded.editor;
    const auto& groups = editor.groups();
    // The index is bounds-checked before openGroupAt, and table() below is read only once that
    // call has succeeded.
    if (*group >= groups.groupCount || !editor.openGroupAt(*group)) {
        std::fprintf(context.err, "vel-tamsel-ctl: no group %zu\n", *group);
        return kExitFailure;
    }
    // macroCount is clamped at 0, so a negative count rejects every macro number, and index 2 with
    // a count of 2 is rejected.
    if (*macro >= static_cast<std::size_t>(std::max<std::int16_t>(editor.table().macroCount, 0))) {
        std::fprintf(context.err, "vel-tamsel-ctl: no macro %zu in group %zu\n", *macro, *group);
        return kExitFailure;
    }
    // Each macro record is turned into display rows in the editor's language, and one line is
    // printed per row.
    for (const auto& row : stepRows(editor.table().records[*macro], editor.language())) {
        std::fprintf(context.out, "%s\n", utf16ToUtf8(row.text).c_str());
    }
    return kExitOk;
}

int runExportGroup(CtlContext& context) {
    if (context.args.size() != 2) {
        return usage(context, "export-group needs a group number and a file");
    }
    const auto group = parseIndex(context.args[0]);
    if (!group) {
        return usage(context, "group numbers are decimal, counted from 0");
    }
    LoadedEditor loaded(context);
    loaded.printMessages(context.err);
    auto& editor = loaded.editor;
    // Export works on the opened group, so this check and openGroupAt must come before
    // exportGroup.
    if (*group >= editor.groups().groupCount || !editor.openGroupAt(*group)) {
        std::fprintf(context.err, "vel-tamsel-ctl: no group %zu\n", *group);
        return kExitFailure;
    }
    if (!editor.exportGroup(context.args[1])) {
        std::fprintf(context.err, "vel-tamsel-ctl: cannot write %s\n", context.args[1].c_str());
        return kExitFailure;
    }
    return kExitOk;
}

int runImportGroup(CtlContext& context) {
    if (context.args.size() != 1) {
        return usage(context, "import-group needs a file");
    }
    std::error_code error;
    // The error_code overload reports a missing or non-regular path without throwing, and the
    // check runs before any editor is loaded.
    if (!std::filesystem::is_regular_file(context.args[0], error)) {
        std::fprintf(context.err, "vel-tamsel-ctl: cannot read %s\n", context.args[0].c_str());
        return kExitFailure;
    }
    LoadedEditor loaded(context);
    loaded.printMessages(context.err);
    auto& editor = loaded.editor;
    const auto before = editor.groups().groupCount;
    editor.importGroup(context.args[0]);
    // Messages from the start-up load were printed and cleared above, so any message now came from
    // the import and counts as its reason for refusing.
    const bool refused = !loaded.messages.empty();
    loaded.printMessages(context.err);
    // Success is judged only by a rise in the group count; the generic line is printed only when
    // the import failed without giving any message.
    if (editor.groups().groupCount == before) {
        if (!refused) {
            std::fprintf(context.err, "vel-tamsel-ctl: %s is no .dat file\n",
                         context.args[0].c_str());
        }
        return kExitFailure;
    }
    // The index printed is the old count: with 3 groups before the import, it prints group.3.
    printGroup(context.out, editor.groups(), before);
    return kExitOk;
}

} // namespace vel
