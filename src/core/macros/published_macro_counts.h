// The macro count of every group as another thread reads it. The group table belongs to the
// macro page on the UI thread; the executor checks each macro reference against the count of
// its group while the page reloads or edits the table. The page publishes the counts after
// every change, and a reader gets each group's count whole, never one half-written.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace vel {

struct MacroGroups;

class PublishedMacroCounts {
public:
    static constexpr std::size_t kGroups = 30;

    // Any thread: the count last published for group g (from 0); 0 for a group outside the
    // table.
    int count(int group) const noexcept;

    // The owner of the group table, after each change of its counts.
    void publish(const MacroGroups& groups) noexcept;

private:
    std::array<std::atomic<std::int32_t>, kGroups> m_counts{};
};

} // namespace vel
