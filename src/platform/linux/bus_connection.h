// A connection of its own to a message bus over libdbus-1 (loaded on demand, DbusLibrary):
// opened, authenticated and registered with the bus (its Hello) by open(), closed and released
// with its owner. A private connection, never the process's shared one: the toolkit's D-Bus
// module uses the same library in the window, and this one ends with its user.
#pragma once

#include "platform/linux/bus_message.h"

#include <memory>
#include <string>

struct DBusConnection;

namespace vel::platform {

class DbusLibrary;

class BusConnection {
public:
    enum class Bus { Session, System };

    // The bus's address as the desktop sets it: DBUS_SESSION_BUS_ADDRESS, else the user's bus
    // socket in XDG_RUNTIME_DIR, else autolaunch on X11; DBUS_SYSTEM_BUS_ADDRESS, else the
    // system's standard socket.
    static std::string addressOf(const DbusLibrary& library, Bus bus);

    // Null, with the reason in error, when the library or the bus cannot be had.
    static std::unique_ptr<BusConnection> open(Bus bus, std::string& error);
    static std::unique_ptr<BusConnection> openAddress(const std::string& address,
                                                      std::string& error);
    // Sends what is queued, then closes.
    ~BusConnection();
    BusConnection(const BusConnection&) = delete;
    BusConnection& operator=(const BusConnection&) = delete;

    const DbusLibrary& library() const noexcept { return *m_library; }
    DBusConnection* get() const noexcept { return m_connection; }

    // Sends the call and waits up to timeoutMs (-1: the library's default of 25 s) for its
    // reply; an empty message, with the error's text in error, when the bus or the peer
    // answered with an error or none came.
    BusMessage call(const BusMessage& message, int timeoutMs, std::string& error) const;
    // Queues a message that takes no reply (a signal) and sends everything queued.
    bool sendNow(const BusMessage& message) const;

private:
    BusConnection(const DbusLibrary& library, DBusConnection* connection) noexcept
        : m_library(&library), m_connection(connection) {}
    const DbusLibrary* m_library;
    DBusConnection* m_connection;
};

} // namespace vel::platform
