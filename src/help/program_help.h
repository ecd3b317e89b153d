// What the two programs tell their users about how to call them: the options, exit codes,
// files and environment of vel-tamsel and vel-tamsel-ctl. --help prints from these tables and
// the build writes both manual pages from them (tools/mangen), so the two cannot disagree.
// The commands of vel-tamsel-ctl are the rows of ctlCommands() (src/ctl/ctl_commands.cpp).
//
// Texts are plain: no formatting, no line breaks; the printers wrap them.
#pragma once

#include <array>

namespace vel::help {

// One row feeds both --help and the manual page; every field is a non-null string, and "" stands
// for none, since printHelp tests only the first character.
struct Option {
    const char* name;      // the long name, without the leading "--"
    const char* shortName; // the one-letter alias without "-", or "" for none
    // Printed after the name, e.g. "DIR" gives "--data-dir DIR".
    const char* value;     // the value's placeholder, or "" for a switch
    const char* summary;   // for --help
    // Empty in most rows; only the manual page shows it.
    const char* details;   // added to the summary in the manual page, or ""
};

// printHelp joins the rows in table order into one "Exit status:" sentence.
struct ExitCode {
    int code;
    const char* meaning;
};

// A term and its text, one row each of the FILES and ENVIRONMENT tables.
struct Entry {
    const char* term;
    const char* text;
};

// Used as the details of the window's data-dir option; the ctl's data-dir row states the same rule
// in its own summary, so a change to the rule means editing both texts.
inline constexpr const char* kDataDirDetails =
    "Without it the data folder is the program's own folder when a config.ini lies there "
    "(portable mode, as in the build tree), otherwise $XDG_DATA_HOME/vel-tamsel, filled on "
    "first use with a copy of the factory data; files already there are never replaced.";

// ---- vel-tamsel, the window

inline constexpr const char* kWindowSummary = "tray-resident configuration and macro driver for "
                                              "the gaming mouse";
// A one-line description of the window program, kept apart from the longer manual-page description
// below.
inline constexpr const char* kWindowDescription =
    "Configuration and macro driver for the gaming mouse, in the tray.";
// Lists the same options as kWindowOptions apart from help and version; it is written by hand, so
// a new option must be added here too.
inline constexpr const char* kWindowSynopsis =
    "[--simulate] [--hidden] [--trace FILE|-] [--data-dir DIR] [--screenshots DIR]";
// Plain text with no line breaks; the manual page printer wraps it.
inline constexpr const char* kWindowManDescription =
    "vel-tamsel shows one skinned window with four pages (buttons, advanced, macros, lighting) "
    "for the five profiles of the mouse, keeps them in config.ini in the data folder and sends "
    "the current profile to the mouse as HID feature reports. It records, edits and plays "
    "keyboard macros when the mouse reports a button press. Its close control hides the window "
    "to the tray; the tray menu offers Show Window and Exit Driver. One window runs per user "
    "session: a second start shows the running one and ends. SIGTERM, SIGINT, SIGHUP and "
    "SIGQUIT end it as Exit Driver does.";

// Rows are shown in table order; here version has the short alias v, while the ctl's version row
// has none.
inline constexpr std::array kWindowOptions{
    Option{"simulate", "", "", "Run against the simulated mouse.",
           "A panel beside the window shows the decoded device state, with a press button for "
           "each of the mouse's buttons and an Unplug button."},
    Option{"hidden", "", "", "Start in the tray without showing the window (as at login).", ""},
    Option{"screenshots", "", "DIR", "Save the four pages as PNG pictures in DIR, then end.", ""},
    Option{"trace", "", "FILE",
           "Write every report and system change to FILE (- for standard output).", ""},
    Option{"data-dir", "", "DIR", "Keep config.ini, the skins and the macros in DIR.",
           kDataDirDetails},
    Option{"help", "h", "", "Show this help and end.", ""},
    Option{"version", "v", "", "Show the version and end.", ""},
};

// Only 0 and 1: every failure of the window, whatever its cause, ends with 1.
inline constexpr std::array kWindowExitCodes{
    ExitCode{0, "the program ended normally (Exit Driver, a signal, the mouse unplugged or not "
                "found), or it showed the window that already runs"},
    ExitCode{1, "the data folder, its config.ini or a skin picture cannot be used, the trace "
                "file or a screenshot cannot be written, or the macro engine already runs in "
                "this session"},
};

// ---- vel-tamsel-ctl, the command line

inline constexpr const char* kCtlSummary = "command-line companion of the vel-tamsel mouse driver";
// printHelp prints this after "usage: vel-tamsel-ctl ".
inline constexpr const char* kCtlSynopsis = "[OPTIONS] COMMAND [ARGS]";
// The manual page's description; the shorter kCtlSummary is kept separately.
inline constexpr const char* kCtlManDescription =
    "vel-tamsel-ctl finds the data folder the window would use, loads the same settings and "
    "runs one command on them: show and change the profiles, apply them to the mouse, list, "
    "export and import macros, or run the macro engine without a window.";

// These rows are only for display: takeOption in main parses the same names (data-dir, simulate,
// trace, help or h, version) by hand, so a row and the parser must be changed together.
inline constexpr std::array kCtlOptions{
    Option{"data-dir", "", "DIR",
           "use DIR as the data folder (config.ini, skins, macros); default: the program's "
           "folder when config.ini lies there, else $XDG_DATA_HOME/vel-tamsel "
           "(~/.local/share/vel-tamsel), filled from the installed factory data on first use",
           ""},
    Option{"simulate", "", "", "use the simulated mouse instead of a real one", ""},
    Option{"trace", "", "FILE|-", "write one line per report and host action to FILE or stdout",
           ""},
    Option{"help", "h", "", "show this help", ""},
    Option{"version", "", "", "show the version", ""},
};

// Follows the table of commands in --help.
inline constexpr const char* kCtlShowKeys =
    "show prints one key=value line each, in this order: profile, language, title, buttons, "
    "then per button i (from 0) button.i.map, button.i.code, button.i.name, then dpi.level, "
    "per DPI level j (0-3) dpi.j.step, dpi.j.dpi, dpi.j.enabled, then lighting, pointer_speed, "
    "wheel_speed, fire_time, report_rate, wheel_status, macro_stop_mode.";

// Kept in ascending order, because printHelp lists them in table order.
inline constexpr std::array kCtlExitCodes{
    ExitCode{0, "success"},
    ExitCode{1, "failure"},
    ExitCode{2, "no mouse found"},
    ExitCode{64, "usage error"},
};

// ---- both manual pages

inline constexpr std::array kFiles{
    Entry{"$XDG_DATA_HOME/vel-tamsel/",
          "The per-user data folder (~/.local/share/vel-tamsel by default): config.ini with the "
          "five profiles, the language and the product's values, the skins under skins/ and the "
          "macro files."},
    Entry{"/usr/share/vel-tamsel/",
          "The factory data the per-user folder is filled from; a program installed under "
          "another prefix reads share/vel-tamsel under that prefix. Never written."},
    Entry{"$XDG_CONFIG_HOME/autostart/vel-tamsel.desktop",
          "Starts the window hidden in the tray at login; written by Start at login and "
          "vel-tamsel-ctl autostart on."},
    Entry{"/usr/lib/udev/rules.d/70-vel-tamsel.rules",
          "Gives the user at the seat access to the mouse's hidraw nodes."},
    Entry{"/usr/lib/systemd/user/vel-tamsel.service",
          "Runs vel-tamsel-ctl run as a systemd user service."},
};

// Of these, main reads XDG_DATA_HOME and HOME, the autostart entry reads XDG_CONFIG_HOME and HOME,
// and the bus connection reads XDG_RUNTIME_DIR.
inline constexpr std::array kEnvironment{
    Entry{"XDG_DATA_HOME", "Where the per-user data folder lies (default ~/.local/share)."},
    Entry{"HOME", "Used when XDG_DATA_HOME or XDG_CONFIG_HOME is unset."},
    Entry{"XDG_CONFIG_HOME", "Where the autostart entry lies (default ~/.config)."},
    Entry{"XDG_RUNTIME_DIR", "Holds the lock that lets one macro engine run per session."},
    Entry{"XDG_CURRENT_DESKTOP",
          "Chooses how the pointer speed and the wheel lines reach the desktop (KDE, GNOME)."},
    Entry{"DISPLAY", "The X server that plays the pointer moves of macros."},
};

} // namespace vel::help
