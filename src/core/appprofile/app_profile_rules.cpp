/*
 * Keeps the rules file as a list of lines, each with its text and, for a good rule line inside a
 * [Programs] section, the parsed rule. rules and profileFor walk the list in order, so the first
 * rule for a program wins. set and remove edit the list in place, and text joins it back with the
 * line end found by parse. Section and program names compare with ASCII letters folded, so
 * "[programs]" opens the same section, and every such section counts.
 */
#include "core/appprofile/app_profile_rules.h"

#include "core/settings/profile_number.h"

#include <algorithm>

namespace vel {

namespace {

constexpr std::string_view kSection = "Programs";
constexpr std::string_view kBom = "\xEF\xBB\xBF";

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

char foldAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// The section a header line opens, or nullopt for any other line.
std::optional<std::string_view> sectionOf(std::string_view line) {
    const std::string_view text = trimmed(line);
    // "[]" passes and opens a section with an empty name; "[ Programs ]" trims to "Programs".
    if (text.size() < 2 || text.front() != '[' || text.back() != ']') {
        return std::nullopt;
    }
    return trimmed(text.substr(1, text.size() - 2));
}

// Splits at the first '=', which is right because a good name holds none. For "firefox = 3" the
// rule is firefox and 3 when parseProfileNumber accepts "3". A bad name or number leaves the line
// as text with no rule.
std::optional<AppProfileRule> ruleOf(std::string_view line) {
    const auto equals = line.find('=');
    if (equals == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view program = trimmed(line.substr(0, equals));
    const auto profile = parseProfileNumber(trimmed(line.substr(equals + 1)));
    if (!profile || !appProgramNameProblem(program).empty()) {
        return std::nullopt;
    }
    return AppProfileRule{std::string(program), *profile};
}

// No blanks around '=', so a rewritten line loses the spacing it had in the file.
std::string ruleLine(std::string_view program, int profile) {
    return std::string(program) + "=" + std::to_string(profile);
}

} // namespace

std::string appProgramNameProblem(std::string_view name) {
    if (name.empty()) {
        return "a program name cannot be empty";
    }
    if (name.size() > kAppProgramNameLimit) {
        return "a program name is at most 255 bytes";
    }
    if (isBlank(name.front()) || isBlank(name.back())) {
        return "a program name cannot begin or end with a blank";
    }
    // A name such as "[x]" would otherwise read back as a section header.
    if (name.front() == '[' || name.front() == ';' || name.front() == '#') {
        return "a program name cannot begin with [, ; or #";
    }
    // The cast to unsigned char keeps UTF-8 bytes of 0x80 and above out of the control test.
    const bool control = std::any_of(name.begin(), name.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
    if (control || name.find('=') != std::string_view::npos) {
        return "a program name cannot hold =, a line break or another control character";
    }
    return {};
}

bool sameProgram(std::string_view a, std::string_view b) {
    // Only A-Z fold; any other byte must match exactly, so the two bytes of "É" and "é" differ.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return foldAscii(x) == foldAscii(y);
           });
}

AppProfileRules AppProfileRules::parse(std::string_view text) {
    AppProfileRules rules;
    // The BOM is not written back by text.
    if (text.starts_with(kBom)) {
        text.remove_prefix(kBom.size());
    }
    const auto firstEnd = text.find('\n');
    // Only the first line's end decides: text "a\r\nb\n" comes back from text() with CRLF after
    // both lines. Each line's own trailing CR is stripped below anyway.
    if (firstEnd != std::string_view::npos && firstEnd > 0 && text[firstEnd - 1] == '\r') {
        rules.m_lineEnd = "\r\n";
    }
    rules.m_endsWithLineEnd = text.empty() || text.back() == '\n';
    bool inPrograms = false;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // With no newline left, all of text is taken. "a\n" gives the single line "a", and
        // m_endsWithLineEnd restores its final line end.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        Line kept{std::string(line), std::nullopt};
        // A header switches inPrograms for the lines after it; lines before any header or in
        // another section get no rule.
        if (const auto section = sectionOf(line)) {
            inPrograms = sameProgram(*section, kSection);
        } else if (inPrograms) {
            kept.rule = ruleOf(line);
        }
        rules.m_lines.push_back(std::move(kept));
    }
    return rules;
}

std::vector<AppProfileRule> AppProfileRules::rules() const {
    std::vector<AppProfileRule> found;
    for (const Line& line : m_lines) {
        // A later rule for a program already found is skipped, so the first one wins.
        if (line.rule && std::none_of(found.begin(), found.end(), [&](const AppProfileRule& r) {
                return sameProgram(r.program, line.rule->program);
            })) {
            found.push_back(*line.rule);
        }
    }
    return found;
}

std::optional<int> AppProfileRules::profileFor(std::string_view program) const {
    for (const Line& line : m_lines) {
        if (line.rule && sameProgram(line.rule->program, program)) {
            return line.rule->profile;
        }
    }
    return std::nullopt;
}

void AppProfileRules::set(std::string_view program, int profile) {
    bool changed = false;
    for (auto it = m_lines.begin(); it != m_lines.end();) {
        if (it->rule && sameProgram(it->rule->program, program)) {
            // The first rule line of the program is rewritten with program as passed, so its
            // spelling replaces the file's; later duplicates are erased.
            if (changed) {
                it = m_lines.erase(it);
                continue;
            }
            *it = Line{ruleLine(program, profile), AppProfileRule{std::string(program), profile}};
            changed = true;
        }
        ++it;
    }
    if (changed) {
        return;
    }
    // After the last line of the section that is not blank; the section is made when missing.
    std::optional<std::size_t> insertAt;
    // In "[Programs]\na=1\n\n[Other]" insertAt ends just after "a=1", before the blank line. An
    // empty section puts the rule right after its header.
    bool inPrograms = false;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (const auto section = sectionOf(m_lines[i].text)) {
            inPrograms = sameProgram(*section, kSection);
            if (inPrograms) {
                insertAt = i + 1;
            }
        } else if (inPrograms && !trimmed(m_lines[i].text).empty()) {
            insertAt = i + 1;
        }
    }
    Line added{ruleLine(program, profile), AppProfileRule{std::string(program), profile}};
    // The file now ends with a line end, even when the parsed text had none.
    m_endsWithLineEnd = true;
    if (insertAt) {
        m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(*insertAt), std::move(added));
        return;
    }
    m_lines.push_back(Line{"[" + std::string(kSection) + "]", std::nullopt});
    m_lines.push_back(std::move(added));
}

bool AppProfileRules::remove(std::string_view program) {
    // Removes every rule line for the program in any [Programs] section; headers stay even when
    // their section empties.
    const auto removed = std::erase_if(m_lines, [&](const Line& line) {
        return line.rule && sameProgram(line.rule->program, program);
    });
    return removed > 0;
}

std::string AppProfileRules::text() const {
    std::string out;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        out += m_lines[i].text;
        // A line end goes between lines, and after the last only when the file had one.
        if (i + 1 < m_lines.size() || m_endsWithLineEnd) {
            out += m_lineEnd;
        }
    }
    return out;
}

} // namespace vel
