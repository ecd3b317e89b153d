/*
 * Manages the per-user autostart desktop entry. The constructor fixes the file path under a config
 * home; enable writes the entry through a temporary file that is then renamed over it; disable
 * removes the file; enabled checks that a regular file is there. entryText builds the text,
 * quoting the program path for Exec through execArgument, and userConfigHome and windowProgram
 * supply the two inputs callers pass in. An empty config home gives an empty path, which enable
 * reports as an error and disable treats as nothing to do.
 */
#include "platform/linux/autostart_entry.h"

#include "platform/linux/errno_text.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace vel::platform {

namespace {

// The bare name used when no window program lies beside the running one, so that PATH finds it.
constexpr const char* kWindowProgram = "vel-tamsel";
// Readable by all, writable by the owner; it is set with fchmod because mkostemp creates the file
// as 0600.
constexpr mode_t kEntryMode = 0644;

// Only letters, digits and / . _ - + pass unquoted; an empty text is never plain, so it is written
// as "".
bool plainArgument(std::string_view text) {
    for (const char c : text) {
        const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '/' || c == '.' || c == '_' || c == '-' ||
                          c == '+';
        if (!safe) {
            return false;
        }
    }
    return !text.empty();
}

// An Exec argument as the desktop entry format wants it: quoted, with the characters that
// are special inside quotes escaped, then the value's own escape of the backslash; a percent
// sign would be a field code.
std::string execArgument(std::string_view text) {
    if (plainArgument(text)) {
        return std::string(text);
    }
    std::string quoted = "\"";
    for (const char c : text) {
        // Inside the quotes ", ` and $ get one backslash, while a backslash becomes four (the Exec
        // rule doubles it, then the value escape doubles it again), e.g. a\b is written as
        // "a\\\\b".
        if (c == '"' || c == '`' || c == '$') {
            quoted += "\\";
            quoted += c;
        } else if (c == '\\') {
            quoted += "\\\\\\\\";
        } else if (c == '%') {
            quoted += "%%";
        } else if (c == '\n' || c == '\r') {
            quoted += ' ';
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

} // namespace

// The path is configHome/autostart/vel-tamsel.desktop, or empty when configHome is empty.
AutostartEntry::AutostartEntry(std::filesystem::path configHome)
    : m_file(configHome.empty() ? std::filesystem::path()
                                : std::move(configHome) / "autostart" / kFileName) {}

// The error_code overload makes a failing stat count as not enabled instead of throwing.
bool AutostartEntry::enabled() const {
    std::error_code error;
    return !m_file.empty() && std::filesystem::is_regular_file(m_file, error);
}

std::string AutostartEntry::entryText(const std::filesystem::path& program) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=VEL_Tamsel\n"
           "Name[tr]=VEL_Tamsel\n"
           "GenericName=Mouse Settings\n"
           "GenericName[tr]=Fare Ayarları\n"
           "Comment=Buttons, DPI, lighting and macros of the gaming mouse\n"
           "Comment[tr]=Oyun faresinin düğmeleri, DPI, ışıkları ve makroları\n"
           "Exec=" +
           execArgument(program.string()) +
           " --hidden\n"
           "Icon=vel-tamsel\n"
           "Terminal=false\n"
           "Categories=Settings;HardwareSettings;\n"
           "X-GNOME-Autostart-enabled=true\n";
}

bool AutostartEntry::enable(const std::filesystem::path& program, std::string& error) const {
    if (m_file.empty()) {
        error = "neither XDG_CONFIG_HOME nor HOME is set";
        return false;
    }
    std::error_code fsError;
    // This also succeeds when the folder already exists.
    std::filesystem::create_directories(m_file.parent_path(), fsError);
    if (fsError) {
        error = m_file.parent_path().string() + ": " + fsError.message();
        return false;
    }
    // A new file then a rename: a login never finds half an entry.
    std::string temporary = (m_file.parent_path() / ".vel-tamsel.desktop.XXXXXX").string();
    // mkostemp writes the generated name into temporary in place, which is why the string's own
    // buffer is passed; O_CLOEXEC keeps the descriptor from child programs.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        error = m_file.parent_path().string() + ": " + errnoText(errno);
        return false;
    }
    const std::string text = entryText(program);
    std::size_t done = 0;
    // The steps are chained through ok; a write that returns 0 counts as a failure, so the loop
    // cannot spin without progress.
    bool ok = ::fchmod(fd, kEntryMode) == 0;
    while (ok && done < text.size()) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        ok = wrote > 0;
        done += ok ? static_cast<std::size_t>(wrote) : 0;
    }
    // fsync runs before the rename so the renamed entry already has its content on disk.
    ok = ok && ::fsync(fd) == 0;
    // errno is saved before close can overwrite it, so the message names the step that failed
    // first.
    const int savedErrno = errno;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temporary.c_str(), m_file.c_str()) == 0) {
        return true;
    }
    // On any failure the temporary file is removed, and any entry already in place stays as it
    // was.
    error = m_file.string() + ": " + errnoText(ok ? errno : savedErrno);
    ::unlink(temporary.c_str());
    return false;
}

bool AutostartEntry::disable(std::string& error) const {
    if (m_file.empty()) {
        return true;
    }
    std::error_code fsError;
    // remove with an error_code reports no error when the file is missing, which is why disabling
    // an absent entry succeeds.
    std::filesystem::remove(m_file, fsError);
    if (fsError) {
        error = m_file.string() + ": " + fsError.message();
        return false;
    }
    return true;
}

std::filesystem::path AutostartEntry::userConfigHome() {
    // Read at start, before any worker thread.
    const char* config = std::getenv("XDG_CONFIG_HOME"); // NOLINT(concurrency-mt-unsafe)
    // Only an absolute XDG_CONFIG_HOME counts; a relative one falls through to HOME, which must
    // also be absolute.
    if (config != nullptr && *config == '/') {
        return config;
    }
    const char* home = std::getenv("HOME"); // NOLINT(concurrency-mt-unsafe)
    if (home != nullptr && *home == '/') {
        return std::filesystem::path(home) / ".config";
    }
    return {};
}

std::filesystem::path AutostartEntry::windowProgram() {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const auto beside = self.parent_path() / kWindowProgram;
        // The file beside the running program must be executable; otherwise the bare name is
        // returned.
        if (::access(beside.c_str(), X_OK) == 0) {
            return beside;
        }
    }
    return kWindowProgram;
}

} // namespace vel::platform
