/*
 * Opens private D-Bus connections through the functions of a DbusLibrary and sends messages on
 * them. open picks the bus address from the environment through addressOf, openAddress connects
 * and registers on the bus, and call and sendNow send BusMessage values over the open connection.
 * BusError holds libdbus's error record for a single operation, and the destructor flushes, closes
 * and releases the connection.
 */
#include "platform/linux/bus_connection.h"

#include "platform/linux/dbus_library.h"

#include <sys/stat.h>

#include <cstdlib>

namespace vel::platform {

namespace {

// libdbus's error record, freed on every path.
class BusError {
public:
    // The record is set up here and freed in the destructor; copying is deleted so it is freed
    // exactly once.
    explicit BusError(const DbusLibrary& library) : m_library(library) {
        m_library.dbus_error_init(&m_error);
    }
    ~BusError() { m_library.dbus_error_free(&m_error); }
    BusError(const BusError&) = delete;
    BusError& operator=(const BusError&) = delete;

    DBusError* get() noexcept { return &m_error; }
    bool set() const noexcept { return m_library.dbus_error_is_set(&m_error) != FALSE; }
    // The message is preferred, then the error name, then a fixed text.
    std::string text() const {
        return m_error.message != nullptr ? m_error.message
               : m_error.name != nullptr  ? m_error.name
                                          : "unknown failure";
    }

private:
    const DbusLibrary& m_library;
    DBusError m_error{};
};

std::string environment(const char* name) {
    // Read as the bus is opened; the program sets no variable once its threads run.
    const char* value = std::getenv(name); // NOLINT(concurrency-mt-unsafe)
    return value != nullptr ? value : "";
}

} // namespace

// For the system bus: its variable, else the standard socket. For the session bus:
// DBUS_SESSION_BUS_ADDRESS, then $XDG_RUNTIME_DIR/bus if that file exists, then autolaunch.
std::string BusConnection::addressOf(const DbusLibrary& library, Bus bus) {
    if (bus == Bus::System) {
        std::string address = environment("DBUS_SYSTEM_BUS_ADDRESS");
        return address.empty() ? "unix:path=/var/run/dbus/system_bus_socket" : address;
    }
    std::string address = environment("DBUS_SESSION_BUS_ADDRESS");
    if (!address.empty()) {
        return address;
    }
    const std::string runtime = environment("XDG_RUNTIME_DIR");
    if (!runtime.empty()) {
        const std::string socket = runtime + "/bus";
        struct stat info {};
        if (::stat(socket.c_str(), &info) == 0) {
            // The socket path is escaped for D-Bus address syntax; the library's string is copied
            // into address and then released with dbus_free.
            char* escaped = library.dbus_address_escape_value(socket.c_str());
            if (escaped != nullptr) {
                address = std::string("unix:path=") + escaped;
                library.dbus_free(escaped);
                return address;
            }
        }
    }
    // The library starts a bus for the X11 display, or says why it cannot.
    return "autolaunch:";
}

std::unique_ptr<BusConnection> BusConnection::open(Bus bus, std::string& error) {
    const DbusLibrary* const library = DbusLibrary::get(error);
    if (library == nullptr) {
        return nullptr;
    }
    return openAddress(addressOf(*library, bus), error);
}

std::unique_ptr<BusConnection> BusConnection::openAddress(const std::string& address,
                                                          std::string& error) {
    const DbusLibrary* const library = DbusLibrary::get(error);
    if (library == nullptr) {
        return nullptr;
    }
    BusError failure(*library);
    // A private connection is not shared with other libdbus users in the process, which is why the
    // destructor closes it itself.
    DBusConnection* const connection =
        library->dbus_connection_open_private(address.c_str(), failure.get());
    if (connection == nullptr) {
        error = failure.text();
        return nullptr;
    }
    // A bus that goes away ends this connection, never the program.
    library->dbus_connection_set_exit_on_disconnect(connection, FALSE);
    // The connection is wrapped before registering, so if dbus_bus_register fails, the destructor
    // still closes and releases it.
    std::unique_ptr<BusConnection> opened(new BusConnection(*library, connection));
    if (library->dbus_bus_register(connection, failure.get()) == FALSE) {
        error = failure.text();
        return nullptr;
    }
    return opened;
}

BusConnection::~BusConnection() {
    m_library->dbus_connection_flush(m_connection);
    m_library->dbus_connection_close(m_connection);
    m_library->dbus_connection_unref(m_connection);
}

// Blocks for up to timeoutMs waiting for the reply; when there is none, an empty BusMessage comes
// back with error set, and "no reply" is used when libdbus set no error.
BusMessage BusConnection::call(const BusMessage& message, int timeoutMs, std::string& error) const {
    if (!message) {
        error = "the call could not be made";
        return {};
    }
    BusError failure(*m_library);
    DBusMessage* const reply = m_library->dbus_connection_send_with_reply_and_block(
        m_connection, message.get(), timeoutMs, failure.get());
    if (reply == nullptr) {
        error = failure.set() ? failure.text() : "no reply";
    }
    return {*m_library, reply};
}

// Waits for no reply; the flush pushes the message out before returning instead of leaving it in
// the outgoing queue.
bool BusConnection::sendNow(const BusMessage& message) const {
    if (!message ||
        m_library->dbus_connection_send(m_connection, message.get(), nullptr) == FALSE) {
        return false;
    }
    m_library->dbus_connection_flush(m_connection);
    return true;
}

} // namespace vel::platform
