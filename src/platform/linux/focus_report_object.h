// What the focus receiver's object on the session bus answers, as a bus object of the common
// D-Bus libraries answers: the report method, introspection (of the object and of the paths
// that lead to it, so bus browsers find it), its properties (it has none) and the errors for
// everything else, with their usual names and texts.
#pragma once

#include "platform/linux/bus_message.h"

#include <optional>
#include <string>

struct DBusMessage;

namespace vel::platform {

class DbusLibrary;

// The reply to a method call to any object path of the connection; program is set when the
// call was a valid report. An empty message when no reply can be made (out of memory).
BusMessage focusReportReply(const DbusLibrary& library, DBusMessage* call,
                            std::optional<std::string>& program);

} // namespace vel::platform
