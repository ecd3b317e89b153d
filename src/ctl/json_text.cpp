/*
 * Turns UTF-8 text into a quoted JSON string one byte at a time, so multibyte UTF-8 sequences pass
 * through unchanged.
 */
#include "ctl/json_text.h"

#include <array>
#include <cstdio>

namespace vel {

std::string jsonString(std::string_view utf8) {
    std::string out = "\"";
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            std::array<char, 8> escaped{};
            std::snprintf(escaped.data(), escaped.size(), "\\u%04x", byte);
            out += escaped.data();
        } else {
            out += c;
        }
    }
    return out + "\"";
}

} // namespace vel
