// Start at login: the desktop's autostart folder ($XDG_CONFIG_HOME/autostart) holds a copy of
// the program's desktop entry that starts the window hidden in the tray. Written by the
// window's menu and by vel-tamsel-ctl autostart.
#pragma once

#include <filesystem>
#include <string>

namespace vel::platform {

class AutostartEntry {
public:
    static constexpr const char* kFileName = "vel-tamsel.desktop";

    // configHome: $XDG_CONFIG_HOME, or ~/.config (see userConfigHome).
    explicit AutostartEntry(std::filesystem::path configHome);

    const std::filesystem::path& file() const noexcept { return m_file; }
    bool enabled() const;
    // Writes the entry that starts program (an absolute path) with --hidden; false with a
    // reason in error when the file cannot be written.
    bool enable(const std::filesystem::path& program, std::string& error) const;
    // Removes the entry; removing one that is not there succeeds.
    bool disable(std::string& error) const;

    // The text of the entry, for its test and validation.
    static std::string entryText(const std::filesystem::path& program);
    // $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config; empty without either.
    static std::filesystem::path userConfigHome();
    // The window's program beside the running one (the two are installed together), or
    // plain "vel-tamsel", found through PATH, when there is none.
    static std::filesystem::path windowProgram();

private:
    std::filesystem::path m_file;
};

} // namespace vel::platform
