#include "core/device/device_exit.h"

namespace vel {

void closeDeviceForExit(VendorReport& report, SystemPointerSettings& pointer,
                        bool desktopSettingsApplied) {
    // Skipped inside when there is no write handle.
    report.sendClose();
    if (desktopSettingsApplied && pointer.readPointerSpeed().has_value()) {
        pointer.writePointerSpeed(kExitPointerSpeed);
    }
}

} // namespace vel
