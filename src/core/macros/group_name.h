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
    // A name the group list would not give back as written: the INI reading drops blanks at
    // either end and a pair of surrounding quotes, and half a UTF-16 surrogate pair has no
    // file name. Its group would be lost at the next start and its file left behind.
    NotKeptByGroupList,
    // Longer than kMaxGroupNameUnits: the group list gives back no more, and a name cut to fit
    // could collide with another group's.
    TooLong,
};

GroupNameCheck checkGroupName(std::u16string_view name);

// The message shown when a name is refused as NotAFileName.
std::u16string invalidGroupNameMessage(int language);
// The message shown when a name is refused as NotKeptByGroupList.
std::u16string unkeptGroupNameMessage(int language);

// The message shown when a name is refused as TooLong; it states the limit.
std::u16string tooLongGroupNameMessage(int language);
// The message shown for a file whose name is not UTF-8 text: it has no group name.
std::u16string undecodableGroupNameMessage(int language);

// The message for a refused name (NotAFileName, NotKeptByGroupList or TooLong).
std::u16string refusedGroupNameMessage(GroupNameCheck check, int language);

} // namespace vel
