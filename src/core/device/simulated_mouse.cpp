/*
 * Simulates the mouse behind the HID transport interface. Handles opened from it share one Shared
 * block with the mouse, so feature reports written through a handle update the state that state()
 * returns. press and release queue input reports that a handle's blocking read takes in order.
 * Every Shared field is read and written under its lock. Each handle keeps the generation it saw
 * at open, and unplug bumps that number, so handles opened before a removal keep failing after
 * plug and must be opened again.
 */
#include "core/device/simulated_mouse.h"

#include "core/device/mouse_ids.h"
#include "core/device/report_descriptor.h"
#include "core/device/vendor_report.h"

#include <algorithm>

namespace vel {
namespace {

constexpr std::uint8_t kDescriptor[] = {
    // Mouse: report 0x01, five buttons, X/Y 16 bits, wheel 8 bits.
    0x05, 0x01, 0x09, 0x02, 0xa1, 0x01, 0x85, 0x01, 0x09, 0x01, 0xa1, 0x00, //
    0x05, 0x09, 0x19, 0x01, 0x29, 0x05, 0x15, 0x00, 0x25, 0x01, 0x95, 0x05, //
    0x75, 0x01, 0x81, 0x02, 0x95, 0x01, 0x75, 0x03, 0x81, 0x01,             //
    0x05, 0x01, 0x16, 0x01, 0x80, 0x26, 0xff, 0x7f, 0x75, 0x10, 0x95, 0x02, //
    0x09, 0x30, 0x09, 0x31, 0x81, 0x06,                                     //
    0x15, 0x81, 0x25, 0x7f, 0x75, 0x08, 0x95, 0x01, 0x09, 0x38, 0x81, 0x06, //
    0xc0, 0xc0,                                                             //
    // Vendor input collection 0xFF00/1: report 0x06, 15 bytes.
    0x06, 0x00, 0xff, 0x09, 0x01, 0xa1, 0x01, 0x85, 0x06, 0x09, 0x01, 0x15, 0x00, //
    0x26, 0xff, 0x00, 0x75, 0x08, 0x95, 0x0f, 0x81, 0x02, 0xc0,                   //
    // Vendor feature collection 0xFF01/1: report 0x07, 63 bytes.
    0x06, 0x01, 0xff, 0x09, 0x01, 0xa1, 0x01, 0x85, 0x07, 0x09, 0x01, 0x15, 0x00, //
    0x26, 0xff, 0x00, 0x75, 0x08, 0x95, 0x3f, 0xb1, 0x02, 0xc0,                   //
};

// Device function codes that change the DPI level (host codes 6, 15, 16).
constexpr std::uint8_t kDeviceDpiCycle = 6;
constexpr std::uint8_t kDeviceDpiUp = 11;
constexpr std::uint8_t kDeviceDpiDown = 12;

} // namespace

// Owned jointly by the mouse and every handle, so a handle that outlives the mouse still finds its
// lock and sees plugged false.
struct SimulatedMouse::Shared {
    mutable std::mutex lock;
    std::condition_variable inputReady;
    SimulatedMouseState state;
    std::deque<std::vector<std::uint8_t>> inputs;
    std::size_t inputLength = 0;
    bool plugged = true;
    bool failFeatures = false;
    // Bumped by unplug so that reports queued before a removal are not read after it.
    std::uint64_t generation = 0;
    std::function<void(const DeviceChange&)> onChange;

    void decodeLocked(std::span<const std::uint8_t> r);
    void stepLevelLocked(bool down);
};

namespace {

class SimulatedHandle final : public HidHandle {
public:
    // generation is the Shared generation at open; the next unplug makes it stale for good.
    SimulatedHandle(std::shared_ptr<SimulatedMouse::Shared> shared, std::uint64_t generation)
        : m_shared(std::move(shared)), m_generation(generation) {}

    // The disconnect check comes first, so a stale handle changes no state. With failFeatures set,
    // the report is still decoded and counted before the error returns.
    Result<void> setFeature(std::span<const std::uint8_t> report) override {
        std::lock_guard lock(m_shared->lock);
        if (!m_shared->plugged || m_shared->generation != m_generation) {
            return makeError(ErrorKind::Disconnected, "set feature: ENODEV");
        }
        m_shared->decodeLocked(report);
        if (m_shared->failFeatures) {
            return makeError("set feature 0x07: EPIPE");
        }
        return {};
    }

