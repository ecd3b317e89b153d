// The text form of a macro record in the macro files: 1064 three-digit decimal fields, in
// file order (name bytes, mode, repeat count, step count, then key/action/delay of each of
// the 255 step slots), key bytes translated to virtual keys for the layout of language.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/macros/macro_record.h"

namespace vel {

inline constexpr std::size_t kMacroValueDigits = 3 * MacroRecord::kSize;

// Key bytes of key steps go through hidToVirtualKey; move distances (actions from 129 up)
// through moveDistanceToFileByte, so they read back unchanged.
std::u16string encodeMacroRecord(const MacroRecord& record, int language);

// Missing fields and fields without digits decode as 0; every field keeps its low 8 bits;
// every key byte goes through virtualKeyToHid.
MacroRecord decodeMacroRecord(std::u16string_view digits, int language);

// The name of an encoded record from its first 40 fields, up to its first NUL.
std::u16string decodeMacroName(std::u16string_view digits);

} // namespace vel
