// Raises the priority of the calling worker thread as far as the user may, and asks for
// precise wake-ups, so macro timing holds up while the desktop is busy. Where the system allows
// nothing, nothing changes.
#pragma once

namespace vel::platform {

void raiseWorkerPriority() noexcept;

} // namespace vel::platform
