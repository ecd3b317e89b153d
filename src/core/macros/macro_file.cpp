/*
 * Reads and writes a macro group file, which keeps in its macro section a count plus one encoded
 * record per slot, keyed by the slot's decimal index. The loaders read one IniFile snapshot, clamp
 * the stored count to the table's capacity and decode that many slots. The savers use an
 * IniTransaction to update the count and one or all records. writeMacroFile instead builds a whole
 * new document and replaces the file under a DataFileLock. Every record is encoded and decoded in
 * the caller's language.
 */
#include "core/macros/macro_file.h"

#include <algorithm>

#include "core/macros/macro_codec.h"
#include "core/settings/data_file.h"
#include "core/settings/data_file_lock.h"
#include "core/settings/ini_document.h"
#include "core/settings/ini_file.h"
#include "core/settings/ini_transaction.h"
#include "core/settings/text.h"

namespace vel {
namespace {

std::u16string slotKey(std::size_t slot) {
    return formatDecimal(static_cast<std::int64_t>(slot));
}

// A zero or negative count yields 0, and a larger one is cut to capacity: a stored 500 against a
// capacity of 200 gives 200.
std::size_t clampedCount(std::int32_t count, std::size_t capacity) {
    if (count <= 0) {
        return 0;
    }
    return std::min(static_cast<std::size_t>(count), capacity);
}

bool writeRecord(IniTransaction& edit, std::size_t slot, const MacroRecord& record, int language) {
    return edit.setValue(kMacroSection, slotKey(slot), encodeMacroRecord(record, language));
}

} // namespace

// The raw stored count is returned unclamped, so it may be negative or exceed any table's
// capacity.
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

// Only slots below the clamped count are overwritten; records left from an earlier load stay in
// the higher slots.
void loadGroupMacros(const std::filesystem::path& file, GroupMacroTable& table, int language) {
    const IniFile ini = IniFile(file).snapshot();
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
    const IniFile ini = IniFile(file).snapshot();
    const std::size_t count = clampedCount(
        ini.readInt(kMacroSection, kMacroCountKey, kMacroCountUnits), BuiltinMacroTable::kSlots);
    table.builtinCount = static_cast<std::int16_t>(count);
    for (std::size_t slot = 0; slot < count; ++slot) {
        table.records[slot] = decodeMacroRecord(
            ini.readString(kMacroSection, slotKey(slot), kMacroValueDigits), language);
    }
}

// Both writes run before commit, but && stops early, so a failed setValue skips the commit and
// nothing is stored.
bool saveMacro(const std::filesystem::path& file, const GroupMacroTable& table, std::size_t slot,
               int language) {
    if (slot >= GroupMacroTable::kMaxMacros) {
        return false;
    }
    IniTransaction edit(file);
    const bool countWritten =
        edit.setValue(kMacroSection, kMacroCountKey, formatDecimal(table.macroCount));
    const bool recordWritten = writeRecord(edit, slot, table.records[slot], language);
    return countWritten && recordWritten && edit.commit();
}

// Here writeRecord is evaluated before && written, so every slot is still written after a failure,
// and commit is always attempted.
bool saveAllMacros(const std::filesystem::path& file, const GroupMacroTable& table, int language) {
    IniTransaction edit(file);
    bool written = edit.setValue(kMacroSection, kMacroCountKey, formatDecimal(table.macroCount));
    const std::size_t count = clampedCount(table.macroCount, GroupMacroTable::kMaxMacros);
    for (std::size_t slot = 0; slot < count; ++slot) {
        written = writeRecord(edit, slot, table.records[slot], language) && written;
    }
    return edit.commit() && written;
}

// Because the document starts empty, slots past records.size() in the old file do not survive. An
// empty result from replaceDataFile counts as success.
bool writeMacroFile(const std::filesystem::path& file, std::span<const MacroRecord> records,
                    int language) {
    IniDocument document;
    document.setValue(kMacroSection, kMacroCountKey,
                      formatDecimal(static_cast<std::int64_t>(records.size())));
    for (std::size_t slot = 0; slot < records.size(); ++slot) {
        document.setValue(kMacroSection, slotKey(slot), encodeMacroRecord(records[slot], language));
    }
    const DataFileLock lock(file);
    return replaceDataFile(file, document.serialise()).empty();
}

std::filesystem::path languageMacroPath(const std::filesystem::path& appFolder, int language) {
    // Language 0 picks Macro_CN.dat; every other value picks Macro_EN.dat.
    return appFolder / (language != 0 ? "Macro_EN.dat" : "Macro_CN.dat");
}

} // namespace vel
