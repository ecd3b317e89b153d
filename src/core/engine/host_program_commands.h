// The programs the calculator and terminal functions start: product settings in config.ini, so
// a desktop without the usual programs can name its own. A value is one program, never a
// command line: a settings file (which may come from someone else) must not decide which
// arguments run. Empty means the launcher's built-in choice.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vel {

class IniFile;

struct HostProgramCommands {
    static constexpr char16_t kSection[] = u"PRODUCT";
    static constexpr char16_t kCalculatorKey[] = u"CALCULATOR";
    static constexpr char16_t kTerminalKey[] = u"TERMINAL";
    // Longer values are cut to this many UTF-16 units (and then refused as no program).
    static constexpr std::size_t kMaxUnits = 1023;

    // A value that was not taken; the built-in choice stands in for it.
    struct Refusal {
        std::u16string key;
        std::u16string value;
    };

    std::u16string calculator; // accepted, or empty
    std::u16string terminal;   // accepted, or empty
    std::vector<Refusal> refused;

    static HostProgramCommands read(const IniFile& config);

    // One program name, looked up on PATH, or an absolute path: no blanks, quotes or control
    // characters (no arguments), and no relative path with a slash (it would depend on the
    // folder the program was started from).
    static bool isProgram(std::u16string_view value);

    // One message per refused value, in the language given.
    std::vector<std::u16string> refusalMessages(int language) const;
};

} // namespace vel
