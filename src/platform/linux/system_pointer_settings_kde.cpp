/*
 * Reads and writes the desktop pointer speed through KWin's input-device properties on the session
 * bus, and the wheel scroll lines through the [KDE] group of the user's kdeglobals file. Bus
 * connects at first use and wraps the Properties calls: it lists KWin's devices by sys name, keeps
 * the pointers whose acceleration can be set, and gets or sets pointerAcceleration on each of
 * them. A wheel write rewrites kdeglobals with withWheelLines, replaces it in one rename, then
 * sends notifyChange. Speeds convert to and from the acceleration through the shared desktop
 * scale.
 */
#include "platform/linux/system_pointer_settings_kde.h"

#include "core/settings/data_file.h"
#include "platform/linux/desktop_pointer_scale.h"

#include "platform/linux/bus_connection.h"
#include "platform/linux/dbus_library.h"

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fcntl.h>
#include <initializer_list>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace vel {

namespace {

constexpr const char* kKwinService = "org.kde.KWin";
constexpr const char* kDeviceManagerPath = "/org/kde/KWin/InputDevice";
constexpr const char* kDeviceManagerInterface = "org.kde.KWin.InputDeviceManager";
constexpr const char* kDeviceInterface = "org.kde.KWin.InputDevice";
constexpr const char* kPropertiesInterface = "org.freedesktop.DBus.Properties";
// Each call to KWin waits at most this long for its reply.
constexpr int kCallTimeoutMs = 2000;

constexpr std::string_view kWheelGroup = "[KDE]";
constexpr std::string_view kWheelKey = "WheelScrollLines";
// What KDE uses when kdeglobals does not say.
constexpr std::int32_t kKdeDefaultWheelLines = 3;
// KDE's change notification: SettingsChanged of the mouse settings, so running programs
// read the wheel lines again.
constexpr const char* kGlobalSettingsPath = "/KGlobalSettings";
constexpr const char* kGlobalSettingsInterface = "org.kde.KGlobalSettings";
constexpr dbus_int32_t kSettingsChanged = 3;
constexpr dbus_int32_t kMouseSettings = 0;

// Whitespace here is space, tab, CR and LF. An all-blank line gives an empty view.
std::string_view trimmed(std::string_view text) {
    const auto begin = text.find_first_not_of(" \t\r\n");
    if (begin == std::string_view::npos) {
        return {};
    }
    const auto end = text.find_last_not_of(" \t\r\n");
    return text.substr(begin, end - begin + 1);
}

// The lines of text, each with its line end.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        // A last line without a line end keeps its full length, so joining the pieces gives back
        // the text unchanged.
        const auto length = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return lines;
}

bool isGroupHeader(std::string_view line) {
    // Any line whose first non-blank character is '[' counts as a header. The group name itself is
    // compared by trimmed equality where this is used.
    return trimmed(line).starts_with('[');
}

bool isWheelKey(std::string_view line) {
    const auto equals = line.find('=');
    // The key is matched with the blanks around it trimmed, so "WheelScrollLines = 5" counts. A
    // line with no '=' never counts.
    return equals != std::string_view::npos && trimmed(line.substr(0, equals)) == kWheelKey;
}

// kdeglobals is read as a data file: a regular file within the data files' size limit, opened
// without blocking, so a huge file or a FIFO in its place never stalls the apply.
std::optional<std::string> readText(const std::filesystem::path& file) {
    // An empty path, which userKdeglobals gives when it finds no config directory, means no file:
    // the read fails and the write is skipped.
    if (file.empty()) {
        return std::nullopt;
    }
    auto contents = readDataFile(file);
    // Any state other than Regular gives no text, which also stops a write before anything is
    // written.
    if (contents.status.state != DataFileState::Regular) {
        return std::nullopt;
    }
    return std::move(contents.bytes);
}

// Replaces file by text in one rename, keeping its mode; a link is followed to its file.
bool replaceFile(const std::filesystem::path& file, const std::string& text) {
    std::error_code error;
    // The link is resolved so that the rename replaces the file it points to and the link stays in
    // place. When resolving fails, for example because the file is missing, the path is used as
    // given.
    std::filesystem::path target = std::filesystem::canonical(file, error);
    if (error) {
        target = file;
    }
    struct stat info {};
    // The permission bits of the current file are kept. A file that cannot be stat'ed gets 0600.
    const mode_t mode = ::stat(target.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0600;
    std::string temporary = target.string() + ".vel-XXXXXX";
    // The temporary sits beside the target, so the rename stays on one file system. mkostemp fills
    // the six X with a unique name.
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool ok = ::fchmod(fd, mode) == 0;
    std::size_t done = 0;
    while (ok && done < text.size()) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) {
            continue;
        }
        // A write of zero bytes ends the loop as a failure rather than spinning.
        ok = wrote > 0;
        done += ok ? static_cast<std::size_t>(wrote) : 0;
    }
    // fsync comes before the rename, so the new name never points at contents that were not yet
    // written. The result of close is checked as well, since close can report a late write error.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temporary.c_str(), target.c_str()) == 0) {
        return true;
    }
    ::unlink(temporary.c_str());
    return false;
}

} // namespace

