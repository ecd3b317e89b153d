// The text of one INI file held in memory, line by line as it lies on disk, with the reading
// and writing rules of the Windows profile-string functions. IniFile and IniTransaction work on
// it; the bytes come from and go to disk elsewhere.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vel {

class IniDocument {
public:
    // The text encodings a data file may have. Detection, decoding and encoding of a line
    // are the three functions below; nothing else in the INI code looks at raw bytes. A file
    // without BOM that is not UTF-8 comes from a Windows program writing its ANSI code page;
    // the Turkish one is the product's.
    enum class Encoding { Utf8, Utf16Le, Windows1254 };

    IniDocument() = default;
    // Splits the file at CR LF, LF or a lone CR; lines keep their bytes and line ends, so a
    // write reproduces every line it does not change.
    static IniDocument parse(std::string_view bytes);
    std::string serialise() const;

    Encoding encoding() const noexcept { return m_encoding; }

    // The value as stored (blanks around it and one pair of matching quotes dropped), or
    // nothing when the section or key is missing.
    std::optional<std::u16string_view> value(std::u16string_view section,
                                             std::u16string_view key) const;
    // Replaces the value in place, or appends the key at the end of its section, or the
    // section at the end of the file. False for an empty section or key name.
    bool setValue(std::u16string_view section, std::u16string_view key, std::u16string_view value);

    std::vector<std::u16string> sectionNames() const;
    std::vector<std::u16string> keyNames(std::u16string_view section) const;

private:
    struct Line {
        std::string raw;
        std::string eol;
        std::u16string text;
        // What text is, decided once when the text is set: a look-up passes every line of
        // the file before its section and every key of the section before its own.
        bool header = false; // a section header
        bool hasKey = false; // a key line; its key is text[keyStart, +keyLength)
        std::size_t keyStart = 0;
        std::size_t keyLength = 0;
    };
    struct SectionRange {
        std::size_t header = 0;
        std::size_t end = 0; // one past the last line of the section
    };

    static Encoding detectEncoding(std::string_view bytes, std::string& bom);
    static std::u16string decode(Encoding encoding, std::string_view bytes);
    static std::string encode(Encoding encoding, std::u16string_view text);

    std::optional<SectionRange> findSection(std::u16string_view section) const;
    std::optional<std::size_t> findKey(const SectionRange& range, std::u16string_view key) const;
    static void classify(Line& line);
    Line makeLine(std::u16string text, std::string eol) const;
    void endLine(Line& line, const std::string& eol) const;
    std::string eolBytes() const;

    Encoding m_encoding = Encoding::Utf8;
    std::string m_bom;
    std::vector<Line> m_lines;
    // Line end for added lines: the file's first line end, CRLF for a file without one.
    std::string m_newEol = "\r\n";
};

} // namespace vel
