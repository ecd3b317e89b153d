#include "core/settings/ini_file.h"

#include "core/settings/text.h"
#include "core/settings/windows_1254.h"

#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <system_error>
#include <thread>

namespace vel {

namespace {

// A file without BOM that is not UTF-8 comes from a Windows program writing its ANSI code
// page; the Turkish one is the product's.
enum class Encoding { Utf8, Utf16Le, Windows1254 };

constexpr char kUtf8Bom[] = "\xEF\xBB\xBF";
constexpr char kUtf16LeBom[] = "\xFF\xFE";
constexpr char kCrLf[] = "\r\n";

// One line of the file as it lies on disk (content and line end kept byte for byte, so a
// write reproduces every line it does not change) and as text for matching.
struct Line {
    std::string raw;
    std::string eol;
    std::u16string text;
};

struct Document {
    Encoding encoding = Encoding::Utf8;
    std::string bom;
    std::vector<Line> lines;
    // Line end for lines the write adds: the file's first line end, CRLF for a file without.
    std::string newEol = kCrLf;
};

bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t';
}

std::u16string_view trim(std::u16string_view s) {
    while (!s.empty() && isBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && isBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

std::u16string decodeUtf16Le(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto lo = static_cast<unsigned char>(bytes[i]);
        const auto hi = static_cast<unsigned char>(bytes[i + 1]);
        out.push_back(static_cast<char16_t>(lo | (hi << 8)));
    }
    return out;
}

std::string encodeUtf16Le(std::u16string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (const char16_t c : text) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>((c >> 8) & 0xFF));
    }
    return out;
}

std::string encode(Encoding encoding, std::u16string_view text) {
    switch (encoding) {
    case Encoding::Utf16Le:
        return encodeUtf16Le(text);
    case Encoding::Windows1254:
        return utf16ToWindows1254(text);
    case Encoding::Utf8:
        break;
    }
    return utf16ToUtf8(text);
}

std::u16string decode(Encoding encoding, std::string_view bytes) {
    switch (encoding) {
    case Encoding::Utf16Le:
        return decodeUtf16Le(bytes);
    case Encoding::Windows1254:
        return windows1254ToUtf16(bytes);
    case Encoding::Utf8:
        break;
    }
    return utf8ToUtf16(bytes);
}

std::optional<std::string> readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Document parse(std::string_view bytes) {
    Document doc;
    if (bytes.starts_with(kUtf16LeBom)) {
        doc.encoding = Encoding::Utf16Le;
        doc.bom = kUtf16LeBom;
    } else if (bytes.starts_with(kUtf8Bom)) {
        doc.bom = kUtf8Bom;
    } else if (!isValidUtf8(bytes)) {
        doc.encoding = Encoding::Windows1254;
    }
    bytes.remove_prefix(doc.bom.size());

    // A line ends at CR LF, LF or a lone CR, as the Windows reader splits lines. In UTF-16
    // each is a two-byte unit at an even offset.
    const std::size_t unit = doc.encoding == Encoding::Utf16Le ? 2 : 1;
    const auto isUnit = [&](std::size_t i, char c) {
        return i + unit <= bytes.size() && bytes[i] == c && (unit == 1 || bytes[i + 1] == '\0');
    };
    bool eolSeen = false;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = start;
        while (end + unit <= bytes.size() && !isUnit(end, '\n') && !isUnit(end, '\r')) {
            end += unit;
        }
        std::size_t next = end;
        if (isUnit(next, '\r')) {
            next += unit;
        }
        if (isUnit(next, '\n')) {
            next += unit;
        }
        if (end + unit > bytes.size()) {
            end = next = bytes.size(); // a stray last byte of a UTF-16 file stays in the line
        }
        Line line;
        line.raw.assign(bytes.substr(start, end - start));
        line.eol.assign(bytes.substr(end, next - end));
        start = next;
        line.text = decode(doc.encoding, line.raw);
        if (!eolSeen && !line.eol.empty()) {
            eolSeen = true;
            doc.newEol =
                doc.encoding == Encoding::Utf16Le ? utf16ToUtf8(decodeUtf16Le(line.eol)) : line.eol;
        }
        doc.lines.push_back(std::move(line));
    }
    return doc;
}

std::string eolBytes(const Document& doc) {
    return doc.encoding == Encoding::Utf16Le ? encodeUtf16Le(utf8ToUtf16(doc.newEol)) : doc.newEol;
}

