// The profile numbers a user may name: the four of the main page's buttons and profile 5,
// which has its own section and may be the current one. Profile 6 is the applied snapshot.
#pragma once

#include <optional>
#include <string_view>

namespace vel {

inline constexpr int kFirstUserProfile = 1;
inline constexpr int kLastUserProfile = 5;
inline constexpr const char* kProfileNumberRange = "a profile number is 1-5";

bool isUserProfile(int number) noexcept;
// Nullopt for anything but a whole number 1-5.
std::optional<int> parseProfileNumber(std::string_view text);

} // namespace vel
