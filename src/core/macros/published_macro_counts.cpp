/*
 * Copies each group's macro count from the group table into atomics with release stores, read back
 * with acquire loads, so another thread never sees a half-written count.
 */
#include "core/macros/published_macro_counts.h"

#include "core/macros/macro_groups.h"

namespace vel {

static_assert(PublishedMacroCounts::kGroups == MacroGroups::kMaxGroups);

int PublishedMacroCounts::count(int group) const noexcept {
    if (group < 0 || static_cast<std::size_t>(group) >= kGroups) {
        return 0;
    }
    return m_counts[static_cast<std::size_t>(group)].load(std::memory_order_acquire);
}

void PublishedMacroCounts::publish(const MacroGroups& groups) noexcept {
    for (std::size_t g = 0; g < kGroups; ++g) {
        m_counts[g].store(groups.groupMacroCounts[g], std::memory_order_release);
    }
}

} // namespace vel
