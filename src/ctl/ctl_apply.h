// The apply command on given ports: the command builds them from its options, tests pass
// fakes.
#pragma once

#include "core/device/hid_transport.h"
#include "core/device/system_pointer_settings.h"
#include "ctl/ctl_command.h"

namespace vel {

// Finds the mouse through transport and applies the current profile; the exit status.
int applyThrough(CtlContext& context, HidTransport& transport, SystemPointerSettings& pointer);
// The same through the ports of the options: the real mouse and desktop, or the simulated
// mouse; the trace when one is asked for.
int applyCurrentProfile(CtlContext& context);

} // namespace vel
