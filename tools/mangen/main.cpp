// vel-tamsel-mangen OUTDIR VERSION: writes OUTDIR/vel-tamsel.1 and OUTDIR/vel-tamsel-ctl.1 from
// the tables the programs' --help prints, so a manual page never describes another option set
// than the program has.
#include "ctl/ctl_command.h"
#include "help/program_help.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>

namespace {

using vel::help::Entry;
using vel::help::ExitCode;
using vel::help::Option;

// Text as roff reads it literally: backslashes and hyphens escaped (a plain "-" may be set as a
// hyphen, which breaks copying an option from the page), and a leading "." or "'" kept from
// being read as a request.
std::string roff(std::string_view text) {
    // Only the first character is checked, since roff reads "." or "'" as a request only at a line
    // start; "\&" is a zero-width escape placed before it, e.g. ".config" becomes "\&.config".
    std::string out;
    if (!text.empty() && (text.front() == '.' || text.front() == '\'')) {
        out += "\\&";
    }
    for (const char c : text) {
        // "\e" prints a literal backslash, e.g. "a-b\c" becomes "a\-b\ec".
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            out += "\\-";
        } else {
            out += c;
        }
    }
    return out;
}

// \fB switches to bold and \fR back to roman around the escaped text; the result is passed on as a
// finished tag and is not escaped again.
std::string bold(std::string_view text) {
    return "\\fB" + roff(text) + "\\fR";
}

std::string italic(std::string_view text) {
    return "\\fI" + roff(text) + "\\fR";
}

// Collects one manual page as roff text in m_text; the constructor writes the header and the NAME
// section, callers then add sections in page order and call write once.
class Page {
public:
    Page(const std::string& name, std::string_view summary, std::string_view version) {
        std::string upper;
        for (const char c : name) {
            // Uppercases ASCII letters only, for the .TH title, e.g. "vel-tamsel-ctl" becomes
            // "VEL-TAMSEL-CTL"; other bytes pass through unchanged.
            upper += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        }
        // The empty third field leaves the page's date blank.
        m_text += ".TH " + roff(upper) + " 1 \"\" \"vel\\-tamsel " + roff(version) +
                  "\" \"User Commands\"\n";
        // Options and file names read better unbroken than hyphenated and stretched.
        m_text += ".nh\n.ad l\n";
        section("NAME");
        m_text += roff(name) + " \\- " + roff(summary) + "\n";
    }

    // Section titles are not escaped; callers pass fixed uppercase literals.
    void section(const char* title) { m_text += std::string(".SH \"") + title + "\"\n"; }
    void paragraph(std::string_view text) { m_text += ".PP\n" + roff(text) + "\n"; }
    // The tag is written as given, already formatted by bold or italic, while the body text is
    // escaped here.
    void item(const std::string& tag, std::string_view text) {
        m_text += ".TP\n" + tag + "\n" + roff(text) + "\n";
    }
    // No escaping at all; callers escape whatever they pass.
    void raw(const std::string& line) { m_text += line + "\n"; }

    void options(std::span<const Option> options) {
        section("OPTIONS");
        for (const auto& option : options) {
            std::string tag = bold(std::string("--") + option.name);
            // Empty C strings in the tables mean no value and no short form; e.g. name size, value
            // N and short name s give the tag "--size N, -s".
            if (*option.value != '\0') {
                tag += " " + italic(option.value);
            }
            if (*option.shortName != '\0') {
                tag += ", " + bold(std::string("-") + option.shortName);
            }
            // Summary and details are joined into one paragraph with a single space.
            std::string text = option.summary;
            if (*option.details != '\0') {
                text += ' ';
                text += option.details;
            }
            item(tag, text);
        }
    }

    void exitCodes(std::span<const ExitCode> codes) {
        section("EXIT STATUS");
        for (const auto& exit : codes) {
            item(bold(std::to_string(exit.code)), exit.meaning);
        }
    }

    // files selects italic terms, used for the FILES paths; ENVIRONMENT names are set bold.
    void entries(const char* title, std::span<const Entry> entries, bool files) {
        section(title);
        for (const auto& entry : entries) {
            item(files ? italic(entry.term) : bold(entry.term), entry.text);
        }
    }

    void seeAlso(const char* other) {
        section("SEE ALSO");
        // .BR alternates bold and roman, so the name is bold and "(1)," follows in roman.
        raw(".BR " + roff(other) + " (1),");
        raw(".BR udev (7)");
    }

    bool write(const std::filesystem::path& file) const {
        // Binary and truncate, so the text is written byte for byte over any older page.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out << m_text;
        out.close();
        // Checked after close, so a failure while flushing on close is reported too.
        if (!out) {
            std::fprintf(stderr, "vel-tamsel-mangen: cannot write %s\n", file.c_str());
            return false;
        }
        return true;
    }

private:
    std::string m_text;
};

bool writeWindowPage(const std::filesystem::path& folder, std::string_view version) {
    Page page("vel-tamsel", vel::help::kWindowSummary, version);
    page.section("SYNOPSIS");
    page.raw(bold("vel-tamsel") + " " + roff(vel::help::kWindowSynopsis));
    page.section("DESCRIPTION");
    page.paragraph(vel::help::kWindowManDescription);
    page.options(vel::help::kWindowOptions);
    page.exitCodes(vel::help::kWindowExitCodes);
    page.entries("ENVIRONMENT", vel::help::kEnvironment, false);
    page.entries("FILES", vel::help::kFiles, true);
    page.seeAlso("vel-tamsel-ctl");
    return page.write(folder / "vel-tamsel.1");
}

bool writeCtlPage(const std::filesystem::path& folder, std::string_view version) {
    Page page("vel-tamsel-ctl", vel::help::kCtlSummary, version);
    page.section("SYNOPSIS");
    page.raw(bold("vel-tamsel-ctl") + " " + roff(vel::help::kCtlSynopsis));
    page.section("DESCRIPTION");
    page.paragraph(vel::help::kCtlManDescription);
    page.options(vel::help::kCtlOptions);
    page.section("COMMANDS");
    for (const auto& command : vel::ctlCommands()) {
        std::string tag = bold(command.name);
        // An empty usage leaves only the bold command name as the tag.
        if (*command.usage != '\0') {
            tag += " " + italic(command.usage);
        }
        page.item(tag, command.summary);
    }
    page.paragraph(vel::help::kCtlShowKeys);
    page.exitCodes(vel::help::kCtlExitCodes);
    page.entries("ENVIRONMENT", vel::help::kEnvironment, false);
    page.entries("FILES", vel::help::kFiles, true);
    page.seeAlso("vel-tamsel");
    return page.write(folder / "vel-tamsel-ctl.1");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: vel-tamsel-mangen OUTDIR VERSION\n", stderr);
        // 64 is the sysexits value for a bad command line.
        return 64;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    // The error_code overload reports a failure with its reason instead of throwing; a folder that
    // already exists is not an error.
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "vel-tamsel-mangen: cannot make %s: %s\n", argv[1],
                     error.message().c_str());
        return 1;
    }
    // && stops at the first failed page, so the ctl page is not written when the window page
    // fails.
    const bool written = writeWindowPage(folder, argv[2]) && writeCtlPage(folder, argv[2]);
    return written ? 0 : 1;
}
