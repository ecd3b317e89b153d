// The session-bus receiver of the desktops' focus reports, on a bus daemon of the test's own.
#include "platform/linux/session_bus_focus_receiver.h"
#include "private_session_bus.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace vel {
namespace {

// Each test gets its own bus daemon, whose constructor points DBUS_SESSION_BUS_ADDRESS at it. The
// receiver's open() therefore finds that bus, while m_client is a separate connection that sends
// the reports.
class SessionBusFocusReceiverTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_bus.running());
        m_client = m_bus.connect();
        ASSERT_NE(m_client, nullptr);
    }
    void TearDown() override {
        if (m_client != nullptr) {
            g_object_unref(m_client);
        }
    }

    // Calls the method as a desktop's tracker does; the bus's error message, or "".
    std::string report(const char* method, GVariant* parameters) {
        GError* error = nullptr;
        // The call consumes the floating reference of the parameters made by g_variant_new. It
        // waits up to 10000 ms for the reply.
        GVariant* reply = g_dbus_connection_call_sync(
            m_client, platform::kFocusBusName, platform::kFocusObjectPath,
            platform::kFocusInterface, method, parameters, nullptr, G_DBUS_CALL_FLAGS_NONE, 10000,
            nullptr, &error);
        if (reply != nullptr) {
            g_variant_unref(reply);
            return {};
        }
        // A null reply means the call failed and error was set, so its message is what the test
        // compares.
        std::string message = error->message;
        g_error_free(error);
        return message;
    }

    // A timeout of 0 makes poll return at once, so this checks readiness without blocking.
    static bool readable(int fd) {
        pollfd watched{fd, POLLIN, 0};
        return ::poll(&watched, 1, 0) == 1;
    }

    test::PrivateSessionBus m_bus;
    GDBusConnection* m_client = nullptr;
};

TEST_F(SessionBusFocusReceiverTest, TakesTheLatestReportOfTheSessionBus) {
    std::string error;
    const auto receiver = platform::SessionBusFocusReceiver::open(error);
    ASSERT_NE(receiver, nullptr) << error;
    EXPECT_FALSE(readable(receiver->fd()));
    EXPECT_EQ(receiver->receive(), std::nullopt);

    // Each call returns once the receiver took it, so the descriptor is readable by then.
    EXPECT_EQ(report("ProgramFocused", g_variant_new("(s)", "org.kde.dolphin")), "");
    EXPECT_EQ(report("ProgramFocused", g_variant_new("(s)", "firefox")), "");
    EXPECT_TRUE(readable(receiver->fd()));
    EXPECT_EQ(receiver->receive(), "firefox");
    EXPECT_FALSE(readable(receiver->fd()));
    EXPECT_EQ(receiver->receive(), std::nullopt);

    // An empty name is still a report, distinct from nullopt.
    EXPECT_EQ(report("ProgramFocused", g_variant_new("(s)", "")), "");
    EXPECT_EQ(receiver->receive(), "");

    // Calls that are no report change nothing.
    EXPECT_NE(report("ProgramFocused", g_variant_new("(i)", 3)), "");
    EXPECT_NE(report("Other", g_variant_new("(s)", "x")), "");
    EXPECT_EQ(receiver->receive(), std::nullopt);
}

TEST_F(SessionBusFocusReceiverTest, OneReceiverPerSessionBus) {
    std::string error;
    const auto first = platform::SessionBusFocusReceiver::open(error);
    ASSERT_NE(first, nullptr) << error;
    // The first receiver still holds the bus name, so a second open on the same bus fails and
    // names it in the error.
    EXPECT_EQ(platform::SessionBusFocusReceiver::open(error), nullptr);
    EXPECT_NE(error.find("org.vel_tamsel.Driver is taken"), std::string::npos) << error;
}

TEST_F(SessionBusFocusReceiverTest, WithoutASessionBusItSaysWhy) {
    ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
    std::string error;
    // The address now names a socket that does not exist. open() reads it and reports that no
    // session bus is reachable.
    EXPECT_EQ(platform::SessionBusFocusReceiver::open(error), nullptr);
    EXPECT_NE(error.find("no session bus"), std::string::npos) << error;
}

} // namespace
} // namespace vel
