/*
 * Builds vendor feature reports in one buffer and sends them on the link's write channel. Each
 * send method fills its bytes and sends while holding m_reportLock, so reports from several
 * threads never interleave. Bytes a command leaves alone keep what the previous command put there.
 * Held keys live in six slots and mouse buttons in an active-low bitmask, and every key or button
 * change resends the whole set.
 */
#include "core/device/vendor_report.h"

#include <algorithm>
#include <span>

namespace vel {

VendorReport::VendorReport(const DeviceLink& link, Sleeper& sleeper)
    : m_link(link), m_sleeper(sleeper) {}

void VendorReport::SendReport() {
    std::lock_guard lock(m_reportLock);
    sendLocked();
}

bool VendorReport::deviceOpen() const {
    return m_link.writeChannel().handle != nullptr;
}

// The channel is fetched at each send, so a lost or reopened device is seen at once. No handle, or
// a feature length of 0 or above kBufferSize, skips the report without notice.
void VendorReport::sendLocked() {
    const DeviceLink::Channel write = m_link.writeChannel();
    if (!write.handle) {
        return;
    }
    const std::size_t length = write.caps.featureReportByteLength;
    // The buffer cannot serve a longer report; an empty one has nothing to carry.
    if (length == 0 || length > kBufferSize) {
        return;
    }
    // Fire and forget: the firmware gives no answer the host could act on.
    (void)write.handle->setFeature(std::span<const std::uint8_t>(m_buffer.data(), length));
}

void VendorReport::sendDpiLevel(std::uint8_t level, std::uint8_t dpiCode, std::uint8_t activeLevel,
                                std::uint8_t enableMask) {
    std::lock_guard lock(m_reportLock);
    m_buffer[0] = kReportId;
    m_buffer[1] = kCmdDpiLevel;
    // dpiCode 37 (0x25), active level 1 and level 2 give byte 2 = 2 * 64 + 1 = 0x81 and byte 3 = 5
    // * 16 + 8 + 2 = 0x5a.
    m_buffer[2] = static_cast<std::uint8_t>((dpiCode >> 4) * 64 + activeLevel);
    m_buffer[3] = static_cast<std::uint8_t>((dpiCode & 0x0f) * 16 + 8 + level);
    m_buffer[4] = enableMask;
    sendLocked();
}

void VendorReport::sendButtonAssignment(std::uint8_t deviceButton, std::uint8_t deviceFunction) {
    std::lock_guard lock(m_reportLock);
    m_buffer[0] = kReportId;
    m_buffer[1] = kCmdButton;
    m_buffer[2] = deviceButton;
    m_buffer[3] = deviceFunction;
    sendLocked();
}

void VendorReport::sendWheelStatus(std::int32_t wheelStatus) {
    std::lock_guard lock(m_reportLock);
    m_buffer[0] = kReportId;
    m_buffer[1] = kCmdWheelStatus;
    m_buffer[2] = static_cast<std::uint8_t>(wheelStatus & 0xff);
    m_buffer[3] = 0;
    sendLocked();
}

void VendorReport::sendFireInterval(std::int32_t fireTime) {
    // Integer division rounds toward zero, as the firmware's unit of 8 ms expects.
    const auto v = static_cast<std::uint16_t>(fireTime / 8);
    std::lock_guard lock(m_reportLock);
    m_buffer[0] = kReportId;
    m_buffer[1] = kCmdFireInterval;
    m_buffer[2] = static_cast<std::uint8_t>(v >> 8);
    m_buffer[3] = static_cast<std::uint8_t>(v & 0xff);
    std::fill(m_buffer.begin() + 4, m_buffer.begin() + 8, std::uint8_t{0});
    sendLocked();
}

void VendorReport::sendLighting(std::uint8_t lightingCode) {
    std::lock_guard lock(m_reportLock);
    m_buffer[0] = kReportId;
    m_buffer[1] = kCmdLighting;
    m_buffer[2] = 0x7f;
    // Lighting code 2 goes out as 0x12.
    m_buffer[3] = static_cast<std::uint8_t>(0x10 + lightingCode);
    sendLocked();
}

void VendorReport::sendConsumerUsage(std::uint16_t usage) {
    std::lock_guard lock(m_reportLock);
    m_buffer[0] = kReportId;
    m_buffer[1] = kCmdConsumer;
    // High byte first: 0x1234 goes out as 0x12, then 0x34.
    m_buffer[2] = static_cast<std::uint8_t>(usage >> 8);
    m_buffer[3] = static_cast<std::uint8_t>(usage & 0xff);
    sendLocked();
}

void VendorReport::sendClose() {
    std::lock_guard lock(m_reportLock);
    m_buffer[0] = kReportId;
    m_buffer[1] = kCmdClose;
    m_buffer[2] = 0;
    m_buffer[3] = 0;
    sendLocked();
}

void VendorReport::sendKeysLocked() {
    m_buffer[0] = kReportId;
    m_buffer[1] = kCmdKeys;
    std::copy(m_keySlots.begin(), m_keySlots.end(), m_buffer.begin() + 2);
    sendLocked();
}

void VendorReport::sendButtonsLocked() {
    // Byte 2 is not written: it keeps what the previous command left there.
    m_buffer[0] = kReportId;
    m_buffer[1] = kCmdMouseButtons;
    m_buffer[3] = m_buttonState;
    sendLocked();
}

void VendorReport::SendKeyState(std::uint8_t code, std::uint8_t action) {
    std::lock_guard lock(m_reportLock);
    // Codes below kLeftButtonCode are keyboard keys and kLeftButtonCode through kMiddleButtonCode
    // are mouse buttons. A higher code, or an action other than press or release, changes nothing
    // but still resends.
    if (code < kLeftButtonCode) {
        if (action == kPress) {
            // A seventh key is dropped: the report holds six.
            const auto empty = std::find(m_keySlots.begin(), m_keySlots.end(), std::uint8_t{0});
            if (empty != m_keySlots.end()) {
                *empty = code;
            }
        } else if (action == kRelease) {
            // Only the first five slots are searched; a found key is overwritten as the later
            // slots shift left. Slots 4 5 6 0 0 0 with 5 released give 4 6 0 0 0 0.
            const auto held = std::find(m_keySlots.begin(), m_keySlots.end() - 1, code);
            if (held != m_keySlots.end() - 1) {
                std::copy(held + 1, m_keySlots.end(), held);
            }
            // Also when the key was not held, or sat in the last slot.
            m_keySlots.back() = 0;
        }
        sendKeysLocked();
        return;
    }
    if (code <= kMiddleButtonCode) {
        // kLeftButtonCode maps to bit 0; press clears the button's bit and release sets it.
        const auto bit = static_cast<std::uint8_t>(1u << (code - kLeftButtonCode));
        if (action == kPress) {
            m_buttonState = static_cast<std::uint8_t>(m_buttonState & ~bit);
        } else if (action == kRelease) {
            m_buttonState = static_cast<std::uint8_t>(m_buttonState | bit);
        }
    }
    sendButtonsLocked();
}

void VendorReport::ReleaseAll() {
    // The pauses are taken without the lock so the UI thread can send meanwhile.
    m_sleeper.sleepFor(kReleaseAllPause);
    {
        std::lock_guard lock(m_reportLock);
        // Sets every button bit, releasing all buttons before the keys.
        m_buttonState = static_cast<std::uint8_t>(m_buttonState | kButtonBitsMask);
        sendButtonsLocked();
    }
    m_sleeper.sleepFor(kReleaseAllPause);
    {
        std::lock_guard lock(m_reportLock);
        m_keySlots.fill(0);
        sendKeysLocked();
    }
}

// Copies under the lock, so a caller never sees a half-built report.
VendorReport::Buffer VendorReport::buffer() const {
    std::lock_guard lock(m_reportLock);
    return m_buffer;
}

std::array<std::uint8_t, VendorReport::kKeySlotCount> VendorReport::keySlots() const {
    std::lock_guard lock(m_reportLock);
    return m_keySlots;
}

std::uint8_t VendorReport::buttonState() const {
    std::lock_guard lock(m_reportLock);
    return m_buttonState;
}

} // namespace vel
