// One read-modify-write of an INI data file: it takes the file's lock (writers in this and other
// processes wait), reads the file once, applies every edit of the operation to that one copy
// and commit() writes it back with one atomic replacement. A kill or a failed write therefore
// leaves the old or the new file, never a mix, and readers never see a half-done operation.
//
// While it is open, every IniFile of the same file on the same thread reads and writes the
// copy, so helpers that write through their own IniFile take part. A transaction opened on a
// file that this thread already has open joins the outer one: only the outer commit writes.
// A transaction dropped without commit() writes nothing.
//
//     IniTransaction edit(configPath);
//     IniFile(configPath).writeInt(u"Init", u"CurConfig", 2);
//     SettingsFile(configPath).writeProfile(profile, 6, keyCount);
//     if (!edit.commit()) { report(edit.error()); }
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "core/settings/data_file_lock.h"
#include "core/settings/ini_document.h"

namespace vel {

class IniTransaction {
public:
    explicit IniTransaction(const std::filesystem::path& path);
    ~IniTransaction();
    IniTransaction(const IniTransaction&) = delete;
    IniTransaction& operator=(const IniTransaction&) = delete;

    // False when the file exists but is no data file (a folder, FIFO, device, a file over the
    // size limit, unreadable): every write is refused and commit() fails with error().
    bool ok() const noexcept;
    // A message naming the path; empty while all is well.
    const std::string& error() const noexcept;

    // The copy being edited. Changing it through setValue marks the transaction changed.
    const IniDocument& document() const noexcept;
    // The copy as it is now, unchanged by later edits of the transaction.
    std::shared_ptr<const IniDocument> snapshot() const;
    bool setValue(std::u16string_view section, std::u16string_view key, std::u16string_view value);

    // Writes the copy back if anything changed. A joined transaction leaves that to the
    // outer one and returns whether the copy is still writable. False on failure.
    bool commit();

    // The transaction this thread has open on path, or null.
    static IniTransaction* openOn(const std::filesystem::path& path);

private:
    struct State;
    std::filesystem::path m_key;
    DataFileLock m_lock;
    std::shared_ptr<State> m_state;
    bool m_outer = false;
};

} // namespace vel
