// The commands of the calculator and terminal functions: product settings in config.ini, so a
// desktop without the usual programs can name its own. Empty means the launcher's default.
#pragma once

#include <string>

namespace vel {

class IniFile;

struct HostProgramCommands {
    static constexpr char16_t kSection[] = u"PRODUCT";
    static constexpr char16_t kCalculatorKey[] = u"CALCULATOR";
    static constexpr char16_t kTerminalKey[] = u"TERMINAL";
    // Longer command lines are cut to this many UTF-16 units.
    static constexpr std::size_t kMaxUnits = 1023;

    std::u16string calculator;
    std::u16string terminal;

    static HostProgramCommands read(const IniFile& config);
};

} // namespace vel
