// How the macro workers ask for their priority: the order of the ways, what is said, the
// request made of RealtimeKit, and the call itself against a stand-in service on a bus daemon
// of the test's own.
#include "platform/linux/bus_connection.h"
#include "platform/linux/worker_priority_linux.h"
#include "private_session_bus.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vel {
namespace {

using platform::WorkerPriority;

// chooseWorkerPriority gets three callables: round-robin, RealtimeKit and nice. Each case records
// which of them ran. The first that returns true ends the search, so {false, true} logs rr then
// rtkit and nice never runs. The nice callable returns nothing and is reached only when both
// others refused.
TEST(WorkerPriorityTest, AsksInOrderAndStopsAtTheFirstGranted) {
    struct Case {
        bool roundRobinAllowed;
        bool realtimeKitAllowed;
        std::vector<std::string> asked;
        WorkerPriority granted;
        std::string_view traced;
    };
    const Case cases[] = {
        {true, true, {"rr"}, WorkerPriority::RoundRobin, "rr"},
        {true, false, {"rr"}, WorkerPriority::RoundRobin, "rr"},
        {false, true, {"rr", "rtkit"}, WorkerPriority::RealtimeKit, "rtkit"},
        {false, false, {"rr", "rtkit", "nice"}, WorkerPriority::Nice, "nice"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> asked;
        const WorkerPriority granted = platform::chooseWorkerPriority(
            [&] {
                asked.emplace_back("rr");
                return c.roundRobinAllowed;
            },
            [&] {
                asked.emplace_back("rtkit");
                return c.realtimeKitAllowed;
            },
            [&] { asked.emplace_back("nice"); });
        // Prints the two flags as 1 or 0, so a failing case reads as, say, 01; placed after the
        // call, it labels only the checks below it.
        SCOPED_TRACE(testing::Message() << c.roundRobinAllowed << c.realtimeKitAllowed);
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(granted, c.granted);
        EXPECT_EQ(platform::workerPriorityName(granted), c.traced);
    }
}

// Each notice is checked by a substring: the real-time ways name how they got their priority, and
// only Nice carries the warning, since the round-robin text has no "late" in it.
TEST(WorkerPriorityTest, NoticeSaysWhichWayAndWarnsOnlyWithoutRealTime) {
    EXPECT_NE(platform::workerPriorityNotice(WorkerPriority::RoundRobin).find("SCHED_RR"),
              std::string::npos);
    EXPECT_NE(platform::workerPriorityNotice(WorkerPriority::RealtimeKit).find("RealtimeKit"),
              std::string::npos);
    EXPECT_NE(platform::workerPriorityNotice(WorkerPriority::Nice).find("may be late"),
              std::string::npos);
    EXPECT_EQ(platform::workerPriorityNotice(WorkerPriority::RoundRobin).find("late"),
              std::string::npos);
}

// realtimeKitRequest combines the service's limits with the process's hard RLIMIT_RTTIME. The
// priority is the smaller of 10 and the service's maximum; the time is the smaller of the
// service's maximum and the hard limit. Trace: {20, 200000} with hard 100000 gives 10 and 100000.
// A maximum priority or time at or below zero, or a hard limit of 0, gives no request.
TEST(WorkerPriorityTest, RealtimeKitRequestKeepsWithinTheServiceAndTheHardLimit) {
    // The largest 64-bit value plays a hard limit with no bound, so only the service's maximum
    // limits the time.
    constexpr std::uint64_t kUnlimited = UINT64_MAX;
    struct Case {
        platform::RealtimeKitLimits limits;
        std::uint64_t hardRtTime;
        std::optional<std::uint32_t> priority;
        std::uint64_t rtTime;
    };
    const Case cases[] = {
        // The service's defaults: our modest 10, its 200 ms.
        {{20, 200000}, kUnlimited, 10, 200000},
        // A service that allows less than we want: its maximum.
        {{3, 200000}, kUnlimited, 3, 200000},
        {{1, 50000}, kUnlimited, 1, 50000},
        // A hard limit already below the service's: it cannot be raised, so it stays.
        {{20, 200000}, 100000, 10, 100000},
        // Nothing to ask for.
        {{0, 200000}, kUnlimited, std::nullopt, 0},
        {{-1, 200000}, kUnlimited, std::nullopt, 0},
        {{20, 0}, kUnlimited, std::nullopt, 0},
        {{20, -5}, kUnlimited, std::nullopt, 0},
        {{20, 200000}, 0, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.limits.maxPriority << " " << c.limits.rtTimeUSecMax
                                        << " " << c.hardRtTime);
        const auto request = platform::realtimeKitRequest(c.limits, c.hardRtTime);
        // ASSERT so the dereferences below never run on an empty optional.
        ASSERT_EQ(request.has_value(), c.priority.has_value());
        if (request) {
            EXPECT_EQ(request->priority, *c.priority);
            EXPECT_EQ(request->rtTimeUSec, c.rtTime);
        }
    }
}

// A stand-in for the RealtimeKit service: answers its properties one at a time, as the service
// does (it has no GetAll), and records the threads it is asked to make real-time (it grants or
// refuses, it changes nothing).
class FakeRealtimeKit {
public:
    // Starts the serving thread and blocks until it calls markReady, so serving() and m_loop are
    // settled once the constructor returns. The thread keeps a reference to bus, which must
    // outlive this object; the fixture's bus does, being destroyed after each test's locals.
    FakeRealtimeKit(const test::PrivateSessionBus& bus, std::int32_t maxPriority,
                    std::int64_t rtTimeMax, bool grants)
        : m_maxPriority(maxPriority), m_rtTimeMax(rtTimeMax), m_grants(grants) {
        m_thread = std::thread([this, &bus] { serve(bus); });
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_ready; });
    }
    // Quits the loop only if serve made one; when it did not, serve has already returned and the
    // join just collects the thread.
    ~FakeRealtimeKit() {
        if (m_loop != nullptr) {
            g_main_loop_quit(m_loop);
        }
        m_thread.join();
    }
    FakeRealtimeKit(const FakeRealtimeKit&) = delete;
    FakeRealtimeKit& operator=(const FakeRealtimeKit&) = delete;

