/*
 * Keeps the pointer speed and wheel lines in memory, starting at the desktop values 10 and 3. Each
 * write updates the value, appends a line to the write log under the lock, and then reports to the
 * trace writer if one was given. Reads return nothing while setReadable has turned them off, but
 * writes still go through then.
 */
#include "core/device/recording_pointer_settings.h"

namespace vel {

RecordingPointerSettings::RecordingPointerSettings(TraceWriter* trace) : m_trace(trace) {}

std::optional<std::int32_t> RecordingPointerSettings::readPointerSpeed() {
    std::lock_guard lock(m_lock);
    if (!m_pointerReadable) {
        return std::nullopt;
    }
    return m_pointerSpeed;
}

void RecordingPointerSettings::writePointerSpeed(std::int32_t speed) {
    {
        std::lock_guard lock(m_lock);
        m_pointerSpeed = speed;
        // Appends "pointer-speed 12" for a write of 12.
        m_writes.push_back("pointer-speed " + std::to_string(speed));
    }
    // The trace is called after the lock is released, so the lock is never held while calling out.
    if (m_trace != nullptr) {
        m_trace->system("pointer-speed", speed);
    }
}

std::optional<std::int32_t> RecordingPointerSettings::readWheelLines() {
    std::lock_guard lock(m_lock);
    if (!m_wheelReadable) {
        return std::nullopt;
    }
    return m_wheelLines;
}

void RecordingPointerSettings::writeWheelLines(std::int32_t lines) {
    {
        std::lock_guard lock(m_lock);
        m_wheelLines = lines;
        m_writes.push_back("wheel-lines " + std::to_string(lines));
    }
    if (m_trace != nullptr) {
        m_trace->system("wheel-lines", lines);
    }
}

// setReadable(false, true), for example, makes only the pointer speed read fail.
void RecordingPointerSettings::setReadable(bool pointerSpeed, bool wheelLines) {
    std::lock_guard lock(m_lock);
    m_pointerReadable = pointerSpeed;
    m_wheelReadable = wheelLines;
}

std::int32_t RecordingPointerSettings::pointerSpeed() const {
    std::lock_guard lock(m_lock);
    return m_pointerSpeed;
}

std::int32_t RecordingPointerSettings::wheelLines() const {
    std::lock_guard lock(m_lock);
    return m_wheelLines;
}

std::vector<std::string> RecordingPointerSettings::writes() const {
    std::lock_guard lock(m_lock);
    return m_writes;
}

} // namespace vel
