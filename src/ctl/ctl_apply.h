// The apply command on given ports: the command builds them from its options, tests pass
// fakes.
#pragma once

#include "core/device/hid_transport.h"
#include "core/device/system_pointer_settings.h"
#include "ctl/ctl_command.h"

#include <functional>

namespace vel {

// Finds the mouse through transport and applies the current profile; the exit status.
int applyThrough(CtlContext& context, HidTransport& transport, SystemPointerSettings& pointer);
// The same through the ports of the options: the real mouse and desktop, or the simulated
// mouse; the trace when one is asked for.
int applyCurrentProfile(CtlContext& context);
// Finds and opens the mouse through the ports of the options, then runs operation, which
// sends to it (an apply, the factory reset). The exit status; kExitNoMouse without a mouse,
// kExitFailure with the driver's write error told when operation returns false.
int withOpenedMouse(CtlContext& context, const std::function<bool()>& operation);

} // namespace vel