// A section header "[name]"; the name is what lies between the brackets, trimmed. A header
// without its closing bracket names the rest of the line, as the Windows reader takes it.
std::optional<std::u16string_view> sectionName(std::u16string_view line) {
    line = trim(line);
    if (line.empty() || line.front() != u'[') {
        return std::nullopt;
    }
    line.remove_prefix(1);
    const auto close = line.find(u']');
    if (close != std::u16string_view::npos) {
        line = line.substr(0, close);
    }
    return trim(line);
}

struct KeyLine {
    std::u16string_view key;
    std::u16string_view value;
};

// A line inside a section: "key=value", or a bare word, which is a key without a value.
// Comment lines (";") and blank lines are no keys.
std::optional<KeyLine> keyLine(std::u16string_view line) {
    line = trim(line);
    if (line.empty() || line.front() == u';') {
        return std::nullopt;
    }
    const auto eq = line.find(u'=');
    if (eq == std::u16string_view::npos) {
        return KeyLine{line, {}};
    }
    const auto key = trim(line.substr(0, eq));
    if (key.empty()) {
        return std::nullopt;
    }
    return KeyLine{key, trim(line.substr(eq + 1))};
}

struct SectionRange {
    std::size_t header = 0;
    std::size_t end = 0; // one past the last line of the section
};

// The first section of that name; keys that stand before any section belong to none.
std::optional<SectionRange> findSection(const Document& doc, std::u16string_view section) {
    const auto wanted = trim(section);
    for (std::size_t i = 0; i < doc.lines.size(); ++i) {
        const auto name = sectionName(doc.lines[i].text);
        if (!name || !equalsIgnoreCase(*name, wanted)) {
            continue;
        }
        std::size_t end = i + 1;
        while (end < doc.lines.size() && !sectionName(doc.lines[end].text)) {
            ++end;
        }
        return SectionRange{i, end};
    }
    return std::nullopt;
}

// The first line of the key inside the section: a duplicate key further down is never seen.
std::optional<std::size_t> findKey(const Document& doc, const SectionRange& range,
                                   std::u16string_view key) {
    const auto wanted = trim(key);
    for (std::size_t i = range.header + 1; i < range.end; ++i) {
        const auto entry = keyLine(doc.lines[i].text);
        if (entry && equalsIgnoreCase(entry->key, wanted)) {
            return i;
        }
    }
    return std::nullopt;
}

std::u16string_view unquote(std::u16string_view value) {
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

Line makeLine(const Document& doc, std::u16string text, std::string eol) {
    Line line;
    line.raw = encode(doc.encoding, text);
    line.text = std::move(text);
    line.eol = std::move(eol);
    return line;
}

// Ends a last line that had no line end. A UTF-16 file of odd length keeps its stray last
// byte in that line; it goes, so the new line end starts on a unit boundary.
void endLine(const Document& doc, Line& line, const std::string& eol) {
    if (!line.eol.empty()) {
        return;
    }
    if (doc.encoding == Encoding::Utf16Le && line.raw.size() % 2 != 0) {
        line.raw.pop_back();
    }
    line.eol = eol;
}

std::string serialise(const Document& doc) {
    std::string out = doc.bom;
    for (const auto& line : doc.lines) {
        out += line.raw;
        out += line.eol;
    }
    return out;
}

// Writes to a temporary file beside the target and renames it over the target, so a reader
// or a crash sees either the old or the new file, never half of one.
bool replaceFile(const std::filesystem::path& link, const std::string& bytes) {
    static std::atomic<unsigned> counter{0};
    // A settings file that is a link to elsewhere is replaced where it really lies, and a
    // replaced file keeps its permissions.
    std::error_code statusError;
    auto path = link;
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(link, statusError))) {
        path = std::filesystem::canonical(link, statusError);
        if (statusError) {
            return false;
        }
    }
    const auto status = std::filesystem::status(path, statusError);
    const bool existed = std::filesystem::exists(status);
    auto temp = path;
    temp += ".tmp" + std::to_string(random()) + "-" + std::to_string(++counter);
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            return false;
        }
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out) {
            out.close();
            std::error_code ignored;
            std::filesystem::remove(temp, ignored);
            return false;
        }
    }
    std::error_code error;
    if (existed) {
        std::filesystem::permissions(temp, status.permissions(), error);
    }
    std::filesystem::rename(temp, path, error);
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(temp, ignored);
        return false;
    }
    return true;
}

