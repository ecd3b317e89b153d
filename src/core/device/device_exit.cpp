#include "core/device/device_exit.h"

namespace vel {

void closeDeviceForExit(VendorReport& report, SystemPointerSettings& pointer) {
    // Skipped inside when there is no write handle.
    report.sendClose();
    if (pointer.readPointerSpeed().has_value()) {
        pointer.writePointerSpeed(kExitPointerSpeed);
    }
}

} // namespace vel