using platform::BusConnection;
using platform::BusMessage;
using platform::DbusLibrary;

struct KdePointerSettings::Bus {
    // Opened at the first use: a session that never sets the pointer never connects.
    bool opened = false;
    std::unique_ptr<BusConnection> connection;

    BusConnection* open() {
        if (!opened) {
            // The flag is set even when the connection fails, so a missing session bus is tried
            // once and every later open() returns null.
            opened = true;
            std::string error;
            connection = BusConnection::open(BusConnection::Bus::Session, error);
        }
        return connection.get();
    }

    // A call to the properties of a KWin object; its arguments are the strings given, then
    // a double in a variant when value is given. KWin is not started for it.
    BusMessage call(const char* path, const char* method, std::initializer_list<const char*> names,
                    std::optional<double> value, const char* replySignature) const {
        // The caller must have had a non-null open() first, because call uses the connection
        // directly.
        const DbusLibrary& library = connection->library();
        BusMessage message =
            BusMessage::methodCall(library, kKwinService, path, kPropertiesInterface, method);
        if (!message) {
            return {};
        }
        library.dbus_message_set_auto_start(message.get(), FALSE);
        DBusMessageIter arguments;
        library.dbus_message_iter_init_append(message.get(), &arguments);
        for (const char* name : names) {
            // For a string argument, append_basic takes the address of the char pointer, hence
            // &name.
            library.dbus_message_iter_append_basic(&arguments, DBUS_TYPE_STRING, &name);
        }
        if (value) {
            DBusMessageIter variant;
            const double number = *value;
            // The value goes in as a variant of signature d, the form Properties.Set takes for a
            // new value.
            library.dbus_message_iter_open_container(&arguments, DBUS_TYPE_VARIANT,
                                                     DBUS_TYPE_DOUBLE_AS_STRING, &variant);
            library.dbus_message_iter_append_basic(&variant, DBUS_TYPE_DOUBLE, &number);
            library.dbus_message_iter_close_container(&arguments, &variant);
        }
        std::string error;
        BusMessage reply = connection->call(message, kCallTimeoutMs, error);
        // A reply whose signature differs from the one expected is treated as no reply. With
        // replySignature null, as for Set, any reply passes.
        if (reply && replySignature != nullptr &&
            library.dbus_message_has_signature(reply.get(), replySignature) == FALSE) {
            return {};
        }
        return reply;
    }

    // The value inside the variant a property Get answered, if it is of that type.
    template <typename Value>
    std::optional<Value> propertyValue(const BusMessage& reply, int type) const {
        // A null reply, from a failed or mismatched call, gives nullopt without touching the
        // iterators.
        if (!reply) {
            return std::nullopt;
        }
        const DbusLibrary& library = connection->library();
        DBusMessageIter arguments;
        DBusMessageIter variant;
        library.dbus_message_iter_init(reply.get(), &arguments);
        // The single argument of a checked "v" reply is the variant, and the value is read from
        // inside it.
        library.dbus_message_iter_recurse(&arguments, &variant);
        if (library.dbus_message_iter_get_arg_type(&variant) != type) {
            return std::nullopt;
        }
        Value value{};
        library.dbus_message_iter_get_basic(&variant, &value);
        return value;
    }

    // The object paths of the devices whose pointer acceleration can be set: mice and other
    // pointers, not touchpads, which have settings of their own.
    std::vector<std::string> pointerDevices() const {
        std::vector<std::string> devices;
        const BusMessage names =
            call(kDeviceManagerPath, "Get", {kDeviceManagerInterface, "devicesSysNames"}, {}, "v");
        if (!names) {
            return devices;
        }
        const DbusLibrary& library = connection->library();
        DBusMessageIter arguments;
        DBusMessageIter variant;
        DBusMessageIter element;
        library.dbus_message_iter_init(names.get(), &arguments);
        library.dbus_message_iter_recurse(&arguments, &variant);
        if (library.dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_ARRAY) {
            return devices;
        }
        library.dbus_message_iter_recurse(&variant, &element);
        // The loop stops at the first element that is not a string, which includes the end of the
        // array.
        while (library.dbus_message_iter_get_arg_type(&element) == DBUS_TYPE_STRING) {
            const char* name = nullptr;
            library.dbus_message_iter_get_basic(&element, &name);
            const std::string path = std::string(kDeviceManagerPath) + "/" + name;
            // A name that does not make a valid object path is skipped before it is used in a
            // call. Each device that is kept costs one more GetAll round trip.
            if (library.dbus_validate_path(path.c_str(), nullptr) != FALSE &&
                isAcceleratedPointer(path)) {
                devices.push_back(path);
            }
            library.dbus_message_iter_next(&element);
        }
        return devices;
    }

