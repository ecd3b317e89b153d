/*
 * Blocks the calling thread for the full duration with std::this_thread::sleep_for.
 */
#include "core/device/sleeper.h"

#include <thread>

namespace vel {

void SystemSleeper::sleepFor(std::chrono::milliseconds duration) {
    std::this_thread::sleep_for(duration);
}

} // namespace vel
