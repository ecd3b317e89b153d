/*
 * Releases the message reference a BusMessage owns through the library that made it, and builds
 * method calls whose new reference it takes over.
 */
#include "platform/linux/bus_message.h"

#include "platform/linux/dbus_library.h"

namespace vel::platform {

BusMessage::~BusMessage() {
    if (m_message != nullptr) {
        m_library->dbus_message_unref(m_message);
    }
}

BusMessage& BusMessage::operator=(BusMessage&& other) noexcept {
    if (this != &other) {
        if (m_message != nullptr) {
            m_library->dbus_message_unref(m_message);
        }
        // The source is left empty, so only this object unrefs the message, and the library comes
        // along with it.
        m_library = other.m_library;
        m_message = std::exchange(other.m_message, nullptr);
    }
    return *this;
}

BusMessage BusMessage::methodCall(const DbusLibrary& library, const char* destination,
                                  const char* path, const char* interface, const char* method) {
    return {library, library.dbus_message_new_method_call(destination, path, interface, method)};
}

} // namespace vel::platform
