// Raises the priority of the calling worker thread as far as the user may, and asks for
// precise wake-ups, so macro timing holds up while the desktop is busy: round-robin real-time
// where the process may set it itself, else real-time granted by RealtimeKit over the system
// bus, else the lowest nice value allowed. Where the system allows nothing, nothing changes.
// Only the reader and executor workers come here, never the UI thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vel::platform {

class BusConnection;

enum class WorkerPriority { RoundRobin, RealtimeKit, Nice };

// Asks in order: round-robin, then RealtimeKit, then nice, stopping at the first granted;
// nice is the last resort and counts as given whatever it achieved.
WorkerPriority chooseWorkerPriority(const std::function<bool()>& roundRobin,
                                    const std::function<bool()>& realtimeKit,
                                    const std::function<void()>& nice);

// "rr", "rtkit" or "nice": the word of the trace's priority line.
std::string_view workerPriorityName(WorkerPriority priority);
// The sentence said once on standard error.
std::string workerPriorityNotice(WorkerPriority priority);

// What RealtimeKit lets a thread have (its MaxRealtimePriority and RTTimeUSecMax).
struct RealtimeKitLimits {
    std::int64_t maxPriority = 0;
    std::int64_t rtTimeUSecMax = 0;
};
// The priority to ask for and the real-time CPU limit to set first (RealtimeKit refuses a
// process whose RLIMIT_RTTIME is unlimited or above its own maximum).
struct RealtimeKitRequest {
    std::uint32_t priority = 0;
    std::uint64_t rtTimeUSec = 0;
};
// Nothing when the limits leave no real-time to ask for. hardRtTimeUSec is the process's hard
// RLIMIT_RTTIME, which may only be lowered.
std::optional<RealtimeKitRequest> realtimeKitRequest(const RealtimeKitLimits& limits,
                                                     std::uint64_t hardRtTimeUSec);

// Asks the RealtimeKit service on the bus to make the thread (a kernel thread id) real-time;
// sets RLIMIT_RTTIME as it requires first. True when granted.
bool makeThreadRealtimeOverBus(const BusConnection& bus, std::uint64_t thread);

// Raises the calling thread and says which way it was granted.
WorkerPriority raiseWorkerPriority() noexcept;

} // namespace vel::platform
