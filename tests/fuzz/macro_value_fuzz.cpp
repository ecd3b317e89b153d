// The macro value decoder on arbitrary text (the first byte picks the layout): the record's name
// is what the name decoder reads, and a decoded record written back and read again is the same
// record, in a text of exactly 1064 three-digit fields.
#include "core/macros/macro_codec.h"
#include "core/settings/text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const int language = static_cast<int>(static_cast<std::int8_t>(data[0]));
    const std::u16string digits =
        vel::utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));

    const vel::MacroRecord record = vel::decodeMacroRecord(digits, language);
    const std::u16string name = record.name();
    if (name.size() > vel::MacroRecord::kMaxNameUnits || name != vel::decodeMacroName(digits)) {
        std::abort();
    }

    const std::u16string text = vel::encodeMacroRecord(record, language);
    const bool allDigits =
        std::all_of(text.begin(), text.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
    if (text.size() != vel::kMacroValueDigits || !allDigits) {
        std::abort();
    }
    if (vel::decodeMacroRecord(text, language) != record) {
        std::abort();
    }
    return 0;
}