    // True only when the object was registered and the bus answered the name request. It is read
    // without the lock because serve wrote it before markReady.
    bool serving() const { return m_serving; }

    // One MakeThreadRealtime request as received: the kernel thread id and the priority asked for.
    struct Call {
        std::uint64_t thread;
        std::uint32_t priority;
    };
    // Returns a copy taken under the mutex, since onCall appends from the serving thread.
    std::vector<Call> calls() {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }

private:
    // Introspection data for the single interface. The method takes an unsigned 64-bit thread id
    // and an unsigned 32-bit priority, matching the "(tu)" that onCall unpacks. The two read-only
    // properties are a signed 32-bit and a signed 64-bit integer, matching onProperty.
    static constexpr const char* kInterface = R"(<node>
  <interface name="org.freedesktop.RealtimeKit1">
    <method name="MakeThreadRealtime"><arg name="thread" type="t" direction="in"/>
      <arg name="priority" type="u" direction="in"/></method>
    <property name="MaxRealtimePriority" type="i" access="read"/>
    <property name="RTTimeUSecMax" type="x" access="read"/>
  </interface>
</node>)";

    // Runs on m_thread. A fresh GMainContext is made the thread default before the object is
    // registered, so GDBus delivers the object's calls to this context, which the loop below runs.
    // If the connection or the XML fails, no loop is made, serving stays false and the thread
    // returns right after markReady.
    void serve(const test::PrivateSessionBus& bus) {
        GMainContext* context = g_main_context_new();
        g_main_context_push_thread_default(context);
        GDBusConnection* connection = bus.connect();
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kInterface, nullptr);
        if (connection != nullptr && node != nullptr) {
            // Static, so the vtable outlives the registration; there is no property setter,
            // because the properties are read-only.
            static const GDBusInterfaceVTable vtable = {
                &FakeRealtimeKit::onCall, &FakeRealtimeKit::onProperty, nullptr, {}};
            const guint object = g_dbus_connection_register_object(
                connection, "/org/freedesktop/RealtimeKit1", node->interfaces[0], &vtable, this,
                nullptr, nullptr);
            // Added before the name is requested, so a client that finds the name also finds the
            // filter in place.
            g_dbus_connection_add_filter(connection, &FakeRealtimeKit::refuseGetAll, nullptr,
                                         nullptr);
            // Takes the well-known name with no flags, waiting up to 10 seconds; the client
            // reaches the service by this name.
            GVariant* owned = g_dbus_connection_call_sync(
                connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                "RequestName", g_variant_new("(su)", "org.freedesktop.RealtimeKit1", 0u), nullptr,
                G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, nullptr);
            // m_serving needs both a registration id and a reply to the name request.
            m_serving = object != 0 && owned != nullptr;
            if (owned != nullptr) {
                g_variant_unref(owned);
            }
            // The loop runs on the context pushed above, the one the registration delivers to.
            m_loop = g_main_loop_new(context, FALSE);
        }
        if (m_loop == nullptr) {
            markReady();
        } else {
            // Ready only once the loop runs: a quit before the run would be lost and the run
            // would never end.
            GSource* running = g_idle_source_new();
            // A lambda without captures converts to the plain callback type; the instance travels
            // as user data.
            g_source_set_callback(
                running,
                [](gpointer self) {
                    static_cast<FakeRealtimeKit*>(self)->markReady();
                    return G_SOURCE_REMOVE;
                },
                this, nullptr);
            // Once attached, the context holds its own reference, so this one is dropped at once;
            // the source removes itself after its first run.
            g_source_attach(running, context);
            g_source_unref(running);
            // Blocks until the destructor's quit; method calls and property reads are served from
            // here.
            g_main_loop_run(m_loop);
            g_main_loop_unref(m_loop);
        }
        // Cleanup is shared by both paths, each step guarded for what was made; the context is
        // popped before its last reference goes.
        if (node != nullptr) {
            g_dbus_node_info_unref(node);
        }
        if (connection != nullptr) {
            g_dbus_connection_close_sync(connection, nullptr, nullptr);
            g_object_unref(connection);
        }
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
    }

    // The flag is set under the lock and the notify comes after the lock is released. The
    // constructor's wait checks the flag, so a notify that comes before the wait is not lost.
    void markReady() {
        {
            std::lock_guard lock(m_mutex);
            m_ready = true;
        }
        m_changed.notify_all();
    }

    // Runs on the serving thread. The call is recorded before the reply goes out, so by the time
    // the client's call returns, calls() already holds it. Granting answers with an empty reply
    // and refusing with an AccessDenied error; neither changes the thread.
    static void onCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                       GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
        auto* self = static_cast<FakeRealtimeKit*>(data);
        guint64 thread = 0;
        guint32 priority = 0;
        g_variant_get(parameters, "(tu)", &thread, &priority);
        {
            std::lock_guard lock(self->m_mutex);
            self->m_calls.push_back({thread, priority});
        }
        if (self->m_grants) {
            g_dbus_method_invocation_return_value(invocation, nullptr);
        } else {
            g_dbus_method_invocation_return_dbus_error(
                invocation, "org.freedesktop.DBus.Error.AccessDenied", "Operation not permitted");
        }
    }

    // The service answers GetAll as a method it does not know; GDBus would answer it for the
    // registered properties, so the call is taken off before it gets there.
    static GDBusMessage* refuseGetAll(GDBusConnection* connection, GDBusMessage* message,
                                      gboolean incoming, gpointer) {
        // Anything but an incoming Properties.GetAll call passes on unchanged; returning the
        // message hands it back to GDBus.
        if (!incoming ||
            g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_METHOD_CALL ||
            g_strcmp0(g_dbus_message_get_interface(message), "org.freedesktop.DBus.Properties") !=
                0 ||
            g_strcmp0(g_dbus_message_get_member(message), "GetAll") != 0) {
            return message;
        }
        // The error reply is sent directly. Returning nullptr drops the call, which is why this
        // filter releases the message itself.
        GDBusMessage* error =
            g_dbus_message_new_method_error(message, "org.freedesktop.DBus.Error.UnknownMethod",
                                            "Method \"GetAll\" with signature \"s\" on interface "
                                            "\"org.freedesktop.DBus.Properties\" doesn't exist");
        g_dbus_connection_send_message(connection, error, G_DBUS_SEND_MESSAGE_FLAGS_NONE, nullptr,
                                       nullptr);
        g_object_unref(error);
        g_object_unref(message);
        return nullptr;
    }

    // Any name other than MaxRealtimePriority is answered with RTTimeUSecMax; the XML declares
    // only these two properties.
    static GVariant* onProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                const gchar* name, GError**, gpointer data) {
        auto* self = static_cast<FakeRealtimeKit*>(data);
        if (std::string(name) == "MaxRealtimePriority") {
            return g_variant_new_int32(self->m_maxPriority);
        }
        return g_variant_new_int64(self->m_rtTimeMax);
    }

    // These three are set once in the constructor and afterwards only read by the serving thread.
    std::int32_t m_maxPriority;
    std::int64_t m_rtTimeMax;
    bool m_grants;
    std::thread m_thread;
    // Guards m_ready and m_calls. m_serving and m_loop are written before markReady and read only
    // after the constructor's wait.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_ready = false;
    bool m_serving = false;
    GMainLoop* m_loop = nullptr;
    std::vector<Call> m_calls;
};

