#include "core/macros/macro_file.h"

#include <algorithm>
#include <system_error>

#include "core/macros/macro_codec.h"
#include "core/settings/ini_file.h"
#include "core/settings/text.h"

namespace vel {
namespace {

std::u16string slotKey(std::size_t slot) {
    return formatDecimal(static_cast<std::int64_t>(slot));
}

std::size_t clampedCount(std::int32_t count, std::size_t capacity) {
    if (count <= 0) {
        return 0;
    }
    return std::min(static_cast<std::size_t>(count), capacity);
}

bool writeRecord(IniFile& ini, std::size_t slot, const MacroRecord& record, int language) {
    return ini.writeString(kMacroSection, slotKey(slot), encodeMacroRecord(record, language));
}

} // namespace

std::int32_t readMacroCount(const std::filesystem::path& file) {
    return IniFile(file).readInt(kMacroSection, kMacroCountKey, kMacroCountUnits);
}

MacroRecord readMacro(const std::filesystem::path& file, std::size_t slot, int language) {
    const auto digits = IniFile(file).readString(kMacroSection, slotKey(slot), kMacroValueDigits);
    return decodeMacroRecord(digits, language);
}

std::u16string readMacroName(const std::filesystem::path& file, std::size_t slot) {
    return decodeMacroName(
        IniFile(file).readString(kMacroSection, slotKey(slot), kMacroValueDigits));
}

void loadGroupMacros(const std::filesystem::path& file, GroupMacroTable& table, int language) {
    const IniFile ini(file);
    const std::size_t count = clampedCount(
        ini.readInt(kMacroSection, kMacroCountKey, kMacroCountUnits), GroupMacroTable::kMaxMacros);
    table.macroCount = static_cast<std::int16_t>(count);
    table.currentMacro = 0;
    for (std::size_t slot = 0; slot < count; ++slot) {
        table.records[slot] = decodeMacroRecord(
            ini.readString(kMacroSection, slotKey(slot), kMacroValueDigits), language);
    }
}

void loadBuiltinMacros(const std::filesystem::path& file, BuiltinMacroTable& table, int language) {
    const IniFile ini(file);
    const std::size_t count = clampedCount(
        ini.readInt(kMacroSection, kMacroCountKey, kMacroCountUnits), BuiltinMacroTable::kSlots);
    table.builtinCount = static_cast<std::int16_t>(count);
    for (std::size_t slot = 0; slot < count; ++slot) {
        table.records[slot] = decodeMacroRecord(
            ini.readString(kMacroSection, slotKey(slot), kMacroValueDigits), language);
    }
}

bool saveMacro(const std::filesystem::path& file, const GroupMacroTable& table, std::size_t slot,
               int language) {
    if (slot >= GroupMacroTable::kMaxMacros) {
        return false;
    }
    IniFile ini(file);
    const bool countWritten = ini.writeInt(kMacroSection, kMacroCountKey, table.macroCount);
    const bool recordWritten = writeRecord(ini, slot, table.records[slot], language);
    return countWritten && recordWritten;
}

bool saveAllMacros(const std::filesystem::path& file, const GroupMacroTable& table, int language) {
    IniFile ini(file);
    bool written = ini.writeInt(kMacroSection, kMacroCountKey, table.macroCount);
    const std::size_t count = clampedCount(table.macroCount, GroupMacroTable::kMaxMacros);
    for (std::size_t slot = 0; slot < count; ++slot) {
        written = writeRecord(ini, slot, table.records[slot], language) && written;
    }
    return written;
}

bool writeMacroFile(const std::filesystem::path& file, std::span<const MacroRecord> records,
                    int language) {
    auto temporary = file;
    temporary += ".new";
    std::error_code error;
    std::filesystem::remove(temporary, error);
    IniFile ini(temporary);
    bool written =
        ini.writeInt(kMacroSection, kMacroCountKey, static_cast<std::int64_t>(records.size()));
    for (std::size_t slot = 0; slot < records.size(); ++slot) {
        written = written && writeRecord(ini, slot, records[slot], language);
    }
    if (written) {
        std::filesystem::rename(temporary, file, error);
        written = !error;
    }
    if (!written) {
        std::filesystem::remove(temporary, error);
    }
    return written;
}

std::filesystem::path languageMacroPath(const std::filesystem::path& appFolder, int language) {
    return appFolder / (language != 0 ? "Macro_EN.dat" : "Macro_CN.dat");
}

} // namespace vel
