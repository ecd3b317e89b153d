/*
 * Records keyboard messages into a MacroRecord between start and stop. start resets the counters
 * and the record. Each record call turns one message into a Press or Release step with its HID
 * key, and stop writes the step count. The held-key array pairs each release with an earlier
 * recorded press. A step's delay is known only when the next event arrives, so each new step
 * writes the delay of the step before it.
 */
#include "core/macros/macro_recorder.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "core/macros/key_translation.h"

namespace vel {
namespace {

bool isKeyDown(KeyMessage kind) {
    return kind == KeyMessage::KeyDown || kind == KeyMessage::SystemKeyDown;
}

} // namespace

// Wraps the epoch milliseconds into one day: 86400005 ms since the epoch gives 5.
std::uint32_t utcTimeOfDayMilliseconds() {
    const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    return static_cast<std::uint32_t>(since.count() % MacroRecorder::kDayMilliseconds);
}

MacroRecorder::MacroRecorder(TimeOfDayClock clock) : m_clock(std::move(clock)) {}

void MacroRecorder::start(std::size_t macro, MacroRecord& record, std::u16string_view name) {
    m_recording = true;
    m_pressedCount = 0;
    m_recordedMacro = macro;
    record.clear();
    m_pressCount = 0;
    m_releaseCount = 0;
    m_recordedSteps = 0;
    record.setName(name);
    record.setMode(MacroMode::Once);
    record.setRepeatCount(1);
}

MacroRecorder::Result MacroRecorder::record(KeyMessage kind, std::uint8_t virtualKey,
                                            MacroRecord& record, int language) {
    if (!m_recording) {
        return Result::Ignored;
    }
    // A message with the same kind and key as the last one handled is dropped, so a key held down
    // adds a single press.
    if (m_hasLastMessage && kind == m_lastKind && virtualKey == m_lastKey) {
        return Result::Ignored;
    }
    if (m_recordedSteps >= kMaxSteps) {
        // The refused message is still remembered, so an identical message after it is Ignored
        // rather than reported as LimitReached again.
        m_hasLastMessage = true;
        m_lastKind = kind;
        m_lastKey = virtualKey;
        return Result::LimitReached;
    }
    const bool down = isKeyDown(kind);
    // A tenth held key is refused like a press beyond the press limit, so its release is
    // not recorded either.
    if (down && (m_pressCount >= kMaxPresses || m_pressedCount >= kMaxHeldKeys)) {
        return Result::Ignored;
    }
    const std::size_t step = m_recordedSteps;
    if (down) {
        m_pressedKeys[m_pressedCount++] = virtualKey;
    } else {
        const auto* const end = m_pressedKeys.begin() + m_pressedCount;
        auto* const found =
            std::find(m_pressedKeys.begin(), m_pressedKeys.begin() + m_pressedCount, virtualKey);
        // A release with no recorded press is dropped, for example a key pressed before start or a
        // press refused above.
        if (found == end) {
            return Result::Ignored;
        }
        // Closes the gap so the held keys stay contiguous in press order.
        std::copy(found + 1, m_pressedKeys.begin() + m_pressedCount, found);
        --m_pressedCount;
    }
    record.setKey(step, virtualKeyToHid(virtualKey, language));
    record.setAction(step, down ? StepAction::Press : StepAction::Release);
    // Called for every recorded step, including the first, so the next delay is measured from this
    // event.
    const std::uint16_t elapsed = elapsedSinceLastEvent();
    // Step 0 has no earlier step to take the wait. Each later step gives its wait to the previous
    // step and gets kLastStepDelay until a next step overwrites it.
    if (step > 0) {
        record.setDelay(step - 1, elapsed);
        record.setDelay(step, kLastStepDelay);
    }
    if (down) {
        ++m_pressCount;
    } else {
        ++m_releaseCount;
    }
    ++m_recordedSteps;
    m_hasLastMessage = true;
    m_lastKind = kind;
    m_lastKey = virtualKey;
    return Result::Recorded;
}

void MacroRecorder::stop(MacroRecord& record) {
    m_recording = false;
    // The step count is stored as a byte; m_recordedSteps stops at kMaxSteps (216), below the
    // clamp.
    record.setStepCount(static_cast<std::uint8_t>(std::min<std::uint32_t>(m_recordedSteps, 255)));
}

std::uint16_t MacroRecorder::elapsedSinceLastEvent() {
    // Without a clock every reading is 0, so every delay comes out 0.
    const std::uint32_t now = m_clock ? m_clock() : 0;
    std::int64_t elapsed = static_cast<std::int64_t>(now) - m_previousEventTime;
    m_previousEventTime = now;
    // Crossing midnight: a previous time of 86399000 and now 500 gives -86398500 + 86400000 = 1500
    // ms.
    if (elapsed < 0) {
        elapsed += kDayMilliseconds;
    }
    return static_cast<std::uint16_t>(std::min<std::int64_t>(elapsed, kMaxDelay));
}

} // namespace vel
