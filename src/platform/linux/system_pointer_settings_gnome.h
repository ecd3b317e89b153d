// The desktop pointer speed through GNOME's settings (GSettings over GIO): key "speed" of
// "org.gnome.desktop.peripherals.mouse", a double from -1 to 1. The Windows scale 1..20 maps
// linearly with 10 at 0: (speed - 10) / 10, cut at -1. Where the schema is absent, or only
// the in-memory settings backend exists (no desktop session), the read fails and the write
// is skipped. Wheel scroll lines have no desktop setting on Linux: that read always fails.
// The settings are opened at the first read or write, which comes only with the mouse there.
#pragma once

#include "core/device/system_pointer_settings.h"

#include <memory>

namespace vel {

class GnomePointerSettings final : public SystemPointerSettings {
public:
    GnomePointerSettings();
    ~GnomePointerSettings() override;

    std::optional<std::int32_t> readPointerSpeed() override;
    void writePointerSpeed(std::int32_t speed) override;
    std::optional<std::int32_t> readWheelLines() override;
    void writeWheelLines(std::int32_t lines) override;

    // The mapping, exposed for its test.
    static double toDesktopSpeed(std::int32_t windowsSpeed);
    static std::int32_t fromDesktopSpeed(double desktopSpeed);

private:
    struct Settings;
    Settings* settings();
    void open();

    bool m_opened = false;
    std::unique_ptr<Settings> m_settings; // null where the desktop has no such setting
};

} // namespace vel
