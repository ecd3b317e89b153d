// A read handle that hands out queued input reports and read errors, blocking while the queue
// is empty, as the hidraw read does.
#pragma once

#include "core/device/hid_transport.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace vel::test {

class QueueHidHandle final : public HidHandle {
public:
    // An empty report stands for a failed read.
    void push(std::vector<std::uint8_t> report) {
        {
            std::lock_guard lock(m_mutex);
            m_queue.push_back(std::move(report));
        }
        m_changed.notify_all();
    }

    std::size_t pending() const {
        std::lock_guard lock(m_mutex);
        return m_queue.size();
    }

    Result<void> setFeature(std::span<const std::uint8_t>) override { return {}; }

    Result<std::size_t> readInputReport(std::span<std::uint8_t> buffer) override {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_woken || !m_queue.empty(); });
        if (m_woken) {
            return makeError(ErrorKind::Woken, "read: woken");
        }
        auto report = std::move(m_queue.front());
        m_queue.pop_front();
        m_changed.notify_all();
        if (report.empty()) {
            return makeError("read: EIO");
        }
        const auto length = std::min(report.size(), buffer.size());
        std::copy_n(report.begin(), length, buffer.begin());
        return length;
    }

    void wake() override {
        {
            std::lock_guard lock(m_mutex);
            m_woken = true;
        }
        m_changed.notify_all();
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::vector<std::uint8_t>> m_queue;
    bool m_woken = false;
};

} // namespace vel::test
