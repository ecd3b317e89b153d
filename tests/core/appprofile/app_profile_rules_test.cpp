/*
 * Checks AppProfileRules against hand-written INI text. parse() keeps only well-formed rules of
 * the Programs section, and text() returns the input unchanged apart from a leading BOM.
 * profileFor() matches program names regardless of case. set() and remove() rewrite only the lines
 * of the rule they touch, and each edited text must parse back to the same rules.
 * appProgramNameProblem() must return an empty string for names a rule line can hold and a message
 * for the rest.
 */
#include "core/appprofile/app_profile_rules.h"

#include <gtest/gtest.h>

namespace vel {
namespace {

using Rules = std::vector<AppProfileRule>;

// Binary bytes around one valid line. The length comes from sizeof, so the embedded NUL byte stays
// part of the text.
constexpr char kJunk[] = "[Programs]\n\0\xFF=1\nok=1\n\x01=2";

// A hand-edited file: good rules are read (blanks around them dropped), anything else is
// skipped without harm, and only the section "Programs" holds rules.
TEST(AppProfileRulesTest, ReadsTheGoodRulesOfAnyFile) {
    struct Case {
        const char* what;
        std::string text;
        Rules expected;
    };
    // In the third case the lowercase section header still opens the section. An empty name,
    // profiles 9 and 0, a line without '=', comments, a trailing 'x', a second '=', a bracketed
    // name and a '+' sign are all rejected. Spaces around name and value are trimmed, and the last
    // line counts without a newline. The final case shows that 256 characters is one too many for
    // a name.
    const Case cases[] = {
        {"empty", "", {}},
        {"plain", "[Programs]\nfirefox=2\nxterm=5\n", {{"firefox", 2}, {"xterm", 5}}},
        {"bad lines skipped",
         "[programs]\n=3\nsteam=9\nsteam=0\nnoequals\n  Blender = 4 \n;c=1\n#d=1\nxterm=2x\n"
         "a=b=1\n[x]=1\nfirefox=+2\nlast=3",
         {{"Blender", 4}, {"last", 3}}},
        {"other sections and lines before any section are no rules",
         "early=1\n[Other]\nfoo=1\n[Programs]\nbar=2\n[More]\nbaz=3\n",
         {{"bar", 2}}},
        {"the first of a program named twice",
         "[Programs]\nSteam=1\nsteam=4\nSTEAM=5\n",
         {{"Steam", 1}}},
        {"BOM and CRLF", "\xEF\xBB\xBF[Programs]\r\nmpv=3\r\n", {{"mpv", 3}}},
        {"binary junk", std::string(kJunk, sizeof kJunk - 1), {{"ok", 1}}},
        {"name over the limit", "[Programs]\n" + std::string(256, 'a') + "=1\n", {}},
    };
    for (const auto& c : cases) {
        const auto rules = AppProfileRules::parse(c.text);
        // Comparing whole vectors also fixes the order: rules come in file order, and the first
        // spelling of a name wins.
        EXPECT_EQ(rules.rules(), c.expected) << c.what;
        // The text comes back unchanged when nothing was changed (BOM aside).
        const std::string withoutBom =
            c.text.starts_with("\xEF\xBB\xBF") ? c.text.substr(3) : c.text;
        EXPECT_EQ(rules.text(), withoutBom) << c.what;
    }
}

TEST(AppProfileRulesTest, MatchesProgramsWithoutCase) {
    const auto rules = AppProfileRules::parse("[Programs]\nFirefox=2\nÄpp=3\n");
    EXPECT_EQ(rules.profileFor("firefox"), 2);
    EXPECT_EQ(rules.profileFor("FIREFOX"), 2);
    EXPECT_EQ(rules.profileFor("Äpp"), 3);
    // Matching is on whole names: a longer name with the same start, or an empty name, has no
    // profile.
    EXPECT_EQ(rules.profileFor("firefox-esr"), std::nullopt);
    EXPECT_EQ(rules.profileFor(""), std::nullopt);
}

// A change rewrites only its rule's line and keeps the rest of the file as it was.
TEST(AppProfileRulesTest, ChangesKeepTheRestOfTheFile) {
    struct Case {
        const char* what;
        std::string before;
        bool add; // else remove
        const char* program;
        int profile;
        std::string after;
    };
    // set() writes name=profile without spaces, in the caller's spelling, and keeps the CRLF of
    // the line it replaces. It adds a newline before a new section when the file lacks one, and
    // places a new rule after the section's last non-blank line. In the bad-lines case steam=9 is
    // not a rule, so set() adds a line instead of replacing it.
    const Case cases[] = {
        {"new file", "", true, "firefox", 2, "[Programs]\nfirefox=2\n"},
        {"no section yet", "; mine\n[Other]\nk=v", true, "mpv", 1,
         "; mine\n[Other]\nk=v\n[Programs]\nmpv=1\n"},
        {"changed in place, CRLF and comments kept",
         "; top\r\n[Programs]\r\nFirefox = 1\r\n"
         "; games\r\nsteam=4\r\n",
         true, "firefox", 3, "; top\r\n[Programs]\r\nfirefox=3\r\n; games\r\nsteam=4\r\n"},
        {"added after the section's last line", "[Programs]\nfirefox=2\n\n[Other]\nk=v\n", true,
         "steam", 4, "[Programs]\nfirefox=2\nsteam=4\n\n[Other]\nk=v\n"},
        {"later duplicates go", "[Programs]\nsteam=1\nbad line\nSTEAM=2\n", true, "Steam", 5,
         "[Programs]\nSteam=5\nbad line\n"},
        {"bad lines kept", "[Programs]\nsteam=9\n", true, "steam", 2,
         "[Programs]\nsteam=9\nsteam=2\n"},
        {"remove every spelling", "[Programs]\nsteam=1\nxterm=2\nSTEAM=2\n", false, "Steam", 0,
         "[Programs]\nxterm=2\n"},
        {"remove leaves other sections alone", "[Other]\nsteam=1\n[Programs]\nsteam=2\n", false,
         "steam", 0, "[Other]\nsteam=1\n[Programs]\n"},
    };
    for (const auto& c : cases) {
        auto rules = AppProfileRules::parse(c.before);
        if (c.add) {
            rules.set(c.program, c.profile);
            EXPECT_EQ(rules.profileFor(c.program), c.profile) << c.what;
        } else {
            // remove() returns true here because each case's text holds the program in the
            // Programs section.
            EXPECT_TRUE(rules.remove(c.program)) << c.what;
            EXPECT_EQ(rules.profileFor(c.program), std::nullopt) << c.what;
        }
        EXPECT_EQ(rules.text(), c.after) << c.what;
        // What was written reads back as the same rules.
        EXPECT_EQ(AppProfileRules::parse(rules.text()).rules(), rules.rules()) << c.what;
    }
    // Removing an absent program reports false and leaves the text byte for byte as it was.
    auto rules = AppProfileRules::parse("[Programs]\nfirefox=2\n");
    EXPECT_FALSE(rules.remove("steam"));
    EXPECT_EQ(rules.text(), "[Programs]\nfirefox=2\n");
}

TEST(AppProfileRulesTest, RefusesNamesTheFileCannotHold) {
    // Refused: empty, 256 characters, leading or trailing whitespace, a first '[', ';' or '#', any
    // '=', line breaks, DEL and NUL. The three-argument string keeps its NUL.
    for (const std::string& bad :
         {std::string(), std::string(256, 'a'), std::string(" lead"), std::string("trail\t"),
          std::string("[x"), std::string(";x"), std::string("#x"), std::string("a=b"),
          std::string("a\nb"), std::string("a\rb"), std::string("a\x7f"), std::string("a\0b", 3)}) {
        EXPECT_FALSE(appProgramNameProblem(bad).empty()) << bad;
    }
    // Accepted: dots, inner spaces, exactly 255 characters, non-ASCII letters, and brackets after
    // the first character.
    for (const std::string& good :
         {std::string("firefox"), std::string("org.gnome.Nautilus"), std::string("Minecraft 1.20"),
          std::string(255, 'a'), std::string("Çay"), std::string("x[]")}) {
        EXPECT_EQ(appProgramNameProblem(good), "") << good;
    }
}

} // namespace
} // namespace vel
