// Test doubles at the HID port: a transport listing given collections and recording every
// open and every report that crosses it, and a sleeper that records instead of waiting.
#pragma once

#include "core/device/hid_transport.h"
#include "core/device/sleeper.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vel::test {

struct SentReport {
    std::string path;
    std::vector<std::uint8_t> bytes;
};

// The transport and every handle it opens share one log, so opens, sent reports and enumerations
// stay readable after the handles are gone. The mutex guards every field because handles may be
// used from other threads.
struct FakeHidLog {
    std::mutex lock;
    std::vector<std::pair<std::string, HidAccess>> opens;
    std::vector<SentReport> sent;
    int enumerations = 0;
    // Called for each feature report after it is recorded, without the lock.
    std::function<void(const std::vector<std::uint8_t>&)> onSend;

    // Returns a copy taken under the lock, so a test can inspect it while sends continue.
    std::vector<SentReport> sentReports() {
        std::lock_guard guard(lock);
        return sent;
    }
};

class FakeHidHandle final : public HidHandle {
public:
    FakeHidHandle(std::string path, std::shared_ptr<FakeHidLog> log)
        : m_path(std::move(path)), m_log(std::move(log)) {}

    // The callback is copied under the lock and run after the lock is released, so it may itself
    // send or read the log without deadlocking on the non-recursive mutex.
    Result<void> setFeature(std::span<const std::uint8_t> report) override {
        std::function<void(const std::vector<std::uint8_t>&)> onSend;
        {
            std::lock_guard guard(m_log->lock);
            m_log->sent.push_back({m_path, {report.begin(), report.end()}});
            onSend = m_log->onSend;
        }
        if (onSend) {
            onSend(std::vector<std::uint8_t>(report.begin(), report.end()));
        }
        return {};
    }

    Result<std::size_t> readInputReport(std::span<std::uint8_t> buffer) override {
        std::unique_lock guard(m_lock);
        // Blocks until woken or until input is queued; a wake wins over queued input.
        m_ready.wait(guard, [this] { return m_woken || !m_inputs.empty(); });
        // m_woken is never cleared, so every read after a wake fails with Woken.
        if (m_woken) {
            return makeError(ErrorKind::Woken, "woken");
        }
        std::vector<std::uint8_t> report = std::move(m_inputs.front());
        m_inputs.pop_front();
        // A report longer than the buffer is cut: 20 bytes into a 16-byte buffer copies and
        // returns 16, and the rest is lost.
        const std::size_t n = std::min(report.size(), buffer.size());
        std::copy_n(report.begin(), n, buffer.begin());
        return n;
    }

    void wake() override {
        {
            std::lock_guard guard(m_lock);
            m_woken = true;
        }
        m_ready.notify_all();
    }

    void pushInput(std::vector<std::uint8_t> report) {
        {
            std::lock_guard guard(m_lock);
            m_inputs.push_back(std::move(report));
        }
        m_ready.notify_all();
    }

    // Lets a test see whether discovery or a change handler woke this handle.
    bool woken() {
        std::lock_guard guard(m_lock);
        return m_woken;
    }

private:
    std::string m_path;
    std::shared_ptr<FakeHidLog> m_log;
    std::mutex m_lock;
    std::condition_variable m_ready;
    std::deque<std::vector<std::uint8_t>> m_inputs;
    bool m_woken = false;
};

class FakeHidTransport final : public HidTransport {
public:
    std::vector<HidInterfaceInfo> interfaces;
    std::set<std::string> failingOpens;
    std::shared_ptr<FakeHidLog> log = std::make_shared<FakeHidLog>();
    std::vector<FakeHidHandle*> handles; // every handle opened, owned by whoever holds it

    std::vector<HidInterfaceInfo> enumerate() override {
        std::lock_guard guard(log->lock);
        ++log->enumerations;
        return interfaces;
    }

    Result<std::unique_ptr<HidHandle>> open(const std::string& path, HidAccess access) override {
        {
            std::lock_guard guard(log->lock);
            log->opens.emplace_back(path, access);
        }
        // The attempt is logged before the failure check, so failed opens appear in the open log
        // too.
        if (failingOpens.count(path) != 0) {
            return makeError("open " + path + ": EACCES");
        }
        auto handle = std::make_unique<FakeHidHandle>(path, log);
        // The raw pointer is valid only as long as whoever holds the returned handle keeps it.
        handles.push_back(handle.get());
        return std::unique_ptr<HidHandle>(std::move(handle));
    }
};

class RecordingSleeper final : public Sleeper {
public:
    std::vector<std::chrono::milliseconds> sleeps;
    std::function<void()> duringSleep;

    // Records the duration instead of waiting, then runs duringSleep so a test can act at the
    // moment the code under test sleeps.
    void sleepFor(std::chrono::milliseconds duration) override {
        sleeps.push_back(duration);
        if (duringSleep) {
            duringSleep();
        }
    }
};

// Both report lengths default to 0 for collections whose caps a test does not read.
inline HidInterfaceInfo hidInterface(std::string path, std::uint16_t vendor, std::uint16_t product,
                                     std::uint16_t usagePage, std::uint16_t usage,
                                     std::uint16_t inputLength = 0,
                                     std::uint16_t featureLength = 0) {
    HidInterfaceInfo info;
    info.path = std::move(path);
    info.vendorId = vendor;
    info.productId = product;
    info.caps.usagePage = usagePage;
    info.caps.usage = usage;
    info.caps.inputReportByteLength = inputLength;
    info.caps.featureReportByteLength = featureLength;
    return info;
}

} // namespace vel::test
