/*
 * Wakes every waiter after briefly taking the mutex, so no check-then-wait gap loses it.
 */
#include "core/engine/executor_wakeup.h"

namespace vel {

void ExecutorWakeup::notify() {
    { std::lock_guard lock(m_mutex); }
    m_changed.notify_all();
}

} // namespace vel
