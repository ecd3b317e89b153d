// Loading and saving macro records in the macro files (".dat"): an INI file with one section
// "Macros", "macroNum" and one key per slot holding the 3192-digit encoding.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

#include "core/macros/macro_record.h"
#include "core/macros/macro_tables.h"

namespace vel {

inline constexpr std::u16string_view kMacroSection = u"Macros";
inline constexpr std::u16string_view kMacroCountKey = u"macroNum";
// "macroNum" is read with a three-character buffer: two digits are significant.
inline constexpr std::size_t kMacroCountUnits = 2;
inline constexpr std::u16string_view kMacroFileExtension = u".dat";

// "macroNum" of a file as written (0 for a missing file or key; at most two digits).
std::int32_t readMacroCount(const std::filesystem::path& file);
// The record under the key named by slot; all zero when the file or key is missing.
MacroRecord readMacro(const std::filesystem::path& file, std::size_t slot, int language);
// Only the name of that record.
std::u16string readMacroName(const std::filesystem::path& file, std::size_t slot);

// Sets macroCount from "macroNum" (clamped to the 30 macros the table holds, never below 0),
// resets currentMacro and decodes slots 0 to macroCount - 1. Other slots are left as they were.
void loadGroupMacros(const std::filesystem::path& file, GroupMacroTable& table, int language);
// The same into the built-in table (at most 31); currentMacro is not involved.
void loadBuiltinMacros(const std::filesystem::path& file, BuiltinMacroTable& table, int language);

// Writes "macroNum" = macroCount, then the slot's encoding under its key. Slots outside
// 0-29 are refused. Returns false when nothing or not everything was written.
bool saveMacro(const std::filesystem::path& file, const GroupMacroTable& table, std::size_t slot,
               int language);
// Writes "macroNum" = macroCount and slots 0 to macroCount - 1 in order. Keys at and beyond
// macroCount are left in the file; readers never look at them.
bool saveAllMacros(const std::filesystem::path& file, const GroupMacroTable& table, int language);

// Writes a complete macro file holding records under keys 0 ... n - 1 and "macroNum" = n,
// replacing whatever was at file (for programs that produce the shipped macro files).
bool writeMacroFile(const std::filesystem::path& file, std::span<const MacroRecord> records,
                    int language);

// "Macro_EN.dat" (language non-zero) or "Macro_CN.dat" in appFolder: loaded into the group
// table on a language switch.
std::filesystem::path languageMacroPath(const std::filesystem::path& appFolder, int language);

} // namespace vel
