// One INI file read and written with the semantics of the Windows profile-string functions,
// so the settings, skin and macro files stay exchangeable with Windows users.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vel {

class IniFile {
public:
    explicit IniFile(std::filesystem::path path);

    const std::filesystem::path& path() const noexcept { return m_path; }

    // At most maxUnits UTF-16 units of the value (the Windows buffer size minus its NUL);
    // a missing file, section or key reads as empty. Section and key names compare without
    // case; blanks around the value and one pair of matching surrounding quotes are dropped.
    std::u16string readString(std::u16string_view section, std::u16string_view key,
                              std::size_t maxUnits) const;

    // readString cut to maxUnits, then the C wide-string-to-integer rule.
    std::int32_t readInt(std::u16string_view section, std::u16string_view key,
                         std::size_t maxUnits) const;

    // Replaces the value in place, or appends the key at the end of its section, or appends
    // the section at the end of the file; every other line is kept. The file's encoding and
    // line endings are kept (new files: UTF-8, CRLF). The write is atomic (temporary file in
    // the same folder, then rename) and writes to one path are serialised process-wide.
    // Returns false when the file could not be written.
    bool writeString(std::u16string_view section, std::u16string_view key,
                     std::u16string_view value);
    bool writeInt(std::u16string_view section, std::u16string_view key, std::int64_t value);

    // Names of the sections in file order; the keys of one section in file order.
    std::vector<std::u16string> sectionNames() const;
    std::vector<std::u16string> keyNames(std::u16string_view section) const;

private:
    std::filesystem::path m_path;
};

} // namespace vel
