/*
 * Reads the calculator and terminal program settings and accepts each value only if it names one
 * program. Refused values are kept so that one message per value can be shown. An empty setting is
 * neither taken nor refused.
 */
#include "core/engine/host_program_commands.h"

#include "core/settings/ini_file.h"
#include "core/settings/messages.h"

#include <algorithm>

namespace vel {

namespace {

bool isRefusedUnit(char16_t unit) {
    // Blanks of every kind separate arguments in the eyes of a reader; quotes are how a
    // command line would keep them in one word.
    return unit <= u' ' || unit == 0x7F || unit == 0x85 || unit == 0xA0 || unit == 0x1680 ||
           (unit >= 0x2000 && unit <= 0x200A) || unit == 0x2028 || unit == 0x2029 ||
           unit == 0x202F || unit == 0x205F || unit == 0x3000 || unit == u'"' || unit == u'\'';
}

} // namespace

bool HostProgramCommands::isProgram(std::u16string_view value) {
    if (value.empty() || std::any_of(value.begin(), value.end(), isRefusedUnit)) {
        return false;
    }
    // An absolute path must have something after the first slash and must not end in one, so "/"
    // and "/usr/bin/" are refused.
    if (value.front() == u'/') {
        return value.size() > 1 && value.back() != u'/';
    }
    // A bare name has no slash and is not . or .., which would name folders.
    return value.find(u'/') == std::u16string_view::npos && value != u"." && value != u"..";
}

HostProgramCommands HostProgramCommands::read(const IniFile& config) {
    HostProgramCommands commands;
    const auto take = [&](const char16_t* key, std::u16string& into) {
        std::u16string value = config.readString(kSection, key, kMaxUnits);
        // An empty value leaves the field empty and adds no refusal.
        if (value.empty()) {
            return;
        }
        if (isProgram(value)) {
            into = std::move(value);
        } else {
            commands.refused.push_back({key, std::move(value)});
        }
    };
    take(kCalculatorKey, commands.calculator);
    take(kTerminalKey, commands.terminal);
    return commands;
}

std::vector<std::u16string> HostProgramCommands::refusalMessages(int language) const {
    std::vector<std::u16string> messages;
    for (const auto& refusal : refused) {
        // Each message is the refusal text followed by key=value, for example TERMINAL=xterm -e.
        messages.push_back(messageText(MessageId::HostProgramRefused, language) + refusal.key +
                           u"=" + refusal.value);
    }
    return messages;
}

} // namespace vel
