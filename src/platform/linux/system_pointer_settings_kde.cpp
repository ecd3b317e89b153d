#include "platform/linux/system_pointer_settings_kde.h"

#include "core/settings/data_file.h"
#include "platform/linux/desktop_pointer_scale.h"

#include <gio/gio.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <fcntl.h>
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
constexpr int kCallTimeoutMs = 2000;

constexpr std::string_view kWheelGroup = "[KDE]";
constexpr std::string_view kWheelKey = "WheelScrollLines";
// What KDE uses when kdeglobals does not say.
constexpr std::int32_t kKdeDefaultWheelLines = 3;
// KDE's change notification: SettingsChanged of the mouse settings, so running programs
// read the wheel lines again.
constexpr const char* kGlobalSettingsPath = "/KGlobalSettings";
constexpr const char* kGlobalSettingsInterface = "org.kde.KGlobalSettings";
constexpr gint32 kSettingsChanged = 3;
constexpr gint32 kMouseSettings = 0;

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
        const auto length = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return lines;
}

bool isGroupHeader(std::string_view line) {
    return trimmed(line).starts_with('[');
}

bool isWheelKey(std::string_view line) {
    const auto equals = line.find('=');
    return equals != std::string_view::npos && trimmed(line.substr(0, equals)) == kWheelKey;
}

// kdeglobals is read as a data file: a regular file within the data files' size limit, opened
// without blocking, so a huge file or a FIFO in its place never stalls the apply.
std::optional<std::string> readText(const std::filesystem::path& file) {
    if (file.empty()) {
        return std::nullopt;
    }
    auto contents = readDataFile(file);
    if (contents.status.state != DataFileState::Regular) {
        return std::nullopt;
    }
    return std::move(contents.bytes);
}

// Replaces file by text in one rename, keeping its mode; a link is followed to its file.
bool replaceFile(const std::filesystem::path& file, const std::string& text) {
    std::error_code error;
    std::filesystem::path target = std::filesystem::canonical(file, error);
    if (error) {
        target = file;
    }
    struct stat info {};
    const mode_t mode = ::stat(target.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0600;
    std::string temporary = target.string() + ".vel-XXXXXX";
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
        ok = wrote > 0;
        done += ok ? static_cast<std::size_t>(wrote) : 0;
    }
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (ok && ::rename(temporary.c_str(), target.c_str()) == 0) {
        return true;
    }
    ::unlink(temporary.c_str());
    return false;
}

} // namespace

struct KdePointerSettings::Bus {
    GDBusConnection* connection = nullptr;
    ~Bus() {
        if (connection != nullptr) {
            g_dbus_connection_flush_sync(connection, nullptr, nullptr);
            g_object_unref(connection);
        }
    }

    // The result of a call to KWin, or null when it failed.
    GVariant* call(const char* path, const char* method, GVariant* parameters,
                   const GVariantType* reply) const {
        GError* error = nullptr;
        GVariant* result = g_dbus_connection_call_sync(
            connection, kKwinService, path, kPropertiesInterface, method, parameters, reply,
            G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, nullptr, &error);
        if (error != nullptr) {
            g_error_free(error);
        }
        return result;
    }

    // The object paths of the devices whose pointer acceleration can be set: mice and other
    // pointers, not touchpads, which have settings of their own.
    std::vector<std::string> pointerDevices() const {
        std::vector<std::string> devices;
        GVariant* names = call(kDeviceManagerPath, "Get",
                               g_variant_new("(ss)", kDeviceManagerInterface, "devicesSysNames"),
                               G_VARIANT_TYPE("(v)"));
        if (names == nullptr) {
            return devices;
        }
        GVariant* boxed = nullptr;
        g_variant_get(names, "(v)", &boxed);
        if (g_variant_is_of_type(boxed, G_VARIANT_TYPE("as"))) {
            GVariantIter iter;
            g_variant_iter_init(&iter, boxed);
            const gchar* name = nullptr;
            while (g_variant_iter_next(&iter, "&s", &name)) {
                const std::string path = std::string(kDeviceManagerPath) + "/" + name;
                if (g_variant_is_object_path(path.c_str()) && isAcceleratedPointer(path)) {
                    devices.push_back(path);
                }
            }
        }
        g_variant_unref(boxed);
        g_variant_unref(names);
        return devices;
    }

