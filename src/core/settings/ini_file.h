// One INI file read and written with the semantics of the Windows profile-string functions,
// so the settings, skin and macro files stay exchangeable with Windows users.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings/data_file.h"

namespace vel {

class IniDocument;

class IniFile {
public:
    explicit IniFile(std::filesystem::path path);

    const std::filesystem::path& path() const noexcept { return m_path; }

    // At most maxUnits UTF-16 units of the value (the Windows buffer size minus its NUL);
    // a missing file, section or key reads as empty, and so does a file that is no data file
    // (see status). Section and key names compare without case; blanks around the value and
    // one pair of matching surrounding quotes are dropped. The file is parsed again only when
    // it changed since the last read through this object (inode, size, modification time), or
    // was changed shortly before it; within an IniReadScope the scope's one parse answers.
    std::u16string readString(std::u16string_view section, std::u16string_view key,
                              std::size_t maxUnits) const;

    // readString cut to maxUnits, then the C wide-string-to-integer rule.
    std::int32_t readInt(std::u16string_view section, std::u16string_view key,
                         std::size_t maxUnits) const;

    // Replaces the value in place, or appends the key at the end of its section, or appends
    // the section at the end of the file; every other line is kept. The file's encoding and
    // line endings are kept (new files: UTF-8, CRLF). One write is one IniTransaction of its
    // own, or part of the one this thread has open on the file. Returns false when the file
    // could not be written.
    bool writeString(std::u16string_view section, std::u16string_view key,
                     std::u16string_view value);
    bool writeInt(std::u16string_view section, std::u16string_view key, std::int64_t value);

    // Names of the sections in file order; the keys of one section in file order.
    std::vector<std::u16string> sectionNames() const;
    std::vector<std::u16string> keyNames(std::u16string_view section) const;

    // Whether the file is there and is a data file, without opening it; the error states carry
    // a message naming the path.
    DataFileStatus status() const;

    // A reader of the file as it is now that never reads again: the keys of one record read
    // through it all come from one version of the file, even while other programs write it.
    // Writing through it writes the file as usual, but its own reads do not see that.
    IniFile snapshot() const;

private:
    struct Cache;
    std::shared_ptr<const IniDocument> document() const;

    std::filesystem::path m_path;
    std::shared_ptr<Cache> m_cache;
    std::shared_ptr<const IniDocument> m_pinned;
};

} // namespace vel
