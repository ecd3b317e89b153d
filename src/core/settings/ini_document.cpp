#include "core/settings/ini_document.h"

#include "core/settings/text.h"
#include "core/settings/windows_1254.h"

#include <iterator>

namespace vel {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LeBom = "\xFF\xFE";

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

std::u16string_view unquote(std::u16string_view value) {
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

std::u16string keyValueLine(std::u16string_view key, std::u16string_view value) {
    std::u16string entry(key);
    entry += u"=";
    entry += value;
    return entry;
}

} // namespace

IniDocument::Encoding IniDocument::detectEncoding(std::string_view bytes, std::string& bom) {
    if (bytes.starts_with(kUtf16LeBom)) {
        bom = kUtf16LeBom;
        return Encoding::Utf16Le;
    }
    if (bytes.starts_with(kUtf8Bom)) {
        bom = kUtf8Bom;
        return Encoding::Utf8;
    }
    return isValidUtf8(bytes) ? Encoding::Utf8 : Encoding::Windows1254;
}

std::u16string IniDocument::decode(Encoding encoding, std::string_view bytes) {
    if (encoding == Encoding::Utf8) {
        return utf8ToUtf16(bytes);
    }
    if (encoding == Encoding::Windows1254) {
        return windows1254ToUtf16(bytes);
    }
    std::u16string out;
    out.reserve(bytes.size() / 2);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto lo = static_cast<unsigned char>(bytes[i]);
        const auto hi = static_cast<unsigned char>(bytes[i + 1]);
        out.push_back(static_cast<char16_t>(lo | (hi << 8)));
    }
    return out;
}

std::string IniDocument::encode(Encoding encoding, std::u16string_view text) {
    if (encoding == Encoding::Utf8) {
        return utf16ToUtf8(text);
    }
    if (encoding == Encoding::Windows1254) {
        return utf16ToWindows1254(text);
    }
    std::string out;
    out.reserve(text.size() * 2);
    for (const char16_t c : text) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>((c >> 8) & 0xFF));
    }
    return out;
}

IniDocument IniDocument::parse(std::string_view bytes) {
    IniDocument doc;
    doc.m_encoding = detectEncoding(bytes, doc.m_bom);
    bytes.remove_prefix(doc.m_bom.size());

    // A line ends at CR LF, LF or a lone CR, as the Windows reader splits lines. In UTF-16
    // each is a two-byte unit at an even offset.
    const std::size_t unit = doc.m_encoding == Encoding::Utf16Le ? 2 : 1;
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
        line.text = decode(doc.m_encoding, line.raw);
        classify(line);
        if (!eolSeen && !line.eol.empty()) {
            eolSeen = true;
            doc.m_newEol = utf16ToUtf8(decode(doc.m_encoding, line.eol));
        }
        doc.m_lines.push_back(std::move(line));
    }
    return doc;
}

std::string IniDocument::serialise() const {
    std::string out = m_bom;
    for (const auto& line : m_lines) {
        out += line.raw;
        out += line.eol;
    }
    return out;
}

std::string IniDocument::eolBytes() const {
    return encode(m_encoding, utf8ToUtf16(m_newEol));
}

IniDocument::Line IniDocument::makeLine(std::u16string text, std::string eol) const {
    Line line;
    line.raw = encode(m_encoding, text);
    line.text = std::move(text);
    classify(line);
    line.eol = std::move(eol);
    return line;
}

void IniDocument::classify(Line& line) {
    // As sectionName and keyLine decide, with one trim.
    const auto trimmed = trim(line.text);
    line.header = !trimmed.empty() && trimmed.front() == u'[';
    const auto entry = keyLine(trimmed);
    line.hasKey = entry.has_value();
    line.keyStart = entry ? static_cast<std::size_t>(entry->key.data() - line.text.data()) : 0;
    line.keyLength = entry ? entry->key.size() : 0;
}

// Ends a last line that had no line end. A UTF-16 file of odd length keeps its stray last
// byte in that line; it goes, so the new line end starts on a unit boundary.
void IniDocument::endLine(Line& line, const std::string& eol) const {
    if (!line.eol.empty()) {
        return;
    }
    if (m_encoding == Encoding::Utf16Le && line.raw.size() % 2 != 0) {
        line.raw.pop_back();
    }
    line.eol = eol;
}

// The first section of that name; keys that stand before any section belong to none.
std::optional<IniDocument::SectionRange>
IniDocument::findSection(std::u16string_view section) const {
    const auto wanted = trim(section);
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (!m_lines[i].header) {
            continue;
        }
        const auto name = sectionName(m_lines[i].text);
        if (!name || !equalsIgnoreCase(*name, wanted)) {
            continue;
        }
        std::size_t end = i + 1;
        while (end < m_lines.size() && !m_lines[end].header) {
            ++end;
        }
        return SectionRange{i, end};
    }
    return std::nullopt;
}

// The first line of the key inside the section: a duplicate key further down is never seen.
std::optional<std::size_t> IniDocument::findKey(const SectionRange& range,
                                                std::u16string_view key) const {
    const auto wanted = trim(key);
    for (std::size_t i = range.header + 1; i < range.end; ++i) {
        const Line& line = m_lines[i];
        if (line.hasKey &&
            equalsIgnoreCase(std::u16string_view(line.text).substr(line.keyStart, line.keyLength),
                             wanted)) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<std::u16string_view> IniDocument::value(std::u16string_view section,
                                                      std::u16string_view key) const {
    const auto range = findSection(section);
    if (!range) {
        return std::nullopt;
    }
    const auto index = findKey(*range, key);
    if (!index) {
        return std::nullopt;
    }
    return unquote(keyLine(m_lines[*index].text)->value);
}

bool IniDocument::setValue(std::u16string_view section, std::u16string_view key,
                           std::u16string_view value) {
    const auto trimmedSection = trim(section);
    const auto trimmedKey = trim(key);
    if (trimmedSection.empty() || trimmedKey.empty()) {
        return false;
    }
    const auto eol = eolBytes();

    const auto range = findSection(trimmedSection);
    if (!range) {
        if (!m_lines.empty()) {
            endLine(m_lines.back(), eol);
        }
        std::u16string header = u"[";
        header += trimmedSection;
        header += u"]";
        m_lines.push_back(makeLine(std::move(header), eol));
        m_lines.push_back(makeLine(keyValueLine(trimmedKey, value), eol));
        return true;
    }

    if (const auto index = findKey(*range, trimmedKey)) {
        // The key keeps its spelling and place; only the value changes.
        auto& line = m_lines[*index];
        line = makeLine(keyValueLine(keyLine(line.text)->key, value), line.eol);
        return true;
    }

    // A new key goes after the last non-blank line of its section, before any blank lines
    // that separate it from the next section.
    std::size_t insertAt = range->end;
    while (insertAt > range->header + 1 && trim(m_lines[insertAt - 1].text).empty()) {
        --insertAt;
    }
    endLine(m_lines[insertAt - 1], eol);
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(insertAt),
                   makeLine(keyValueLine(trimmedKey, value), eol));
    return true;
}

std::vector<std::u16string> IniDocument::sectionNames() const {
    std::vector<std::u16string> names;
    for (const auto& line : m_lines) {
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

std::vector<std::u16string> IniDocument::keyNames(std::u16string_view section) const {
    std::vector<std::u16string> names;
    const auto range = findSection(section);
    if (!range) {
        return names;
    }
    for (std::size_t i = range->header + 1; i < range->end; ++i) {
        if (const auto entry = keyLine(m_lines[i].text)) {
            names.emplace_back(entry->key);
        }
    }
    return names;
}

} // namespace vel
