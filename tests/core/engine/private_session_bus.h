// A session bus daemon of the test's own, made the session bus of the process for its life.
#pragma once

#include <gio/gio.h>

#include <signal.h>
#include <sys/types.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace vel::test {

class PrivateSessionBus {
public:
    PrivateSessionBus() {
        std::FILE* daemon =
            ::popen("dbus-daemon --session --fork --print-address=1 --print-pid=1", "r");
        if (daemon == nullptr) {
            return;
        }
        char address[512] = {};
        char pid[32] = {};
        const bool read = std::fgets(address, sizeof address, daemon) != nullptr &&
                          std::fgets(pid, sizeof pid, daemon) != nullptr;
        ::pclose(daemon);
        if (!read) {
            return;
        }
        m_daemon = std::atoi(pid);
        m_address = address;
        m_address.erase(m_address.find_last_not_of('\n') + 1);
        ::setenv("DBUS_SESSION_BUS_ADDRESS", m_address.c_str(), 1);
    }
    ~PrivateSessionBus() {
        if (m_daemon > 0) {
            ::kill(m_daemon, SIGTERM);
        }
    }
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    bool running() const { return m_daemon > 0; }

    // A new connection to the bus; null when it cannot be made.
    GDBusConnection* connect() const {
        return g_dbus_connection_new_for_address_sync(
            m_address.c_str(),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
    }

private:
    pid_t m_daemon = 0;
    std::string m_address;
};

} // namespace vel::test
