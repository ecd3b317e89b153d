/*
 * Converts between UTF-8 and UTF-16, turning malformed input into U+FFFD. It also widens byte
 * strings unit by unit, parses and formats decimal integers, and compares names with only ASCII
 * letters folded. The functions share no state; each works on its argument alone.
 */
#include "core/settings/text.h"

#include <limits>

namespace vel {

namespace {
constexpr char16_t kReplacement = 0xFFFD;

// Maps a-z to A-Z and leaves every other unit as it is, including letters outside ASCII.
char16_t foldAscii(char16_t c) {
    return (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - u'a' + u'A') : c;
}
} // namespace

std::u16string utf8ToUtf16(std::string_view in) {
    // Written in place into room for the longest result: every byte read gives one unit at
    // most (a four-byte sequence two). Appending unit by unit checked the room each time, which
    // was most of the cost of reading a data file.
    std::u16string out(in.size(), u'\0');
    char16_t* const first = out.data();
    char16_t* next = first;
    std::size_t i = 0;
    while (i < in.size()) {
        const auto b0 = static_cast<unsigned char>(in[i]);
        if (b0 < 0x80) {
            *next++ = b0;
            ++i;
            continue;
        }
        int extra = 0;
        char32_t cp = 0;
        char32_t minimum = 0;
        if ((b0 & 0xE0) == 0xC0) {
            extra = 1;
            cp = b0 & 0x1F;
            minimum = 0x80;
        } else if ((b0 & 0xF0) == 0xE0) {
            extra = 2;
            cp = b0 & 0x0F;
            minimum = 0x800;
        } else if ((b0 & 0xF8) == 0xF0) {
            extra = 3;
            cp = b0 & 0x07;
            minimum = 0x10000;
        } else {
            *next++ = kReplacement;
            ++i;
            continue;
        }
        // The lead byte announces more bytes than remain, so one U+FFFD is written and decoding
        // stops there.
        if (i + static_cast<std::size_t>(extra) >= in.size()) {
            *next++ = kReplacement;
            break;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(in[i + static_cast<std::size_t>(k)]);
            if ((b & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (b & 0x3F);
        }
        // Each of these gives one U+FFFD and advances a single byte, so the following bytes are
        // decoded on their own: a bad continuation byte, an overlong form (C0 80 builds 0, below
        // minimum 0x80), a value past U+10FFFF, or a surrogate.
        if (!ok || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            *next++ = kReplacement;
            ++i;
            continue;
        }
        if (cp < 0x10000) {
            *next++ = static_cast<char16_t>(cp);
        } else {
            // Splits the code point into a surrogate pair: U+1F600 leaves 0xF600, whose top ten
            // bits 0x3D give 0xD83D and whose low ten bits 0x200 give 0xDE00.
            cp -= 0x10000;
            *next++ = static_cast<char16_t>(0xD800 + (cp >> 10));
            *next++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        }
        i += static_cast<std::size_t>(extra) + 1;
    }
    // Shrinks the string to the units actually written, which is never more than in.size().
    out.resize(static_cast<std::size_t>(next - first));
    return out;
}

std::string utf16ToUtf8(std::u16string_view in) {
    std::string out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        char32_t cp = in[i];
        // Only a high surrogate followed by a low one is combined; a lone surrogate of either kind
        // is written as U+FFFD, the three bytes EF BF BD.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < in.size() && in[i + 1] >= 0xDC00 &&
            in[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (in[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = kReplacement;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::u16string asciiToUtf16(std::string_view ascii) {
    std::u16string out;
    out.reserve(ascii.size());
    for (char c : ascii) {
        // Each byte is widened as unsigned, so 0x80-0xFF become U+0080-U+00FF rather than negative
        // values.
        out.push_back(static_cast<unsigned char>(c));
    }
    return out;
}

std::int32_t parseWtoi(std::u16string_view text) {
    std::size_t i = 0;
    auto isBlank = [](char16_t c) {
        return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
    };
    while (i < text.size() && isBlank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    std::int64_t value = 0;
    // Capping the running value at 2^31 keeps the 64-bit sum from overflowing on any number of
    // digits. It still lets -2147483648 come out exact after negation, while +2147483648 and above
    // clamp to the 32-bit maximum.
    constexpr std::int64_t kLimit =
        static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1;
    // Digits stop at the first non-digit: "  -12x" gives -12, and "x12" gives 0 because no digit
    // is read.
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i] - u'0');
        if (value > kLimit) {
            value = kLimit;
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

std::u16string formatDecimal(std::int64_t value) {
    return asciiToUtf16(std::to_string(value));
}

bool equalsIgnoreCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (foldAscii(a[i]) != foldAscii(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace vel
