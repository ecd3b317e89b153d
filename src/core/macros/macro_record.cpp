/*
 * Reads and writes fields of the fixed 1064-byte record in place. Bytes 0-39 hold the name as
 * little-endian UTF-16, followed by mode, repeat count and step count, then key/action byte pairs
 * and a separate array of 16-bit delays. Every step accessor checks its slot, so slots past 254
 * read as zero and ignore writes. make builds a record through the same setters.
 */
#include "core/macros/macro_record.h"

#include <algorithm>

namespace vel {

MacroRecord MacroRecord::make(std::u16string_view name, MacroMode mode, std::uint16_t repeatCount,
                              std::span<const MacroStep> steps) {
    MacroRecord record;
    record.setName(name);
    record.setMode(mode);
    record.setRepeatCount(repeatCount);
    // Steps past 255 are dropped, so the count always fits the byte. Example: 300 steps store 255.
    const std::size_t count = std::min(steps.size(), kStepSlots);
    for (std::size_t s = 0; s < count; ++s) {
        record.setStep(s, steps[s]);
    }
    record.setStepCount(static_cast<std::uint8_t>(count));
    return record;
}

std::u16string MacroRecord::name() const {
    std::u16string text;
    for (std::size_t u = 0; u < kMaxNameUnits; ++u) {
        // The low byte comes first. Example: bytes 0x41, 0x00 give u'A'.
        const auto unit = static_cast<char16_t>(m_bytes[2 * u] | (m_bytes[2 * u + 1] << 8));
        if (unit == u'\0') {
            break;
        }
        text.push_back(unit);
    }
    return text;
}

void MacroRecord::setName(std::u16string_view name) {
    // All 40 bytes are cleared so a shorter name leaves no tail of the old one. Bytes 38-39, the
    // 20th unit, always stay zero.
    std::fill_n(m_bytes.begin(), kNameBytes, std::uint8_t{0});
    const std::size_t units = std::min(name.size(), kMaxNameUnits);
    for (std::size_t i = 0; i < units; ++i) {
        // An embedded NUL ends the copy, matching where name() stops reading.
        if (name[i] == u'\0') {
            break;
        }
        m_bytes[2 * i] = static_cast<std::uint8_t>(name[i] & 0xFFU);
        m_bytes[2 * i + 1] = static_cast<std::uint8_t>(name[i] >> 8);
    }
}

std::uint8_t MacroRecord::key(std::size_t step) const noexcept {
    // Example: step 3 has its key at byte 50 and its action at byte 51. The last slot, 254, has
    // its key at 552 and its delay at 1062-1063, the end of the record.
    return step < kStepSlots ? m_bytes[kKeyOffset + 2 * step] : std::uint8_t{0};
}

StepAction MacroRecord::action(std::size_t step) const noexcept {
    return step < kStepSlots ? static_cast<StepAction>(m_bytes[kKeyOffset + 2 * step + 1])
                             : StepAction::None;
}

std::uint16_t MacroRecord::delay(std::size_t step) const noexcept {
    return step < kStepSlots ? read16(kDelayOffset + 2 * step) : std::uint16_t{0};
}

MacroStep MacroRecord::step(std::size_t step) const noexcept {
    return MacroStep{key(step), action(step), delay(step)};
}

void MacroRecord::setKey(std::size_t step, std::uint8_t key) noexcept {
    if (step < kStepSlots) {
        m_bytes[kKeyOffset + 2 * step] = key;
    }
}

void MacroRecord::setAction(std::size_t step, StepAction action) noexcept {
    if (step < kStepSlots) {
        m_bytes[kKeyOffset + 2 * step + 1] = static_cast<std::uint8_t>(action);
    }
}

void MacroRecord::setDelay(std::size_t step, std::uint16_t delay) noexcept {
    if (step < kStepSlots) {
        write16(kDelayOffset + 2 * step, delay);
    }
}

void MacroRecord::setStep(std::size_t step, const MacroStep& value) noexcept {
    setKey(step, value.key);
    setAction(step, value.action);
    setDelay(step, value.delay);
}

} // namespace vel
