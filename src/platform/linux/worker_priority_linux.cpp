#include "platform/linux/worker_priority_linux.h"

#include <algorithm>
#include <cerrno>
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

} // namespace

void raiseWorkerPriority() noexcept {
    ::prctl(PR_SET_TIMERSLACK, kTimerSlackNs, 0, 0, 0);
    // On Linux the nice value belongs to the thread; PRIO_PROCESS with a thread id sets it.
    const auto thread = static_cast<id_t>(::syscall(SYS_gettid));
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

} // namespace vel::platform
