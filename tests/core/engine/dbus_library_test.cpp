// Loading the D-Bus client library at its first use: the system's copy is complete, and one
// that is missing or incomplete gives a reason instead of a program that stops.
#include "platform/linux/bus_connection.h"
#include "platform/linux/dbus_library.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace vel {
namespace {

TEST(DbusLibraryTest, LoadsTheSystemsLibraryOrSaysWhyNot) {
    struct Case {
        const char* soname;
        bool loads;
        const char* reason;
    };
    const Case cases[] = {
        {"libdbus-1.so.3", true, ""},
        {"libvel-no-such-library.so.0", false, "cannot load libvel-no-such-library.so.0"},
        // A library there, but not this one: its first missing function is named.
        {"libm.so.6", false, "libm.so.6: it lacks dbus_address_escape_value"},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto library = platform::DbusLibrary::load(c.soname, error);
        EXPECT_EQ(library != nullptr, c.loads) << c.soname;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.soname << ": " << error;
    }
}

TEST(DbusLibraryTest, BusAddressesAsTheDesktopSetsThem) {
    std::string error;
    const platform::DbusLibrary* library = platform::DbusLibrary::get(error);
    ASSERT_NE(library, nullptr) << error;
    using Bus = platform::BusConnection::Bus;
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/tmp/system", 1);
    EXPECT_EQ(platform::BusConnection::addressOf(*library, Bus::System), "unix:path=/tmp/system");
    ::unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    EXPECT_EQ(platform::BusConnection::addressOf(*library, Bus::System),
              "unix:path=/var/run/dbus/system_bus_socket");

    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/tmp/session", 1);
    EXPECT_EQ(platform::BusConnection::addressOf(*library, Bus::Session), "unix:path=/tmp/session");
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    // The user's bus socket, its path escaped as an address value.
    const std::string runtime = ::testing::TempDir() + "vel bus,dir";
    ASSERT_EQ(std::system(("mkdir -p '" + runtime + "' && touch '" + runtime + "/bus'").c_str()),
              0);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    EXPECT_EQ(platform::BusConnection::addressOf(*library, Bus::Session),
              "unix:path=" + runtime.substr(0, runtime.find("vel bus,dir")) +
                  "vel%20bus%2cdir/bus");
    // Without either, the library starts a bus for the X11 display, if there is one.
    ::setenv("XDG_RUNTIME_DIR", "/nonexistent", 1);
    EXPECT_EQ(platform::BusConnection::addressOf(*library, Bus::Session), "autolaunch:");
}

} // namespace
} // namespace vel
