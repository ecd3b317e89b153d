// How the core tells its front end (the Qt window, or nothing in the command-line tool) what
// happened. Calls may come from worker threads; a Qt implementation queues them to the UI.
#pragma once

#include "core/device/device_removal_listener.h"

#include <string>

namespace vel {

// deviceRemoved() comes from DeviceRemovalListener: the mouse was unplugged, the front end
// runs the exit sequence.
class DriverListener : public DeviceRemovalListener {
public:
    // The window should repaint (settings or the current DPI level changed).
    virtual void repaintRequested() {}
    // A modal message with an OK button; the text is already in the language in force.
    virtual void showMessage(const std::u16string& /*text*/) {}
    // Before an apply: the macro page commits the repeat count being typed into its box.
    virtual void commitPendingMacroEdits() {}
};

// The listener used where there is no front end.
class NullDriverListener final : public DriverListener {};

} // namespace vel
