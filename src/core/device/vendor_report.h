// The one feature report buffer of the program (report ID 0x07) and every command the host
// sends to the mouse. Senders on the UI thread and on the executor thread share the buffer,
// so each send holds the report lock from the first byte written until the set-feature call
// has returned. A command writes only its own bytes; the rest keeps what earlier commands
// left (the firmware may read them).
#pragma once

#include "core/device/device_link.h"
#include "core/device/sleeper.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace vel {

class VendorReport {
public:
    static constexpr std::size_t kBufferSize = 256;
    static constexpr std::uint8_t kReportId = 0x07;

    // Command byte (byte 1) of each host-to-device command.
    static constexpr std::uint8_t kCmdDpiLevel = 0x09;
    static constexpr std::uint8_t kCmdButton = 0x10;
    static constexpr std::uint8_t kCmdWheelStatus = 0x11;
    static constexpr std::uint8_t kCmdFireInterval = 0x12;
    static constexpr std::uint8_t kCmdLighting = 0x13;
    static constexpr std::uint8_t kCmdKeys = 0x15;
    static constexpr std::uint8_t kCmdMouseButtons = 0x16;
    static constexpr std::uint8_t kCmdConsumer = 0x17;
    static constexpr std::uint8_t kCmdClose = 0x20;

    static constexpr std::size_t kKeySlotCount = 6;
    // Key codes of the macro step encoding that stand for mouse buttons.
    static constexpr std::uint8_t kLeftButtonCode = 240;
    static constexpr std::uint8_t kRightButtonCode = 241;
    static constexpr std::uint8_t kMiddleButtonCode = 242;
    static constexpr std::uint8_t kPress = 1;
    static constexpr std::uint8_t kRelease = 2;
    // The mouse buttons are active low in bits 0..2; bits 3..7 are never changed.
    static constexpr std::uint8_t kButtonBitsMask = 0x07;
    static constexpr std::chrono::milliseconds kReleaseAllPause{10};

    using Buffer = std::array<std::uint8_t, kBufferSize>;

    VendorReport(const DeviceLink& link, Sleeper& sleeper);

    // Sends the buffer as it stands.
    void SendReport();

    // Whether a mouse is open to take the sends.
    bool deviceOpen() const;

    // 0x09: DPI level n (0..3) with the device DPI code, the active level and the enable mask.
    void sendDpiLevel(std::uint8_t level, std::uint8_t dpiCode, std::uint8_t activeLevel,
                      std::uint8_t enableMask);
    // 0x10: the device function code of one device button.
    void sendButtonAssignment(std::uint8_t deviceButton, std::uint8_t deviceFunction);
    // 0x11: the low byte of the wheel status.
    void sendWheelStatus(std::int32_t wheelStatus);
    // 0x12: the fire-key interval as fireTime / 8, big-endian.
    void sendFireInterval(std::int32_t fireTime);
    // 0x13: the lighting effect code.
    void sendLighting(std::uint8_t lightingCode);
    // 0x17: one consumer-control usage, big-endian.
    void sendConsumerUsage(std::uint16_t usage);
    // 0x20: the host driver is closing.
    void sendClose();

    // Key and mouse-button injection for macro playback: action 1 press, 2 release, any
    // other value sends the current state unchanged.
    void SendKeyState(std::uint8_t code, std::uint8_t action);
    // Releases every mouse button, then every key, with the device's pauses around them.
    void ReleaseAll();

    Buffer buffer() const;
    std::array<std::uint8_t, kKeySlotCount> keySlots() const;
    std::uint8_t buttonState() const;

private:
    // Callers hold m_reportLock.
    void sendLocked();
    void sendKeysLocked();
    void sendButtonsLocked();

    const DeviceLink& m_link;
    Sleeper& m_sleeper;

    // The report lock: guards the buffer, the key slots and the button state.
    mutable std::mutex m_reportLock;
    Buffer m_buffer{};
    std::array<std::uint8_t, kKeySlotCount> m_keySlots{};
    std::uint8_t m_buttonState = 0xff;
};

} // namespace vel
