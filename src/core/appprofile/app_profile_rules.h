// The rules "program -> profile" as the text of their file: one "PROGRAM=N" line per rule
// under "[Programs]". The text is kept line by line, so a change rewrites only the line of its
// rule and a hand-edited file keeps its comments and even its bad lines, which are skipped
// when the rules are read instead of being lost on the next write.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vel {

inline constexpr const char* kAppProfilesFileName = "app_profiles.ini";
// Far above any X11 class name or Wayland app id.
inline constexpr std::size_t kAppProgramNameLimit = 255;

struct AppProfileRule {
    std::string program; // as written in the file
    int profile = 0;     // 1-5
    friend bool operator==(const AppProfileRule&, const AppProfileRule&) = default;
};

// Empty when name can be a rule's program; else what is wrong with it, for the user.
std::string appProgramNameProblem(std::string_view name);

// Program names compare with ASCII letters folded (class names differ in case between
// desktops: "Firefox" on X11, "firefox" as a Wayland app id).
bool sameProgram(std::string_view a, std::string_view b);

class AppProfileRules {
public:
    AppProfileRules() = default;
    // Any bytes: a BOM is dropped, CRLF or LF line ends are kept for the next write.
    static AppProfileRules parse(std::string_view text);

    // The good rules in file order; for a program named twice, the first.
    std::vector<AppProfileRule> rules() const;
    std::optional<int> profileFor(std::string_view program) const;

    // Adds the rule or changes the program's profile in the line of its first rule (later
    // duplicates go). program must pass appProgramNameProblem, profile be 1-5.
    void set(std::string_view program, int profile);
    // False when the program had no rule.
    bool remove(std::string_view program);

    std::string text() const;

private:
    struct Line {
        std::string text;
        std::optional<AppProfileRule> rule; // a good rule line inside [Programs]
    };
    std::vector<Line> m_lines;
    std::string m_lineEnd = "\n";
    bool m_endsWithLineEnd = true;
};

} // namespace vel