    Result<std::size_t> readInputReport(std::span<std::uint8_t> buffer) override {
        std::unique_lock lock(m_shared->lock);
        m_shared->inputReady.wait(lock, [this] {
            return m_woken || !m_shared->plugged || m_shared->generation != m_generation ||
                   !m_shared->inputs.empty();
        });
        // Woken wins over the other cases, and m_woken is never cleared, so every later read on
        // this handle returns Woken at once.
        if (m_woken) {
            return makeError(ErrorKind::Woken, "read: woken");
        }
        if (!m_shared->plugged || m_shared->generation != m_generation) {
            return makeError(ErrorKind::Disconnected, "read: ENODEV");
        }
        const std::vector<std::uint8_t> report = std::move(m_shared->inputs.front());
        m_shared->inputs.pop_front();
        // A buffer shorter than the report gets the report's first bytes and the rest is dropped;
        // the count returned is the bytes copied.
        const std::size_t n = std::min(report.size(), buffer.size());
        std::copy_n(report.begin(), n, buffer.begin());
        return n;
    }

    // The flag is set under the lock so the wait predicate cannot miss it; readers of other
    // handles are woken too, recheck and sleep again.
    void wake() override {
        {
            std::lock_guard lock(m_shared->lock);
            m_woken = true;
        }
        m_shared->inputReady.notify_all();
    }

private:
    std::shared_ptr<SimulatedMouse::Shared> m_shared;
    std::uint64_t m_generation;
    bool m_woken = false; // guarded by m_shared->lock
};

} // namespace

// Reports shorter than 8 bytes or with another id are ignored and not counted; 8 bytes cover the
// six key bytes read from offset 2.
void SimulatedMouse::Shared::decodeLocked(std::span<const std::uint8_t> r) {
    if (r.size() < 8 || r[0] != VendorReport::kReportId) {
        return;
    }
    ++state.featureReports;
    switch (r[1]) {
    case VendorReport::kCmdDpiLevel: {
        // Undoes sendDpiLevel: code 37, level 2, active 1 arrive as 0x81, 0x5a; 0x5a & 0x0f is 10,
        // minus 8 gives 2; code is 2 * 16 + 5 = 37; active is 0x81 & 0x3f = 1. A level outside
        // 0..3 leaves dpiCode alone, but active level and mask are still taken.
        const int level = (r[3] & 0x0f) - 8;
        if (level >= 0 && level < 4) {
            state.dpiCode[static_cast<std::size_t>(level)] =
                static_cast<std::uint8_t>((r[2] >> 6) * 16 + (r[3] >> 4));
        }
        state.activeLevel = static_cast<std::uint8_t>(r[2] & 0x3f);
        state.enableMask = static_cast<std::uint8_t>(r[4] & 0x0f);
        break;
    }
    case VendorReport::kCmdButton:
        if (r[2] < state.buttonFunction.size()) {
            state.buttonFunction[r[2]] = r[3];
        }
        break;
    case VendorReport::kCmdWheelStatus:
        state.wheelStatus = r[2];
        break;
    case VendorReport::kCmdFireInterval:
        // Back to milliseconds in 8 ms steps: 100 ms sent as 12 comes back as 96.
        state.fireTime = ((r[2] << 8) | r[3]) * 8;
        break;
    case VendorReport::kCmdLighting:
        // sendLighting adds 0x10 to the code; this takes it off again.
        state.lightingCode = static_cast<std::uint8_t>(r[3] - 0x10);
        break;
    case VendorReport::kCmdKeys:
        std::copy_n(r.begin() + 2, state.heldKeys.size(), state.heldKeys.begin());
        break;
    case VendorReport::kCmdMouseButtons:
        state.buttons = r[3];
        break;
    case VendorReport::kCmdConsumer:
        state.lastConsumerUsage = static_cast<std::uint16_t>((r[2] << 8) | r[3]);
        ++state.consumerUsagesSent;
        break;
    case VendorReport::kCmdClose:
        state.hostClosed = true;
        break;
    default:
        break;
    }
}

void SimulatedMouse::Shared::stepLevelLocked(bool down) {
    // The next enabled level in the direction of the function, wrapping; with no level
    // enabled the level stays.
    for (int tries = 1; tries <= 4; ++tries) {
        // Up tries +1, +2, +3; down tries +3, +2, +1, that is one, two, three below, modulo 4.
        // Active 1 with mask 0b1011: up skips 2 and lands on 3, down lands on 0. The fourth try is
        // the active level itself.
        const int candidate = (state.activeLevel + (down ? 4 - tries : tries)) % 4;
        if ((state.enableMask & (1u << candidate)) != 0) {
            state.activeLevel = static_cast<std::uint8_t>(candidate);
            return;
        }
    }
}

// Each queued input report gets the largest input report length found among the collections.
SimulatedMouse::SimulatedMouse() : m_shared(std::make_shared<Shared>()) {
    auto parsed = ReportDescriptor::parse(reportDescriptor());
    if (parsed.ok()) {
        for (const auto& c : parsed.value().collections()) {
            m_shared->inputLength =
                std::max<std::size_t>(m_shared->inputLength, c.caps.inputReportByteLength);
        }
    }
}

// Readers blocked on surviving handles wake and return Disconnected; the change callback is not
// called.
SimulatedMouse::~SimulatedMouse() {
    std::lock_guard lock(m_shared->lock);
    m_shared->plugged = false;
    m_shared->inputReady.notify_all();
}

std::span<const std::uint8_t> SimulatedMouse::reportDescriptor() {
    return kDescriptor;
}

std::vector<HidInterfaceInfo> SimulatedMouse::enumerate() {
    if (!plugged()) {
        return {};
    }
    return interfacesFromDescriptor(kPath, MouseVendorId, MouseProductId, reportDescriptor());
}

// Only kPath opens, and only while plugged; the access mode is not looked at.
Result<std::unique_ptr<HidHandle>> SimulatedMouse::open(const std::string& path, HidAccess) {
    std::lock_guard lock(m_shared->lock);
    if (!m_shared->plugged || path != kPath) {
        return makeError(ErrorKind::Disconnected, "open " + path + ": ENOENT");
    }
    return std::unique_ptr<HidHandle>(
        std::make_unique<SimulatedHandle>(m_shared, m_shared->generation));
}

void SimulatedMouse::press(std::uint8_t deviceButton) {
    // Button 0, numbers from 16 up, and any press while unplugged are ignored: nothing is queued.
    if (deviceButton == 0 || deviceButton >= SimulatedMouseState::kButtonNumbers) {
        return;
    }
    {
        std::lock_guard lock(m_shared->lock);
        if (!m_shared->plugged) {
            return;
        }
        auto& state = m_shared->state;
        state.pressed[deviceButton] = true;
        std::uint8_t byte2 = kPressed;
        const std::uint8_t function = state.buttonFunction[deviceButton];
        // A button assigned a device DPI function also steps the level, and byte 2 of the report
        // carries the new level instead of kPressed.
        if (function == kDeviceDpiCycle || function == kDeviceDpiUp || function == kDeviceDpiDown) {
            m_shared->stepLevelLocked(function == kDeviceDpiDown);
            byte2 = state.activeLevel;
        }
        std::vector<std::uint8_t> report(m_shared->inputLength, 0);
        report[0] = kInputReportId;
        report[1] = static_cast<std::uint8_t>(kButtonEventBase + deviceButton);
        report[2] = byte2;
        m_shared->inputs.push_back(std::move(report));
    }
    m_shared->inputReady.notify_all();
}

void SimulatedMouse::release(std::uint8_t deviceButton) {
    if (deviceButton == 0 || deviceButton >= SimulatedMouseState::kButtonNumbers) {
        return;
    }
    {
        std::lock_guard lock(m_shared->lock);
        if (!m_shared->plugged) {
            return;
        }
        // Only the pressed flag changes; releasing a DPI button does not step the level.
        m_shared->state.pressed[deviceButton] = false;
        std::vector<std::uint8_t> report(m_shared->inputLength, 0);
        report[0] = kInputReportId;
        report[1] = static_cast<std::uint8_t>(kButtonEventBase + deviceButton);
        report[2] = kReleased;
        m_shared->inputs.push_back(std::move(report));
    }
    m_shared->inputReady.notify_all();
}

void SimulatedMouse::unplug() {
    // The callback is copied under the lock and called after it is released, so a callback that
    // calls plugged() or state() does not deadlock on the mutex.
    std::function<void(const DeviceChange&)> callback;
    {
        std::lock_guard lock(m_shared->lock);
        if (!m_shared->plugged) {
            return;
        }
        m_shared->plugged = false;
        // Queued reports are dropped and the generation bumped, so every open handle fails from
        // now on, even after plug.
        ++m_shared->generation;
        m_shared->inputs.clear();
        callback = m_shared->onChange;
    }
    m_shared->inputReady.notify_all();
    if (callback) {
        callback(DeviceChange{DeviceChange::Kind::Removal, kPath});
    }
}

// The generation is left as it is, so handles from before the last unplug stay stale;
// featureReports and all other state restart from defaults.
void SimulatedMouse::plug() {
    std::function<void(const DeviceChange&)> callback;
    {
        std::lock_guard lock(m_shared->lock);
        if (m_shared->plugged) {
            return;
        }
        m_shared->plugged = true;
        // A new mouse: the firmware starts from its own defaults.
        m_shared->state = SimulatedMouseState{};
        callback = m_shared->onChange;
    }
    if (callback) {
        callback(DeviceChange{DeviceChange::Kind::Arrival, kPath});
    }
}

bool SimulatedMouse::plugged() const {
    std::lock_guard lock(m_shared->lock);
    return m_shared->plugged;
}

void SimulatedMouse::setChangeCallback(std::function<void(const DeviceChange&)> callback) {
    std::lock_guard lock(m_shared->lock);
    m_shared->onChange = std::move(callback);
}

void SimulatedMouse::setFeatureFailure(bool fail) {
    std::lock_guard lock(m_shared->lock);
    m_shared->failFeatures = fail;
}

SimulatedMouseState SimulatedMouse::state() const {
    std::lock_guard lock(m_shared->lock);
    return m_shared->state;
}

} // namespace vel
