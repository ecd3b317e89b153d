/*
 * Checks and parses the profile numbers 1-5 that a user may give.
 */
#include "core/settings/profile_number.h"

#include <charconv>
#include <system_error>

namespace vel {

bool isUserProfile(int number) noexcept {
    return number >= kFirstUserProfile && number <= kLastUserProfile;
}

std::optional<int> parseProfileNumber(std::string_view text) {
    int value = 0;
    const auto* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // No sign, blanks or trailing text pass: "3x" and "+3" fail, and "6" is out of range.
    if (text.empty() || error != std::errc() || stop != end || !isUserProfile(value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace vel