    bool isAcceleratedPointer(const std::string& path) const {
        // One GetAll reads all of the device's properties, instead of one Get per flag.
        const BusMessage all = call(path.c_str(), "GetAll", {kDeviceInterface}, {}, "a{sv}");
        if (!all) {
            return false;
        }
        const DbusLibrary& library = connection->library();
        bool pointer = false;
        bool touchpad = false;
        bool supports = false;
        DBusMessageIter arguments;
        DBusMessageIter entries;
        library.dbus_message_iter_init(all.get(), &arguments);
        library.dbus_message_iter_recurse(&arguments, &entries);
        while (library.dbus_message_iter_get_arg_type(&entries) == DBUS_TYPE_DICT_ENTRY) {
            DBusMessageIter entry;
            DBusMessageIter variant;
            const char* key = nullptr;
            library.dbus_message_iter_recurse(&entries, &entry);
            // Each dict entry holds a key string followed by its variant value.
            library.dbus_message_iter_get_basic(&entry, &key);
            library.dbus_message_iter_next(&entry);
            library.dbus_message_iter_recurse(&entry, &variant);
            // A property of another type than boolean counts as false.
            dbus_bool_t flag = FALSE;
            if (library.dbus_message_iter_get_arg_type(&variant) == DBUS_TYPE_BOOLEAN) {
                library.dbus_message_iter_get_basic(&variant, &flag);
            }
            const std::string_view name = key;
            if (name == "pointer") {
                pointer = flag != FALSE;
            } else if (name == "touchpad") {
                touchpad = flag != FALSE;
            } else if (name == "supportsPointerAcceleration") {
                supports = flag != FALSE;
            }
            library.dbus_message_iter_next(&entries);
        }
        // A property that never appears stays false. So a device must report pointer and
        // supportsPointerAcceleration as true, and must not report touchpad as true.
        return pointer && !touchpad && supports;
    }
};

KdePointerSettings::KdePointerSettings(std::filesystem::path kdeglobals)
    : m_kdeglobals(std::move(kdeglobals)), m_bus(std::make_unique<Bus>()) {}

KdePointerSettings::~KdePointerSettings() = default;

std::optional<std::int32_t> KdePointerSettings::readPointerSpeed() {
    if (m_bus->open() == nullptr) {
        return std::nullopt;
    }
    // The first device that answers with a double gives the speed, and the rest are not asked. No
    // device, or none that answers, gives nullopt.
    for (const auto& path : m_bus->pointerDevices()) {
        const BusMessage value =
            m_bus->call(path.c_str(), "Get", {kDeviceInterface, "pointerAcceleration"}, {}, "v");
        if (const auto acceleration = m_bus->propertyValue<double>(value, DBUS_TYPE_DOUBLE)) {
            return fromDesktopAcceleration(*acceleration);
        }
    }
    return std::nullopt;
}

void KdePointerSettings::writePointerSpeed(std::int32_t speed) {
    if (m_bus->open() == nullptr) {
        return;
    }
    // Every accelerated pointer gets the same value. Replies are not checked, so a device that
    // refuses is passed over silently.
    const double acceleration = toDesktopAcceleration(speed);
    for (const auto& path : m_bus->pointerDevices()) {
        m_bus->call(path.c_str(), "Set", {kDeviceInterface, "pointerAcceleration"}, acceleration,
                    nullptr);
    }
}

std::optional<std::int32_t> KdePointerSettings::readWheelLines() {
    // Gives the [KDE] value of kdeglobals, or KDE's default when the key is absent. Only a file
    // that cannot be read gives nullopt.
    const auto text = readText(m_kdeglobals);
    if (!text) {
        return std::nullopt;
    }
    return wheelLinesOf(*text);
}

