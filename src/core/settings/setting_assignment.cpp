/*
 * Applies one "key=value" text to a SettingsProfile in memory. The text is split at its first '='.
 * dpi.level, the indexed keys dpi.N.FIELD and button.N[.FIELD], and two tables of plain numeric
 * fields are each routed to the settings_edits functions, so a scripted change follows the
 * window's edit rules. parseNumber reads the value and inRange checks it, writing a refusal that
 * names the key and its range. The result is either ok with an optional note about a side effect,
 * or refused with a message that starts with the whole assignment.
 */
#include "core/settings/setting_assignment.h"

#include <array>
#include <charconv>
#include <system_error>

#include "core/settings/dpi_step_table.h"
#include "core/settings/function_codes.h"
#include "core/settings/settings_edits.h"

namespace vel {

namespace {

// The ranges of the values a user sets; the window's sliders and choices cannot leave them.
constexpr int kMinSpeed = 1;
constexpr int kMaxSpeed = 10;
constexpr int kMaxFireTime = 300;
constexpr int kMaxReportRate = 3;
// The wheel status travels to the mouse as one byte.
constexpr int kMaxWheelStatus = 255;
constexpr int kMaxMacroStopMode = 1;

// A whole decimal number with an optional sign, nothing around it.
std::optional<std::int64_t> parseNumber(std::string_view text) {
    // from_chars takes a leading '-' but not '+', so one '+' is dropped here: "+5" reads as 5,
    // "-5" is left to the range checks, and "++5" fails.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    std::int64_t value = 0;
    const auto* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Empty text, a lone "+", int64 overflow and any leftover character (as in "5x" or " 5") all
    // give nullopt.
    if (text.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

// Both parts are views into the caller's assignment text and live only as long as it does.
struct Assignment {
    std::string_view key;
    std::string_view value;
};

// The message has the form "key=value: why", for example "wheel_speed=12: wheel_speed takes 1-10".
SettingAssignmentResult refused(const Assignment& a, const std::string& why) {
    return {false, std::string(a.key) + "=" + std::string(a.value) + ": " + why};
}

// An empty note means the assignment changed nothing beyond its own field.
SettingAssignmentResult done(std::string note = {}) {
    return {true, std::move(note)};
}

// Reads a number from low to high into value, or says which range the key takes.
bool inRange(const Assignment& a, int low, int high, int& value, SettingAssignmentResult& error) {
    const auto number = parseNumber(a.value);
    // A value that is not a number and a value out of range get the same message, for example
    // "fire_time=301: fire_time takes 0-300".
    if (!number || *number < low || *number > high) {
        error = refused(a, std::string(a.key) + " takes " + std::to_string(low) + "-" +
                               std::to_string(high));
        return false;
    }
    // The number has just been checked against int bounds, so the narrowing keeps its value.
    value = static_cast<int>(*number);
    return true;
}

// "dpi.N.FIELD" or "button.N[.FIELD]": the index N and what follows it.
struct IndexedKey {
    int index = -1;
    std::string_view field;
};

// The digits run from after the prefix up to the first '.' or the end. "dpi.2.step" gives index 2
// and field "step", "button.3" gives 3 and an empty field, and "dpi." or "dpi.x" gives nullopt.
// from_chars accepts '-', so "dpi.-1.step" yields -1, which the callers' range checks refuse.
std::optional<IndexedKey> indexedKey(std::string_view key, std::string_view prefix) {
    if (!key.starts_with(prefix)) {
        return std::nullopt;
    }
    key.remove_prefix(prefix.size());
    const auto dot = key.find('.');
    const std::string_view digits = key.substr(0, dot);
    int index = 0;
    const auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
    if (digits.empty() || error != std::errc() || stop != digits.data() + digits.size()) {
        return std::nullopt;
    }
    // With no dot the field is empty; otherwise it is everything after the first dot, further dots
    // included.
    return IndexedKey{index,
                      dot == std::string_view::npos ? std::string_view{} : key.substr(dot + 1)};
}

// Lists the DPI values of dpiStepTable in table order, comma separated, for the refusal text of
// dpi.N.dpi.
std::string dpiValues() {
    std::string list;
    for (const auto& step : dpiStepTable) {
        list += (list.empty() ? "" : ", ") + std::to_string(step.dpi);
    }
    return list;
}

SettingAssignmentResult setDpiField(SettingsProfile& profile, const Assignment& a,
                                    const IndexedKey& key) {
    if (key.index < 0 || key.index >= kDpiLevelCount) {
        return refused(a, "the DPI levels are dpi.0 to dpi.3");
    }
    const auto level = static_cast<std::size_t>(key.index);
    SettingAssignmentResult error;
    int value = 0;
    // A step is an index into dpiStepTable, from 0 to kMaxDpiStep.
    if (key.field == "step") {
        if (!inRange(a, 0, kMaxDpiStep, value, error)) {
            return error;
        }
        profile.dpiStep[level] = static_cast<std::uint8_t>(value);
        return done();
    }
    if (key.field == "dpi") {
        // The stored value is the index of the first table entry whose DPI equals the number. A
        // value that is not a number leaves number empty, so the loop never runs and the refusal
        // lists the accepted values.
        const auto number = parseNumber(a.value);
        for (std::size_t step = 0; number && step < dpiStepTable.size(); ++step) {
            if (dpiStepTable[step].dpi == *number) {
                profile.dpiStep[level] = static_cast<std::uint8_t>(step);
                return done();
            }
        }
        return refused(a, std::string(a.key) + " takes one of " + dpiValues());
    }
    if (key.field == "enabled") {
        if (!inRange(a, 0, 1, value, error)) {
            return error;
        }
        // The level is already in the requested state. Toggling here would flip it the wrong way,
        // so the call returns at once.
        if ((profile.dpiEnabled[level] != 0) == (value != 0)) {
            return done();
        }
        // toggleDpiLevel turns the last enabled level back on instead of switching it off. The
        // comparison after the call detects that case.
        toggleDpiLevel(profile, key.index);
        if ((profile.dpiEnabled[level] != 0) != (value != 0)) {
            return refused(a, "the last enabled DPI level stays on");
        }
        return done();
    }
    // Any other field, and an empty one as in "dpi.2", is refused.
    return refused(a, "a DPI level has step, dpi and enabled");
}

SettingAssignmentResult setButton(SettingsProfile& profile, int keyCount, const Assignment& a,
                                  const IndexedKey& key, const FunctionCodeLookup& functionCode) {
    // The button count is clamped to 0 through kProfileButtonCount, so a keyCount of 0 or less
    // refuses every button.
    const int count = clampKeyCount(keyCount);
    if (key.index < 0 || key.index >= count) {
        return refused(a, count == 0
                              ? std::string("this mouse has no buttons to set")
                              : "the buttons are button.0 to button." + std::to_string(count - 1));
    }
    // "button.N" and "button.N.code" both set the function; any other field is refused.
    if (!key.field.empty() && key.field != "code") {
        return refused(a, "a button is set as button.N=FUNCTION");
    }
    // An empty lookup refuses every value.
    const auto code = functionCode ? functionCode(a.value) : std::nullopt;
    if (!code) {
        return refused(a, std::string(a.key) +
                              " takes a fixed function code 0-255, the code of an existing "
                              "macro (256 and above, as functions prints it), a function name "
                              "as show prints it, or macro:GROUP/MACRO of an existing macro");
    }
    // This copy lets the whole assignment be undone, and lets other buttons be compared
    // afterwards.
    const SettingsProfile before = profile;
    assignFunction(profile, count, key.index, *code);
    const auto button = static_cast<std::size_t>(key.index);
    // keepLeftButton overwrites this button itself only when it is the last one and no button
    // holds function 1. Example: with count 3, setting button.2=5 while only button.2 held 1 puts
    // 1 back on button.2. The change is refused and the copy restored.
    if (profile.keyFunction[button] != *code) {
        profile = before;
        return refused(a, "the last button keeps the left button (function 1) while no other "
                          "button has it");
    }
    // Otherwise function 1 may have moved to the next button. The first other button that differs
    // from the copy is named in the note, and the assignment stands.
    for (int i = 0; i < count; ++i) {
        const auto other = static_cast<std::size_t>(i);
        if (i != key.index && profile.keyFunction[other] != before.keyFunction[other]) {
            return done("button." + std::to_string(i) +
                        " takes the left button (function 1), so one button keeps it");
        }
    }
    return done();
}

} // namespace

// Only the first '=' splits, so a value may contain '='. An empty key is refused here, and an
// empty value is left to each key's own check.
SettingAssignmentResult applySettingAssignment(SettingsProfile& profile, int keyCount,
                                               std::string_view assignment,
                                               const FunctionCodeLookup& functionCode) {
    const auto equals = assignment.find('=');
    if (equals == std::string_view::npos || equals == 0) {
        return {false, std::string(assignment) + ": a setting is given as key=value"};
    }
    const Assignment a{assignment.substr(0, equals), assignment.substr(equals + 1)};
    SettingAssignmentResult error;
    int value = 0;

    // Matched by exact name before the indexed keys. "level" is not a number, so indexedKey would
    // not accept it.
    if (a.key == "dpi.level") {
        if (!inRange(a, 0, kDpiLevelCount - 1, value, error)) {
            return error;
        }
        selectDpiLevel(profile, value);
        // selectDpiLevel leaves dpiLevel unchanged for a disabled level; this comparison detects
        // that.
        if (profile.dpiLevel != value) {
            return refused(a, "level " + std::to_string(value) + " is switched off (dpi." +
                                  std::to_string(value) +
                                  ".enabled=1 first); dpi.level takes an enabled level 0-3");
        }
        return done();
    }
    if (const auto key = indexedKey(a.key, "dpi.")) {
        return setDpiField(profile, a, *key);
    }
    if (const auto key = indexedKey(a.key, "button.")) {
        return setButton(profile, keyCount, a, *key, functionCode);
    }

    // Byte-wide fields, each written through a member pointer after its own range check.
    struct ByteField {
        std::string_view key;
        int low;
        int high;
        std::uint8_t SettingsProfile::*field;
    };
    static constexpr std::array kByteFields{
        ByteField{"pointer_speed", kMinSpeed, kMaxSpeed, &SettingsProfile::pointerSpeed},
        ByteField{"wheel_speed", kMinSpeed, kMaxSpeed, &SettingsProfile::wheelSpeed},
        ByteField{"report_rate", 0, kMaxReportRate, &SettingsProfile::reportRate},
    };
    for (const auto& field : kByteFields) {
        if (a.key == field.key) {
            if (!inRange(a, field.low, field.high, value, error)) {
                return error;
            }
            // The range check keeps value within a byte, so the narrowing cast keeps it intact.
            profile.*field.field = static_cast<std::uint8_t>(value);
            return done();
        }
    }
    // Fields stored as int32, all with a lower bound of 0.
    struct WordField {
        std::string_view key;
        int high;
        std::int32_t SettingsProfile::*field;
    };
    static constexpr std::array kWordFields{
        WordField{"fire_time", kMaxFireTime, &SettingsProfile::fireTime},
        WordField{"wheel_status", kMaxWheelStatus, &SettingsProfile::wheelStatus},
        WordField{"macro_stop_mode", kMaxMacroStopMode, &SettingsProfile::macroStopMode},
    };
    for (const auto& field : kWordFields) {
        if (a.key == field.key) {
            if (!inRange(a, 0, field.high, value, error)) {
                return error;
            }
            profile.*field.field = value;
            return done();
        }
    }
    if (a.key == "lighting") {
        // The range check refuses a mode before setLightingMode would silently ignore it.
        if (!inRange(a, 0, kLightingModeCount - 1, value, error)) {
            return error;
        }
        setLightingMode(profile, value);
        return done();
    }
    // These keys are named so they get a specific refusal; without these checks they would fall
    // through to "unknown setting".
    if (a.key == "profile") {
        return refused(a, "the profile is chosen with the profile command or --profile N");
    }
    if (a.key == "language") {
        return refused(a, "the language is chosen with the language command");
    }
    if (a.key == "title" || a.key == "buttons") {
        return refused(a, std::string(a.key) + " belongs to the product and cannot be set");
    }
    return refused(a, "unknown setting " + std::string(a.key));
}

} // namespace vel
