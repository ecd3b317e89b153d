// The reads of INI data files of one operation (a start of the window, one command of
// vel-tamsel-ctl, an apply): while a scope is open on a thread, every IniFile on that thread
// parses each file once and answers every later key from that parse, however recently the file
// was written. Without a scope an IniFile keeps a parse only of a file unchanged for a while (see
// IniFile), which for files just written means one parse per key.
//
// A file is read again within the scope only when it is another file now (its inode, size or
// times differ, or it is gone) or when this process replaced it since the parse, so the
// operation always sees its own writes. Reads inside an open IniTransaction still come from the
// transaction's copy read under the file's lock: what a change is made on never comes from here.
//
//     const IniReadScope operation;
//     driver.loadStartupState(); // config.ini parsed once for all its keys
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "core/settings/data_file.h"

namespace vel {

class IniDocument;

class IniReadScope {
public:
    // Opens a scope on this thread; within an open one it joins it (the outer one decides).
    IniReadScope();
    ~IniReadScope();
    IniReadScope(const IniReadScope&) = delete;
    IniReadScope& operator=(const IniReadScope&) = delete;

    // The parse of the file at path for the scope open on this thread (an empty document when the
    // file is missing or no data file), or null when this thread has no scope open.
    static std::shared_ptr<const IniDocument> documentOf(const std::filesystem::path& path);
    // How that read found the file: Regular, or the reason it could not be read (a file that
    // cannot be opened is Unreadable, which a stat does not tell); nothing when this thread has
    // no scope open.
    static std::optional<DataFileStatus> readStatusOf(const std::filesystem::path& path);

private:
    struct Parses;
    struct Result {
        std::shared_ptr<const IniDocument> document;
        DataFileStatus status;
    };
    // The scope's read of the file at path, parsed when parse is set (else the document may be
    // null); nothing when this thread has no scope open.
    static std::optional<Result> read(const std::filesystem::path& path, bool parse);
    // The scope open on this thread: a thread's operation is its own, so nothing is shared.
    static Parses*& openOnThisThread();
    std::unique_ptr<Parses> m_parses; // null for a scope that joined an outer one
};

} // namespace vel
