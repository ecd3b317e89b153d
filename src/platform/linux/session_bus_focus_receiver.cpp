#include "platform/linux/session_bus_focus_receiver.h"

#include "platform/linux/bus_connection.h"
#include "platform/linux/dbus_library.h"
#include "platform/linux/focus_report_object.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace vel::platform {

namespace {

using Clock = std::chrono::steady_clock;

// The poll() events a libdbus watch asks for, and the watch flags of what poll() saw.
short pollEvents(unsigned int flags) {
    return static_cast<short>(((flags & DBUS_WATCH_READABLE) != 0 ? POLLIN : 0) |
                              ((flags & DBUS_WATCH_WRITABLE) != 0 ? POLLOUT : 0));
}
unsigned int watchFlags(short revents) {
    unsigned int flags = 0;
    const std::pair<short, unsigned int> seen[] = {{POLLIN, DBUS_WATCH_READABLE},
                                                   {POLLOUT, DBUS_WATCH_WRITABLE},
                                                   {POLLERR, DBUS_WATCH_ERROR},
                                                   {POLLHUP, DBUS_WATCH_HANGUP}};
    for (const auto& [event, flag] : seen) {
        if ((revents & event) != 0) {
            flags |= flag;
        }
    }
    return flags;
}

} // namespace

// The connection is served by the receiver's thread alone, in a poll() loop over the
// connection's watches (its socket), its timeouts and a stop pipe the owner writes to end it.
struct SessionBusFocusReceiver::Bus {
    struct Timeout {
        DBusTimeout* timeout;
        Clock::time_point due;
    };

    const DbusLibrary* library = nullptr;
    std::unique_ptr<BusConnection> connection;
    bool registered = false;
    // Written for each report; the owner polls its read end (fd()).
    int pipe[2] = {-1, -1};
    // Written once by the owner to end the thread.
    int stop[2] = {-1, -1};
    // Only the thread touches these while it runs (the library calls back on the thread that
    // works the connection); the owner touches them before and after.
    std::vector<DBusWatch*> watches;
    std::vector<Timeout> timeouts;
    std::mutex lock;
    std::optional<std::string> latest;
    std::thread thread;

