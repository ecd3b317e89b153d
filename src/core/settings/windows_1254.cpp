/*
 * Converts between the code page's bytes and UTF-16 and checks whether bytes are well-formed
 * UTF-8. Decoding is one look-up per byte in kDecodeTable, which decodeByte fills at compile time
 * from kHighControls, kTurkishLetters and the Latin-1 identity for the rest. encodeUnit searches
 * the same two tables in the opposite direction, so a unit decoded from a byte encodes back to
 * that byte.
 */
#include "core/settings/windows_1254.h"

#include <array>
#include <cstdint>

namespace vel {

namespace {

constexpr char kReplacement = '?';

// 0x80-0x9F; the open bytes (0x81, 0x8D-0x90, 0x9D, 0x9E) keep their own value.
constexpr std::array<char16_t, 32> kHighControls{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x008E, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x009E, 0x0178,
};

// The six Turkish letters that take the place of Icelandic ones in 0xA0-0xFF.
struct TurkishLetter {
    unsigned char byte;
    char16_t unit;
};
constexpr std::array<TurkishLetter, 6> kTurkishLetters{{
    {0xD0, 0x011E}, // G breve
    {0xDD, 0x0130}, // I dot
    {0xDE, 0x015E}, // S cedilla
    {0xF0, 0x011F},
    {0xFD, 0x0131}, // dotless i
    {0xFE, 0x015F},
}};

constexpr char16_t decodeByte(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) {
        return kHighControls[byte - 0x80U];
    }
    for (const auto& letter : kTurkishLetters) {
        if (letter.byte == byte) {
            return letter.unit;
        }
    }
    return byte;
}

// Whole files are decoded on every read: one table look-up per byte.
constexpr std::array<char16_t, 256> kDecodeTable = [] {
    std::array<char16_t, 256> table{};
    for (std::size_t b = 0; b < table.size(); ++b) {
        table[b] = decodeByte(static_cast<unsigned char>(b));
    }
    return table;
}();

// Tries ASCII, then kHighControls (index i gives byte 0x80 + i), then kTurkishLetters, then the
// Latin-1 range. A false result leaves byte untouched, so the caller's '?' stays.
bool encodeUnit(char16_t unit, char& byte) {
    if (unit < 0x80) {
        byte = static_cast<char>(unit);
        return true;
    }
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == unit) {
            byte = static_cast<char>(0x80 + i);
            return true;
        }
    }
    for (const auto& letter : kTurkishLetters) {
        if (letter.unit == unit) {
            byte = static_cast<char>(letter.byte);
            return true;
        }
    }
    // A Latin-1 unit equal to one of the six letter bytes has no byte of its own: that byte
    // decodes to the Turkish letter, so writing it would not read back as the same unit.
    if (unit >= 0xA0 && unit <= 0xFF) {
        // Latin-1 positions taken by a Turkish letter are not theirs any more.
        for (const auto& letter : kTurkishLetters) {
            if (letter.byte == unit) {
                return false;
            }
        }
        byte = static_cast<char>(unit);
        return true;
    }
    return false;
}

bool isContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

} // namespace

std::u16string windows1254ToUtf16(std::string_view bytes) {
    std::u16string text;
    // There is exactly one unit per byte, so the result is as long as the input.
    text.resize(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        text[i] = kDecodeTable[static_cast<unsigned char>(bytes[i])];
    }
    return text;
}

std::string utf16ToWindows1254(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char byte = kReplacement;
        // Only a unit that failed to encode and is a high surrogate followed by a low one skips
        // the low half; a lone surrogate gives its own '?'.
        if (!encodeUnit(text[i], byte) && text[i] >= 0xD800 && text[i] <= 0xDBFF &&
            i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            ++i; // one character outside the basic plane: one replacement
        }
        bytes.push_back(byte);
    }
    return bytes;
}

// Unlike utf8ToUtf16, which replaces, this rejects at the first malformed sequence: a stray
// continuation or 0xF8-0xFF lead, a sequence cut off by the end, an overlong form, a surrogate or
// a value past U+10FFFF.
bool isValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        std::uint32_t code = 0;
        std::uint32_t minimum = 0;
        if ((lead & 0xE0) == 0xC0) {
            length = 2;
            code = lead & 0x1FU;
            minimum = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            code = lead & 0x0FU;
            minimum = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            code = lead & 0x07U;
            minimum = 0x10000;
        } else {
            return false;
        }
        if (i + length > bytes.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if (!isContinuation(next)) {
                return false;
            }
            code = (code << 6) | (next & 0x3FU);
        }
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

} // namespace vel
