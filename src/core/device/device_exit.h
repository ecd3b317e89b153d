// What the exit sequence does to the mouse and the desktop: the close report, then the
// pointer speed back to the desktop's middle (10) when it can be read, if this run set it
// (settings applied to a mouse). The speed the user had before the program started is not
// remembered.
#pragma once

#include "core/device/system_pointer_settings.h"
#include "core/device/vendor_report.h"

namespace vel {

inline constexpr std::int32_t kExitPointerSpeed = 10;

void closeDeviceForExit(VendorReport& report, SystemPointerSettings& pointer,
                        bool desktopSettingsApplied);

} // namespace vel
