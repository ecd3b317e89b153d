#include "platform/linux/session_bus_focus_receiver.h"

#include <gio/gio.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <mutex>
#include <thread>
#include <utility>

namespace vel::platform {

namespace {

constexpr char kIntrospection[] = "<node><interface name='org.vel_tamsel.FocusReports'>"
                                  "<method name='ProgramFocused'>"
                                  "<arg type='s' name='program' direction='in'/>"
                                  "</method></interface></node>";

// RequestName: fail at once rather than wait in the queue, and its success.
constexpr guint32 kNameDoNotQueue = 4;
constexpr guint32 kNamePrimaryOwner = 1;

} // namespace

struct SessionBusFocusReceiver::Bus {
    GMainContext* context = nullptr;
    GMainLoop* loop = nullptr;
    GDBusConnection* connection = nullptr;
    GDBusNodeInfo* node = nullptr;
    guint registration = 0;
    int pipe[2] = {-1, -1};
    std::mutex lock;
    std::optional<std::string> latest;
    std::thread thread;

    ~Bus() {
        if (thread.joinable()) {
            // Through the loop itself: a quit before the loop runs would be lost.
            GSource* quit = g_idle_source_new();
            g_source_set_callback(
                quit,
                [](gpointer running) -> gboolean {
                    g_main_loop_quit(static_cast<GMainLoop*>(running));
                    return G_SOURCE_REMOVE;
                },
                loop, nullptr);
            g_source_attach(quit, context);
            g_source_unref(quit);
            thread.join();
        }
        if (registration != 0) {
            g_dbus_connection_unregister_object(connection, registration);
        }
        if (node != nullptr) {
            g_dbus_node_info_unref(node);
        }
        if (connection != nullptr) {
            g_dbus_connection_close_sync(connection, nullptr, nullptr);
            g_object_unref(connection);
        }
        if (loop != nullptr) {
            g_main_loop_unref(loop);
        }
        if (context != nullptr) {
            g_main_context_unref(context);
        }
        for (int fd : pipe) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }

    void report(const char* program) {
        {
            const std::lock_guard guard(lock);
            latest = program;
        }
        [[maybe_unused]] const auto written = ::write(pipe[1], "x", 1);
    }
};

namespace {

void methodCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    if (std::strcmp(method, "ProgramFocused") != 0) {
        g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD,
                                              "no such method");
        return;
    }
    const gchar* program = nullptr;
    g_variant_get(parameters, "(&s)", &program);
    static_cast<SessionBusFocusReceiver::Bus*>(data)->report(program);
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

const GDBusInterfaceVTable kVTable = {methodCall, nullptr, nullptr, {}};

} // namespace

std::unique_ptr<SessionBusFocusReceiver> SessionBusFocusReceiver::open(std::string& error) {
    auto bus = std::make_unique<Bus>();
    if (::pipe2(bus->pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = "no pipe for the session bus";
        return nullptr;
    }
    bus->context = g_main_context_new();
    g_main_context_push_thread_default(bus->context);
    GError* failure = nullptr;
    // A connection of its own, not the process's shared one: served by this receiver's
    // thread alone, and ended with it.
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &failure);
    if (address != nullptr) {
        bus->connection = g_dbus_connection_new_for_address_sync(
            address,
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &failure);
        g_free(address);
    }
    if (bus->connection != nullptr) {
        bus->node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
        bus->registration = g_dbus_connection_register_object(bus->connection, kFocusObjectPath,
                                                              bus->node->interfaces[0], &kVTable,
                                                              bus.get(), nullptr, &failure);
    }
    // The name is taken before open() returns, so a report sent right after finds it.
    std::string nameError;
    if (bus->registration != 0) {
        GVariant* reply = g_dbus_connection_call_sync(
            bus->connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
            "org.freedesktop.DBus", "RequestName",
            g_variant_new("(su)", kFocusBusName, kNameDoNotQueue), G_VARIANT_TYPE("(u)"),
            G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &failure);
        guint32 result = 0;
        if (reply != nullptr) {
            g_variant_get(reply, "(u)", &result);
            g_variant_unref(reply);
        }
        if (result != kNamePrimaryOwner) {
            nameError = std::string("the name ") + kFocusBusName + " is taken";
        }
    }
    g_main_context_pop_thread_default(bus->context);
    if (bus->registration != 0 && failure == nullptr && !nameError.empty()) {
        error = nameError;
        return nullptr;
    }
    if (bus->registration == 0 || failure != nullptr) {
        error = std::string("no session bus: ") +
                (failure != nullptr ? failure->message : "cannot register the report object");
        if (failure != nullptr) {
            g_error_free(failure);
        }
        return nullptr;
    }
    bus->loop = g_main_loop_new(bus->context, FALSE);
    Bus* raw = bus.get();
    bus->thread = std::thread([raw] {
        g_main_context_push_thread_default(raw->context);
        g_main_loop_run(raw->loop);
        g_main_context_pop_thread_default(raw->context);
    });
    return std::unique_ptr<SessionBusFocusReceiver>(new SessionBusFocusReceiver(std::move(bus)));
}

SessionBusFocusReceiver::SessionBusFocusReceiver(std::unique_ptr<Bus> bus)
    : m_bus(std::move(bus)) {}

SessionBusFocusReceiver::~SessionBusFocusReceiver() = default;

int SessionBusFocusReceiver::fd() const noexcept {
    return m_bus->pipe[0];
}

std::optional<std::string> SessionBusFocusReceiver::receive() {
    char drained[64];
    while (::read(m_bus->pipe[0], drained, sizeof drained) > 0) {
    }
    const std::lock_guard guard(m_bus->lock);
    return std::exchange(m_bus->latest, std::nullopt);
}

} // namespace vel::platform
