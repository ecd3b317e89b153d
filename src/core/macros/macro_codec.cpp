/*
 * Converts a MacroRecord to and from its file text, in which every byte is a three-digit decimal
 * field. Header fields are copied unchanged. Each step has four fields: its key, the byte after
 * the key, and two delay bytes. Only the key field is translated, from HID usage in memory to a
 * byte of the file layout and back.
 */
#include "core/macros/macro_codec.h"

#include "core/macros/key_translation.h"
#include "core/settings/text.h"

namespace vel {
namespace {

constexpr std::size_t kFieldDigits = 3;
// File fields 40-43: mode, repeat count low and high byte, step count.
constexpr std::size_t kHeaderFields = 44;
constexpr std::size_t kFieldsPerStep = 4;

// Always writes exactly three digits with leading zeros: 7 gives "007" and 255 gives "255".
void appendField(std::u16string& text, std::uint8_t value) {
    text.push_back(static_cast<char16_t>(u'0' + value / 100));
    text.push_back(static_cast<char16_t>(u'0' + (value / 10) % 10));
    text.push_back(static_cast<char16_t>(u'0' + value % 10));
}

std::uint8_t readField(std::u16string_view digits, std::size_t field) {
    const std::size_t position = field * kFieldDigits;
    // A field past the end of the text reads as 0, so short text decodes with the missing fields
    // zeroed.
    if (position >= digits.size()) {
        return 0;
    }
    const auto value = parseWtoi(digits.substr(position, kFieldDigits));
    // Only the low byte of the parsed number is kept: "300" reads as 44.
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) & 0xFFU);
}

} // namespace

std::u16string encodeMacroRecord(const MacroRecord& record, int language) {
    const auto& bytes = record.bytes();
    std::u16string text;
    text.reserve(kMacroValueDigits);
    for (std::size_t i = 0; i < kHeaderFields; ++i) {
        appendField(text, bytes[i]);
    }
    for (std::size_t s = 0; s < MacroRecord::kStepSlots; ++s) {
        const std::uint8_t key = record.key(s);
        // A move step's key byte holds a distance. moveDistanceToFileByte writes it as a byte that
        // virtualKeyToHid in the decoder turns back into that distance.
        appendField(text, isMoveAction(record.action(s)) ? moveDistanceToFileByte(key, language)
                                                         : hidToVirtualKey(key, language));
        appendField(text, bytes[MacroRecord::kKeyOffset + 2 * s + 1]);
        appendField(text, bytes[MacroRecord::kDelayOffset + 2 * s]);
        appendField(text, bytes[MacroRecord::kDelayOffset + 2 * s + 1]);
    }
    return text;
}

MacroRecord decodeMacroRecord(std::u16string_view digits, int language) {
    MacroRecord record;
    auto& bytes = record.bytes();
    for (std::size_t i = 0; i < kHeaderFields; ++i) {
        bytes[i] = readField(digits, i);
    }
    // A hand-edited name of 20 units would have no terminator: cut it to 19.
    bytes[MacroRecord::kNameBytes - 2] = 0;
    bytes[MacroRecord::kNameBytes - 1] = 0;
    for (std::size_t s = 0; s < MacroRecord::kStepSlots; ++s) {
        const std::size_t field = kHeaderFields + kFieldsPerStep * s;
        // Every key field goes through virtualKeyToHid, move steps included, which is why the
        // encoder chooses special bytes for move distances.
        bytes[MacroRecord::kKeyOffset + 2 * s] =
            virtualKeyToHid(readField(digits, field), language);
        bytes[MacroRecord::kKeyOffset + 2 * s + 1] = readField(digits, field + 1);
        bytes[MacroRecord::kDelayOffset + 2 * s] = readField(digits, field + 2);
        bytes[MacroRecord::kDelayOffset + 2 * s + 1] = readField(digits, field + 3);
    }
    return record;
}

// Reads only the first kNameBytes fields into an otherwise empty record, so the steps are never
// decoded.
std::u16string decodeMacroName(std::u16string_view digits) {
    MacroRecord record;
    auto& bytes = record.bytes();
    for (std::size_t i = 0; i < MacroRecord::kNameBytes; ++i) {
        bytes[i] = readField(digits, i);
    }
    return record.name();
}

} // namespace vel