// One mutex per file for the whole process: the user-interface thread and the executor write
// the settings file, and each write reads, changes and replaces the whole file.
std::mutex& pathLock(const std::filesystem::path& path) {
    static std::mutex registryLock;
    static std::map<std::filesystem::path, std::mutex> locks;
    std::error_code error;
    auto key = std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
    if (error) {
        key = path.lexically_normal();
    }
    const std::lock_guard guard(registryLock);
    return locks[key];
}

Document load(const std::filesystem::path& path) {
    const auto bytes = readBytes(path);
    return bytes ? parse(*bytes) : Document{};
}

} // namespace

IniFile::IniFile(std::filesystem::path path) : m_path(std::move(path)) {}

std::u16string IniFile::readString(std::u16string_view section, std::u16string_view key,
                                   std::size_t maxUnits) const {
    const auto doc = load(m_path);
    const auto range = findSection(doc, section);
    if (!range) {
        return {};
    }
    const auto index = findKey(doc, *range, key);
    if (!index) {
        return {};
    }
    const auto value = unquote(keyLine(doc.lines[*index].text)->value);
    return std::u16string(value.substr(0, maxUnits));
}

std::int32_t IniFile::readInt(std::u16string_view section, std::u16string_view key,
                              std::size_t maxUnits) const {
    return parseWtoi(readString(section, key, maxUnits));
}

bool IniFile::writeString(std::u16string_view section, std::u16string_view key,
                          std::u16string_view value) {
    const auto trimmedSection = trim(section);
    const auto trimmedKey = trim(key);
    if (trimmedSection.empty() || trimmedKey.empty()) {
        return false;
    }
    const std::lock_guard guard(pathLock(m_path));
    auto doc = load(m_path);
    const auto eol = eolBytes(doc);

    const auto range = findSection(doc, trimmedSection);
    if (!range) {
        if (!doc.lines.empty()) {
            endLine(doc, doc.lines.back(), eol);
        }
        std::u16string header = u"[";
        header += trimmedSection;
        header += u"]";
        doc.lines.push_back(makeLine(doc, std::move(header), eol));
        std::u16string entry(trimmedKey);
        entry += u"=";
        entry += value;
        doc.lines.push_back(makeLine(doc, std::move(entry), eol));
        return replaceFile(m_path, serialise(doc));
    }

    if (const auto index = findKey(doc, *range, trimmedKey)) {
        // The key keeps its spelling and place; only the value changes.
        auto& line = doc.lines[*index];
        std::u16string entry(keyLine(line.text)->key);
        entry += u"=";
        entry += value;
        line = makeLine(doc, std::move(entry), line.eol);
        return replaceFile(m_path, serialise(doc));
    }

    // A new key goes after the last non-blank line of its section, before any blank lines
    // that separate it from the next section.
    std::size_t insertAt = range->end;
    while (insertAt > range->header + 1 && trim(doc.lines[insertAt - 1].text).empty()) {
        --insertAt;
    }
    endLine(doc, doc.lines[insertAt - 1], eol);
    std::u16string entry(trimmedKey);
    entry += u"=";
    entry += value;
    doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(insertAt),
                     makeLine(doc, std::move(entry), eol));
    return replaceFile(m_path, serialise(doc));
}

bool IniFile::writeInt(std::u16string_view section, std::u16string_view key, std::int64_t value) {
    return writeString(section, key, formatDecimal(value));
}

std::vector<std::u16string> IniFile::sectionNames() const {
    const auto doc = load(m_path);
    std::vector<std::u16string> names;
    for (const auto& line : doc.lines) {
        const auto name = sectionName(line.text);
        if (!name) {
            continue;
        }
        bool seen = false;
        for (const auto& known : names) {
            seen = seen || equalsIgnoreCase(known, *name);
        }
        if (!seen) {
            names.emplace_back(*name);
        }
    }
    return names;
}

std::vector<std::u16string> IniFile::keyNames(std::u16string_view section) const {
    const auto doc = load(m_path);
    std::vector<std::u16string> names;
    const auto range = findSection(doc, section);
    if (!range) {
        return names;
    }
    for (std::size_t i = range->header + 1; i < range->end; ++i) {
        if (const auto entry = keyLine(doc.lines[i].text)) {
            names.emplace_back(entry->key);
        }
    }
    return names;
}

} // namespace vel
