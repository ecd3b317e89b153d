// The rules a group name must meet: it becomes a file name in the macro folder (name +
// ".dat"), so it may never name anything outside that folder.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vel {

// Group names are read back from the group list with room for 39 units.
inline constexpr std::size_t kMaxGroupNameUnits = 39;

enum class GroupNameCheck {
    Valid,
    Empty,
    // A path separator, a NUL or other control character, "..", or a character Windows
    // forbids in file names (<>:"/\|?*).
    NotAFileName,
};

GroupNameCheck checkGroupName(std::u16string_view name);

// The first 39 units of name.
std::u16string cutGroupName(std::u16string_view name);

// The message shown when a name is refused as NotAFileName.
std::u16string invalidGroupNameMessage(int language);

} // namespace vel