    bool isAcceleratedPointer(const std::string& path) const {
        GVariant* all = call(path.c_str(), "GetAll", g_variant_new("(s)", kDeviceInterface),
                             G_VARIANT_TYPE("(a{sv})"));
        if (all == nullptr) {
            return false;
        }
        GVariant* properties = g_variant_get_child_value(all, 0);
        gboolean pointer = FALSE;
        gboolean touchpad = FALSE;
        gboolean supports = FALSE;
        g_variant_lookup(properties, "pointer", "b", &pointer);
        g_variant_lookup(properties, "touchpad", "b", &touchpad);
        g_variant_lookup(properties, "supportsPointerAcceleration", "b", &supports);
        g_variant_unref(properties);
        g_variant_unref(all);
        return pointer != FALSE && touchpad == FALSE && supports != FALSE;
    }
};

KdePointerSettings::KdePointerSettings(std::filesystem::path kdeglobals)
    : m_kdeglobals(std::move(kdeglobals)), m_bus(std::make_unique<Bus>()) {
    GError* error = nullptr;
    m_bus->connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (error != nullptr) {
        g_error_free(error);
    }
}

KdePointerSettings::~KdePointerSettings() = default;

std::optional<std::int32_t> KdePointerSettings::readPointerSpeed() {
    if (m_bus->connection == nullptr) {
        return std::nullopt;
    }
    for (const auto& path : m_bus->pointerDevices()) {
        GVariant* value = m_bus->call(
            path.c_str(), "Get", g_variant_new("(ss)", kDeviceInterface, "pointerAcceleration"),
            G_VARIANT_TYPE("(v)"));
        if (value == nullptr) {
            continue;
        }
        GVariant* boxed = nullptr;
        g_variant_get(value, "(v)", &boxed);
        std::optional<std::int32_t> speed;
        if (g_variant_is_of_type(boxed, G_VARIANT_TYPE_DOUBLE)) {
            speed = fromDesktopAcceleration(g_variant_get_double(boxed));
        }
        g_variant_unref(boxed);
        g_variant_unref(value);
        if (speed) {
            return speed;
        }
    }
    return std::nullopt;
}

void KdePointerSettings::writePointerSpeed(std::int32_t speed) {
    if (m_bus->connection == nullptr) {
        return;
    }
    const double acceleration = toDesktopAcceleration(speed);
    for (const auto& path : m_bus->pointerDevices()) {
        GVariant* done = m_bus->call(path.c_str(), "Set",
                                     g_variant_new("(ssv)", kDeviceInterface, "pointerAcceleration",
                                                   g_variant_new_double(acceleration)),
                                     nullptr);
        if (done != nullptr) {
            g_variant_unref(done);
        }
    }
}

std::optional<std::int32_t> KdePointerSettings::readWheelLines() {
    const auto text = readText(m_kdeglobals);
    if (!text) {
        return std::nullopt;
    }
    return wheelLinesOf(*text);
}

void KdePointerSettings::writeWheelLines(std::int32_t lines) {
    const auto text = readText(m_kdeglobals);
    if (!text || !replaceFile(m_kdeglobals, withWheelLines(*text, lines))) {
        return;
    }
    if (m_bus->connection != nullptr) {
        g_dbus_connection_emit_signal(
            m_bus->connection, nullptr, kGlobalSettingsPath, kGlobalSettingsInterface,
            "notifyChange", g_variant_new("(ii)", kSettingsChanged, kMouseSettings), nullptr);
        g_dbus_connection_flush_sync(m_bus->connection, nullptr, nullptr);
    }
}

std::filesystem::path KdePointerSettings::userKdeglobals() {
    // Read at start, before any worker thread.
    const char* config = std::getenv("XDG_CONFIG_HOME"); // NOLINT(concurrency-mt-unsafe)
    if (config != nullptr && *config == '/') {
        return std::filesystem::path(config) / "kdeglobals";
    }
    const char* home = std::getenv("HOME"); // NOLINT(concurrency-mt-unsafe)
    if (home != nullptr && *home == '/') {
        return std::filesystem::path(home) / ".config" / "kdeglobals";
    }
    return {};
}

std::int32_t KdePointerSettings::wheelLinesOf(std::string_view text) {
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
            lines = error == std::errc() && end == value.data() + value.size() && parsed > 0
                        ? parsed
                        : kKdeDefaultWheelLines;
        }
    }
    return lines;
}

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
            if (!line.ends_with('\n')) {
                out += '\n';
            }
            if (inGroup && headerEnd == std::string::npos) {
                headerEnd = out.size();
                header = line;
            }
            continue;
        }
        if (inGroup && isWheelKey(line)) {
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
        out.insert(headerEnd, entry(header));
        return out;
    }
    if (!out.empty() && !out.ends_with('\n')) {
        out += '\n';
    }
    if (!out.empty()) {
        out += '\n';
    }
    return out + std::string(kWheelGroup) + "\n" + entry({});
}

} // namespace vel
