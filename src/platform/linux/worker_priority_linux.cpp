#include "platform/linux/worker_priority_linux.h"

#include "platform/linux/bus_connection.h"
#include "platform/linux/dbus_library.h"

#include <algorithm>
#include <cerrno>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vel::platform {

namespace {

// As far as a desktop program should go: above everything of the user, below the audio and
// display servers that run at -11 and lower on common systems.
constexpr int kWantedNice = -10;
// RLIMIT_NICE counts from this: a limit of r allows a nice value down to 20 - r.
constexpr rlim_t kNiceLimitBase = 20;
// The kernel may wake a sleeping thread this late (default 50 us) to batch wake-ups; macro
// steps want their deadline.
constexpr unsigned long kTimerSlackNs = 1000;
// A modest real-time priority: ahead of every normal thread, well below the audio servers
// (which ask for 20 and more) and the kernel's own threads (50 and up).
constexpr std::uint32_t kWantedRealtimePriority = 10;

constexpr const char* kRealtimeKitName = "org.freedesktop.RealtimeKit1";
constexpr const char* kRealtimeKitPath = "/org/freedesktop/RealtimeKit1";
// A worker waits this long at most for the service before it runs on at nice.
constexpr int kRealtimeKitTimeoutMs = 2000;

long currentThreadId() {
    return ::syscall(SYS_gettid);
}

bool askRoundRobin() {
    sched_param parameters{};
    parameters.sched_priority = static_cast<int>(kWantedRealtimePriority);
    // Children started by macros (programs, terminals) go back to the normal policy.
    return ::sched_setscheduler(static_cast<pid_t>(currentThreadId()),
                                SCHED_RR | SCHED_RESET_ON_FORK, &parameters) == 0;
}

void askNice() {
    // On Linux the nice value belongs to the thread; PRIO_PROCESS with a thread id sets it.
    const auto thread = static_cast<id_t>(currentThreadId());
    errno = 0;
    const int current = ::getpriority(PRIO_PROCESS, thread);
    if (current == -1 && errno != 0) {
        return;
    }
    int lowest = kWantedNice;
    rlimit limit{};
    if (::geteuid() != 0 && ::getrlimit(RLIMIT_NICE, &limit) == 0 &&
        limit.rlim_cur != RLIM_INFINITY) {
        lowest = std::max(kWantedNice,
                          static_cast<int>(kNiceLimitBase - std::min(limit.rlim_cur, rlim_t{40})));
    }
    if (lowest < current) {
        ::setpriority(PRIO_PROCESS, thread, lowest);
    }
}

// The property as a number whatever integer type the service gives it; nothing if absent.
// Asked one by one: the service answers Properties.Get but not GetAll.
std::optional<std::int64_t> integerProperty(const BusConnection& bus, const char* name) {
    const DbusLibrary& library = bus.library();
    BusMessage call = BusMessage::methodCall(library, kRealtimeKitName, kRealtimeKitPath,
                                             "org.freedesktop.DBus.Properties", "Get");
    if (!call) {
        return std::nullopt;
    }
    library.dbus_message_append_args(call.get(), DBUS_TYPE_STRING, &kRealtimeKitName,
                                     DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID);
    std::string error;
    const BusMessage reply = bus.call(call, kRealtimeKitTimeoutMs, error);
    DBusMessageIter arguments;
    DBusMessageIter value;
    if (!reply || library.dbus_message_has_signature(reply.get(), "v") == FALSE ||
        library.dbus_message_iter_init(reply.get(), &arguments) == FALSE) {
        return std::nullopt;
    }
    library.dbus_message_iter_recurse(&arguments, &value);
    switch (library.dbus_message_iter_get_arg_type(&value)) {
    case DBUS_TYPE_INT32: {
        dbus_int32_t number = 0;
        library.dbus_message_iter_get_basic(&value, &number);
        return number;
    }
    case DBUS_TYPE_INT64: {
        dbus_int64_t number = 0;
        library.dbus_message_iter_get_basic(&value, &number);
        return number;
    }
    case DBUS_TYPE_UINT32: {
        dbus_uint32_t number = 0;
        library.dbus_message_iter_get_basic(&value, &number);
        return number;
    }
    default:
        return std::nullopt;
    }
}

std::optional<RealtimeKitLimits> readRealtimeKitLimits(const BusConnection& bus) {
    const auto maxPriority = integerProperty(bus, "MaxRealtimePriority");
    if (!maxPriority) {
        return std::nullopt;
    }
    const auto rtTime = integerProperty(bus, "RTTimeUSecMax");
    if (!rtTime) {
        return std::nullopt;
    }
    return RealtimeKitLimits{*maxPriority, *rtTime};
}

bool askRealtimeKit() {
    std::string error;
    const auto bus = BusConnection::open(BusConnection::Bus::System, error);
    if (bus == nullptr) {
        return false;
    }
    return makeThreadRealtimeOverBus(*bus, static_cast<std::uint64_t>(currentThreadId()));
}

} // namespace

