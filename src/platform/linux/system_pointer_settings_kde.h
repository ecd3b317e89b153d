// The desktop pointer settings of a KDE Plasma session. The wheel lines are "WheelScrollLines"
// in group "KDE" of kdeglobals; the pointer speed is the libinput pointer acceleration (-1..1)
// of KWin's pointer devices, over D-Bus (org.kde.KWin, /org/kde/KWin/InputDevice), with the
// Windows scale mapped as on GNOME. A kdeglobals that cannot be read, or no KWin on the
// session bus, fails the read, so the write is skipped.
#pragma once

#include "core/device/system_pointer_settings.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vel {

class KdePointerSettings final : public SystemPointerSettings {
public:
    // kdeglobals: the file to read and write the wheel lines in. The D-Bus connection is the
    // session bus's.
    explicit KdePointerSettings(std::filesystem::path kdeglobals);
    ~KdePointerSettings() override;
    KdePointerSettings(const KdePointerSettings&) = delete;
    KdePointerSettings& operator=(const KdePointerSettings&) = delete;

    std::optional<std::int32_t> readPointerSpeed() override;
    void writePointerSpeed(std::int32_t speed) override;
    std::optional<std::int32_t> readWheelLines() override;
    void writeWheelLines(std::int32_t lines) override;

    // $XDG_CONFIG_HOME/kdeglobals, else ~/.config/kdeglobals; empty without either.
    static std::filesystem::path userKdeglobals();
    // The text of a kdeglobals with "WheelScrollLines" of group "KDE" set to lines; every
    // other line stays as it was.
    static std::string withWheelLines(std::string_view text, std::int32_t lines);
    // "WheelScrollLines" of group "KDE"; KDE's own default of 3 when the key is absent.
    static std::int32_t wheelLinesOf(std::string_view text);

private:
    struct Bus;
    std::filesystem::path m_kdeglobals;
    std::unique_ptr<Bus> m_bus;
};

} // namespace vel