void KdePointerSettings::writeWheelLines(std::int32_t lines) {
    const auto text = readText(m_kdeglobals);
    // The file is read again and rewritten with only the wheel entry changed. When it cannot be
    // read as a regular file, nothing is written and no signal goes out.
    if (!text || !replaceFile(m_kdeglobals, withWheelLines(*text, lines))) {
        return;
    }
    // The notification goes out only after the file was replaced, and only where a session bus
    // exists. The change to the file holds either way.
    if (const BusConnection* bus = m_bus->open()) {
        const DbusLibrary& library = bus->library();
        const BusMessage changed(library, library.dbus_message_new_signal(kGlobalSettingsPath,
                                                                          kGlobalSettingsInterface,
                                                                          "notifyChange"));
        if (changed) {
            library.dbus_message_append_args(changed.get(), DBUS_TYPE_INT32, &kSettingsChanged,
                                             DBUS_TYPE_INT32, &kMouseSettings, DBUS_TYPE_INVALID);
            // A signal expects no reply, so it is sent rather than called.
            bus->sendNow(changed);
        }
    }
}

std::filesystem::path KdePointerSettings::userKdeglobals() {
    // Read at start, before any worker thread.
    const char* config = std::getenv("XDG_CONFIG_HOME"); // NOLINT(concurrency-mt-unsafe)
    // Only absolute paths count. A relative, empty or unset XDG_CONFIG_HOME falls back to HOME.
    if (config != nullptr && *config == '/') {
        return std::filesystem::path(config) / "kdeglobals";
    }
    const char* home = std::getenv("HOME"); // NOLINT(concurrency-mt-unsafe)
    if (home != nullptr && *home == '/') {
        return std::filesystem::path(home) / ".config" / "kdeglobals";
    }
    // When neither is an absolute path, the result is empty, which the readers and writers take as
    // no file.
    return {};
}

std::int32_t KdePointerSettings::wheelLinesOf(std::string_view text) {
    // The last WheelScrollLines line in any [KDE] group wins. A bad value resets the result to the
    // default instead of keeping an earlier good one.
    std::int32_t lines = kKdeDefaultWheelLines;
    bool inGroup = false;
    for (const auto line : splitLines(text)) {
        if (isGroupHeader(line)) {
            inGroup = trimmed(line) == kWheelGroup;
        } else if (inGroup && isWheelKey(line)) {
            const auto value = trimmed(line.substr(line.find('=') + 1));
            std::int32_t parsed = 0;
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), parsed);
            // from_chars must consume the whole trimmed value: "5" gives 5, while "5x", "0" or
            // "-2" give the default 3.
            lines = error == std::errc() && end == value.data() + value.size() && parsed > 0
                        ? parsed
                        : kKdeDefaultWheelLines;
        }
    }
    return lines;
}

// Every WheelScrollLines line in a [KDE] group is rewritten. If there is none, the entry goes
// right after the first [KDE] header. If there is no such header, a new group is appended.
std::string KdePointerSettings::withWheelLines(std::string_view text, std::int32_t lines) {
    // The entry ends its line as the line it replaces or follows does.
    const auto entry = [lines](std::string_view besides) {
        return std::string(kWheelKey) + "=" + std::to_string(lines) +
               (besides.ends_with("\r\n") ? "\r\n" : "\n");
    };
    std::string out;
    bool inGroup = false;
    bool replaced = false;
    std::size_t headerEnd = std::string::npos; // where the first [KDE] header line ends in out
    std::string_view header;
    for (const auto line : splitLines(text)) {
        if (isGroupHeader(line)) {
            inGroup = trimmed(line) == kWheelGroup;
            out += line;
            // A header on the last line without a line end gets one, so an entry inserted after it
            // starts on a line of its own.
            if (!line.ends_with('\n')) {
                out += '\n';
            }
            if (inGroup && headerEnd == std::string::npos) {
                // headerEnd marks the place in out just past the first [KDE] header, where the
                // entry is inserted if no key line turns up.
                headerEnd = out.size();
                header = line;
            }
            continue;
        }
        if (inGroup && isWheelKey(line)) {
            // The replacement takes the old line's CRLF or LF ending. Duplicate keys in the group
            // are each replaced.
            out += entry(line);
            replaced = true;
            continue;
        }
        out += line;
    }
    if (replaced) {
        return out;
    }
    if (headerEnd != std::string::npos) {
        // The inserted entry ends as the header does: a header ending in CRLF gives
        // "WheelScrollLines=n\r\n".
        out.insert(headerEnd, entry(header));
        return out;
    }
    // The last line gets a line end, and a blank line separates the new group from the text before
    // it. An empty file gets the group alone. For example, "a=1" with 5 lines becomes
    // "a=1\n\n[KDE]\nWheelScrollLines=5\n".
    if (!out.empty() && !out.ends_with('\n')) {
        out += '\n';
    }
    if (!out.empty()) {
        out += '\n';
    }
    return out + std::string(kWheelGroup) + "\n" + entry({});
}

} // namespace vel