WorkerPriority chooseWorkerPriority(const std::function<bool()>& roundRobin,
                                    const std::function<bool()>& realtimeKit,
                                    const std::function<void()>& nice) {
    if (roundRobin()) {
        return WorkerPriority::RoundRobin;
    }
    if (realtimeKit()) {
        return WorkerPriority::RealtimeKit;
    }
    nice();
    return WorkerPriority::Nice;
}

std::string_view workerPriorityName(WorkerPriority priority) {
    switch (priority) {
    case WorkerPriority::RoundRobin:
        return "rr";
    case WorkerPriority::RealtimeKit:
        return "rtkit";
    case WorkerPriority::Nice:
        break;
    }
    return "nice";
}

std::string workerPriorityNotice(WorkerPriority priority) {
    switch (priority) {
    case WorkerPriority::RoundRobin:
        return "macro steps run at real-time priority (SCHED_RR)";
    case WorkerPriority::RealtimeKit:
        return "macro steps run at real-time priority granted by RealtimeKit";
    case WorkerPriority::Nice:
        break;
    }
    return "macro steps run at normal priority (no real-time allowed; nice as low as allowed), "
           "and may be late while the computer is busy";
}

std::optional<RealtimeKitRequest> realtimeKitRequest(const RealtimeKitLimits& limits,
                                                     std::uint64_t hardRtTimeUSec) {
    if (limits.maxPriority < 1 || limits.rtTimeUSecMax < 1 || hardRtTimeUSec == 0) {
        return std::nullopt;
    }
    RealtimeKitRequest request;
    request.priority = static_cast<std::uint32_t>(
        std::min<std::int64_t>(kWantedRealtimePriority, limits.maxPriority));
    request.rtTimeUSec = std::min(static_cast<std::uint64_t>(limits.rtTimeUSecMax), hardRtTimeUSec);
    return request;
}

bool makeThreadRealtimeOverBus(const BusConnection& bus, std::uint64_t thread) {
    const auto limits = readRealtimeKitLimits(bus);
    if (!limits) {
        return false;
    }
    rlimit current{};
    if (::getrlimit(RLIMIT_RTTIME, &current) != 0) {
        return false;
    }
    const std::uint64_t hard = current.rlim_max == RLIM_INFINITY
                                   ? UINT64_MAX
                                   : static_cast<std::uint64_t>(current.rlim_max);
    const auto request = realtimeKitRequest(*limits, hard);
    if (!request) {
        return false;
    }
    // Past this much real-time CPU without sleeping the kernel stops the process, which is
    // what the service asks for against a runaway real-time thread.
    const rlimit wanted{static_cast<rlim_t>(request->rtTimeUSec),
                        static_cast<rlim_t>(request->rtTimeUSec)};
    if (::setrlimit(RLIMIT_RTTIME, &wanted) != 0) {
        return false;
    }
    const DbusLibrary& library = bus.library();
    BusMessage call = BusMessage::methodCall(library, kRealtimeKitName, kRealtimeKitPath,
                                             kRealtimeKitName, "MakeThreadRealtime");
    if (!call) {
        return false;
    }
    const dbus_uint64_t threadId = thread;
    const dbus_uint32_t priority = request->priority;
    library.dbus_message_append_args(call.get(), DBUS_TYPE_UINT64, &threadId, DBUS_TYPE_UINT32,
                                     &priority, DBUS_TYPE_INVALID);
    std::string error;
    return static_cast<bool>(bus.call(call, kRealtimeKitTimeoutMs, error));
}

WorkerPriority raiseWorkerPriority() noexcept {
    ::prctl(PR_SET_TIMERSLACK, kTimerSlackNs, 0, 0, 0);
    return chooseWorkerPriority(askRoundRobin, askRealtimeKit, askNice);
}

} // namespace vel::platform
