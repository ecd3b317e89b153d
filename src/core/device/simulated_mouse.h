// Stands where the mouse stands when none is plugged in: it offers the mouse's collections
// through the HID port, keeps what the firmware keeps from the feature reports, and sends
// input report 0x06 when one of its buttons is pressed or released.
#pragma once

#include "core/device/button_event_report.h"
#include "core/device/device_change.h"
#include "core/device/hid_transport.h"

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace vel {

// What the firmware keeps, decoded from the feature reports.
struct SimulatedMouseState {
    static constexpr std::size_t kButtonNumbers = 16;

    // Device function code by device button number (1..15; 0 unused).
    std::array<std::uint8_t, kButtonNumbers> buttonFunction{};
    std::uint8_t wheelStatus = 0;
    // Device DPI code of each level.
    std::array<std::uint8_t, 4> dpiCode{};
    std::uint8_t activeLevel = 0;
    std::uint8_t enableMask = 0x0f;
    std::uint8_t lightingCode = 0;
    std::int32_t fireTime = 0; // milliseconds, in the device's 8 ms unit
    std::array<std::uint8_t, 6> heldKeys{};
    std::uint8_t buttons = 0xff; // active low
    std::uint16_t lastConsumerUsage = 0;
    std::uint32_t consumerUsagesSent = 0;
    bool hostClosed = false;
    std::uint32_t featureReports = 0;
    std::array<bool, kButtonNumbers> pressed{};
};

class SimulatedMouse final : public HidTransport {
public:
    static constexpr std::uint8_t kInputReportId = button_event_report::kReportId;
    static constexpr std::uint8_t kButtonEventBase = button_event_report::kButtonEventBase;
    static constexpr std::uint8_t kReleased = button_event_report::kReleased;
    static constexpr std::uint8_t kPressed = 0x00;
    static constexpr char kPath[] = "/dev/hidraw-simulated";

    SimulatedMouse();
    ~SimulatedMouse() override;

    // The report descriptor of the product's mouse: a mouse collection, the vendor input
    // collection 0xFF00 (report 0x06) and the vendor feature collection 0xFF01 (report 0x07).
    static std::span<const std::uint8_t> reportDescriptor();

    std::vector<HidInterfaceInfo> enumerate() override;
    Result<std::unique_ptr<HidHandle>> open(const std::string& path, HidAccess access) override;

    // Presses or releases device button n (1..15) as the user would.
    void press(std::uint8_t deviceButton);
    void release(std::uint8_t deviceButton);

    // The mouse leaves: reads fail, sends fail, the change callback hears of the removal.
    void unplug();
    // The mouse comes back; the change callback hears of the arrival.
    void plug();
    bool plugged() const;

    // Called on the thread of unplug/plug; a front end queues it to its own thread.
    void setChangeCallback(std::function<void(const DeviceChange&)> callback);

    // Makes every following set-feature call fail (the report is still decoded: the
    // host cannot know whether the firmware saw it).
    void setFeatureFailure(bool fail);

    SimulatedMouseState state() const;

    struct Shared;

private:
    std::shared_ptr<Shared> m_shared;
};

} // namespace vel