    ~Bus() {
        if (thread.joinable()) {
            [[maybe_unused]] const auto written = ::write(stop[1], "x", 1);
            thread.join();
        }
        if (registered) {
            library->dbus_connection_unregister_object_path(connection->get(), "/");
        }
        // Closing calls back to remove the watches: before they go.
        connection.reset();
        for (int fd : {pipe[0], pipe[1], stop[0], stop[1]}) {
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

    void serve() {
        DBusConnection* const bus = connection->get();
        for (;;) {
            // What came in with an earlier read (or while open() waited for the name) first.
            while (library->dbus_connection_dispatch(bus) == DBUS_DISPATCH_DATA_REMAINS) {
            }
            std::vector<pollfd> polled{{stop[0], POLLIN, 0}};
            std::vector<DBusWatch*> polledWatches;
            for (DBusWatch* watch : watches) {
                if (library->dbus_watch_get_enabled(watch) != FALSE) {
                    polled.push_back({library->dbus_watch_get_unix_fd(watch),
                                      pollEvents(library->dbus_watch_get_flags(watch)), 0});
                    polledWatches.push_back(watch);
                }
            }
            if (::poll(polled.data(), polled.size(), waitMs()) < 0) {
                if (errno == EINTR) {
                    continue;
                }
                return;
            }
            if (polled[0].revents != 0) {
                return;
            }
            for (std::size_t i = 0; i < polledWatches.size(); ++i) {
                // A watch handled before may have removed this one.
                if (polled[i + 1].revents != 0 &&
                    std::find(watches.begin(), watches.end(), polledWatches[i]) != watches.end()) {
                    library->dbus_watch_handle(polledWatches[i], watchFlags(polled[i + 1].revents));
                }
            }
            runDueTimeouts();
        }
    }

    // Until the nearest enabled timeout, rounded up; -1 without one.
    int waitMs() const {
        int wait = -1;
        const auto now = Clock::now();
        for (const Timeout& entry : timeouts) {
            if (library->dbus_timeout_get_enabled(entry.timeout) == FALSE) {
                continue;
            }
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(entry.due - now).count();
            const int ms = static_cast<int>(std::max<decltype(left)>(left, 0));
            wait = wait < 0 ? ms : std::min(wait, ms);
        }
        return wait;
    }

    void runDueTimeouts() {
        const auto now = Clock::now();
        std::vector<DBusTimeout*> due;
        for (Timeout& entry : timeouts) {
            if (library->dbus_timeout_get_enabled(entry.timeout) != FALSE && entry.due <= now) {
                due.push_back(entry.timeout);
                entry.due = now + std::chrono::milliseconds(
                                      library->dbus_timeout_get_interval(entry.timeout));
            }
        }
        for (DBusTimeout* timeout : due) {
            const auto kept =
                std::find_if(timeouts.begin(), timeouts.end(),
                             [timeout](const Timeout& t) { return t.timeout == timeout; });
            if (kept != timeouts.end()) {
                library->dbus_timeout_handle(timeout);
            }
        }
    }

    static dbus_bool_t addWatch(DBusWatch* watch, void* data) {
        static_cast<Bus*>(data)->watches.push_back(watch);
        return TRUE;
    }
    static void removeWatch(DBusWatch* watch, void* data) {
        auto& watches = static_cast<Bus*>(data)->watches;
        watches.erase(std::remove(watches.begin(), watches.end(), watch), watches.end());
    }
    // An enabled or disabled watch is asked again before each poll().
    static void toggleWatch(DBusWatch*, void*) {}

    static dbus_bool_t addTimeout(DBusTimeout* timeout, void* data) {
        auto* self = static_cast<Bus*>(data);
        self->timeouts.push_back({timeout, self->dueFrom(timeout)});
        return TRUE;
    }
    static void removeTimeout(DBusTimeout* timeout, void* data) {
        auto& timeouts = static_cast<Bus*>(data)->timeouts;
        timeouts.erase(std::remove_if(timeouts.begin(), timeouts.end(),
                                      [timeout](const Timeout& t) { return t.timeout == timeout; }),
                       timeouts.end());
    }
    // A timeout enabled again counts its interval from now.
    static void toggleTimeout(DBusTimeout* timeout, void* data) {
        auto* self = static_cast<Bus*>(data);
        for (Timeout& entry : self->timeouts) {
            if (entry.timeout == timeout) {
                entry.due = self->dueFrom(timeout);
            }
        }
    }
    Clock::time_point dueFrom(DBusTimeout* timeout) const {
        return Clock::now() +
               std::chrono::milliseconds(library->dbus_timeout_get_interval(timeout));
    }

    // Answers the method calls to every object path of the connection: the report object's,
    // and the paths that lead to it (for introspection).
    static DBusHandlerResult message(DBusConnection* bus, DBusMessage* message, void* data) {
        auto* self = static_cast<Bus*>(data);
        const DbusLibrary& library = *self->library;
        if (library.dbus_message_get_type(message) != DBUS_MESSAGE_TYPE_METHOD_CALL) {
            return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
        }
        std::optional<std::string> program;
        const BusMessage reply = focusReportReply(library, message, program);
        // Taken before the reply goes: a caller that got its reply finds the report there.
        if (program) {
            self->report(program->c_str());
        }
        if (!reply) {
            return DBUS_HANDLER_RESULT_NEED_MEMORY;
        }
        library.dbus_connection_send(bus, reply.get(), nullptr);
        return DBUS_HANDLER_RESULT_HANDLED;
    }
};

std::unique_ptr<SessionBusFocusReceiver> SessionBusFocusReceiver::open(std::string& error) {
    auto bus = std::make_unique<Bus>();
    if (::pipe2(bus->pipe, O_CLOEXEC | O_NONBLOCK) != 0 ||
        ::pipe2(bus->stop, O_CLOEXEC | O_NONBLOCK) != 0) {
        error = "no pipe for the session bus";
        return nullptr;
    }
    std::string failure;
    bus->connection = BusConnection::open(BusConnection::Bus::Session, failure);
    if (bus->connection == nullptr) {
        error = "no session bus: " + failure;
        return nullptr;
    }
    const DbusLibrary& library = bus->connection->library();
    bus->library = &library;
    DBusConnection* const connection = bus->connection->get();
    static const DBusObjectPathVTable kVTable = {nullptr, &Bus::message, nullptr,
                                                 nullptr, nullptr,       nullptr};
    // Below the root: the report object and the paths that lead to it.
    bus->registered = library.dbus_connection_try_register_fallback(connection, "/", &kVTable,
                                                                    bus.get(), nullptr) != FALSE;
    if (!bus->registered) {
        error = "no session bus: cannot register the report object";
        return nullptr;
    }
    // The name is taken before open() returns, so a report sent right after finds it.
    DBusError taken;
    library.dbus_error_init(&taken);
    const int result = library.dbus_bus_request_name(connection, kFocusBusName,
                                                     DBUS_NAME_FLAG_DO_NOT_QUEUE, &taken);
    if (library.dbus_error_is_set(&taken) != FALSE) {
        error = std::string("no session bus: ") + taken.message;
        library.dbus_error_free(&taken);
        return nullptr;
    }
    if (result != DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER) {
        error = std::string("the name ") + kFocusBusName + " is taken";
        return nullptr;
    }
    if (library.dbus_connection_set_watch_functions(connection, &Bus::addWatch, &Bus::removeWatch,
                                                    &Bus::toggleWatch, bus.get(),
                                                    nullptr) == FALSE ||
        library.dbus_connection_set_timeout_functions(connection, &Bus::addTimeout,
                                                      &Bus::removeTimeout, &Bus::toggleTimeout,
                                                      bus.get(), nullptr) == FALSE) {
        error = "no session bus: out of memory";
        return nullptr;
    }
    Bus* raw = bus.get();
    bus->thread = std::thread([raw] { raw->serve(); });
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