// Each test gets its own bus daemon and a client connection to it; m_bus is declared first, so it
// is destroyed after m_client.
class RealtimeKitBusTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_bus.running());
        // The test's bus stands in for the system bus.
        std::string error;
        m_client = platform::BusConnection::open(platform::BusConnection::Bus::Session, error);
        ASSERT_NE(m_client, nullptr) << error;
    }
    // The kernel thread id from gettid, the id MakeThreadRealtime receives and calls() records.
    static std::uint64_t thisThread() { return static_cast<std::uint64_t>(::syscall(SYS_gettid)); }
    // The current RLIMIT_RTTIME of the process; the value-initialised rlimit stays zero if
    // getrlimit fails.
    static rlimit rtTimeLimit() {
        rlimit limit{};
        ::getrlimit(RLIMIT_RTTIME, &limit);
        return limit;
    }

    test::PrivateSessionBus m_bus;
    std::unique_ptr<platform::BusConnection> m_client;
};

// With the service's maximum priority of 20, the request asks for 10, as in the request table. The
// limit set for the call stays on the test process afterwards.
TEST_F(RealtimeKitBusTest, AsksForTheThreadAfterSettingTheRealTimeLimit) {
    FakeRealtimeKit service(m_bus, 20, 200000, true);
    ASSERT_TRUE(service.serving());
    EXPECT_TRUE(platform::makeThreadRealtimeOverBus(*m_client, thisThread()));
    const auto calls = service.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].thread, thisThread());
    EXPECT_EQ(calls[0].priority, 10u);
    // The service refuses a process whose limit is unlimited or above its maximum.
    const rlimit limit = rtTimeLimit();
    EXPECT_LE(limit.rlim_max, rlim_t{200000});
    EXPECT_LE(limit.rlim_cur, limit.rlim_max);
}

// Each fake lives in its own block, so its destructor closes its connection before the next fake
// or the final call.
TEST_F(RealtimeKitBusTest, RefusedOrNothingToAskForIsNotGranted) {
    {
        FakeRealtimeKit refusing(m_bus, 20, 200000, false);
        ASSERT_TRUE(refusing.serving());
        // The refused call still reaches the service, exactly once.
        EXPECT_FALSE(platform::makeThreadRealtimeOverBus(*m_client, thisThread()));
        EXPECT_EQ(refusing.calls().size(), 1u);
    }
    {
        // No real-time priority allowed: the thread is not even asked for.
        FakeRealtimeKit stingy(m_bus, 0, 200000, true);
        ASSERT_TRUE(stingy.serving());
        // A maximum priority of 0 yields no request, so no method call is made and the result is
        // false.
        EXPECT_FALSE(platform::makeThreadRealtimeOverBus(*m_client, thisThread()));
        EXPECT_TRUE(stingy.calls().empty());
    }
    // No service on the bus at all.
    EXPECT_FALSE(platform::makeThreadRealtimeOverBus(*m_client, thisThread()));
}

} // namespace
} // namespace vel
