#include "platform/linux/kwin_focus_script.h"

#include <gio/gio.h>

#include <cstdlib>
#include <string_view>

namespace vel::platform {

namespace {

constexpr int kCallTimeoutMs = 5000;

// One call to KWin's scripting object; the reply, or null with the reason in error.
GVariant* callScripting(GDBusConnection* connection, const char* method, GVariant* parameters,
                        const GVariantType* replyType, std::string& error) {
    GError* failure = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        connection, "org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", method, parameters,
        replyType, G_DBUS_CALL_FLAGS_NO_AUTO_START, kCallTimeoutMs, nullptr, &failure);
    if (reply == nullptr) {
        error = std::string("KWin's scripting interface: ") + failure->message;
        g_error_free(failure);
    }
    return reply;
}

} // namespace

std::filesystem::path kwinFocusScriptFor(const std::filesystem::path& factoryFolder) {
    return factoryFolder.parent_path() / "kwin" / "scripts" / kKWinFocusScriptName / "contents" /
           "code" / "main.js";
}

bool plasmaDesktop() {
    const char* desktops = std::getenv("XDG_CURRENT_DESKTOP");
    if (desktops == nullptr) {
        return false;
    }
    // A colon-separated list, e.g. "KDE" or "ubuntu:KDE".
    std::string_view rest(desktops);
    while (!rest.empty()) {
        const auto colon = rest.find(':');
        if (rest.substr(0, colon) == "KDE") {
            return true;
        }
        rest.remove_prefix(colon == std::string_view::npos ? rest.size() : colon + 1);
    }
    return false;
}

std::string loadKWinFocusScript(const std::filesystem::path& script) {
    std::error_code missing;
    if (!std::filesystem::is_regular_file(script, missing)) {
        return "the KWin script " + script.string() + " is not installed";
    }
    GError* failure = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &failure);
    GDBusConnection* connection = nullptr;
    if (address != nullptr) {
        connection = g_dbus_connection_new_for_address_sync(
            address,
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &failure);
        g_free(address);
    }
    if (connection == nullptr) {
        std::string error = std::string("no session bus: ") + failure->message;
        g_error_free(failure);
        return error;
    }
    std::string error;
    GVariant* loaded =
        callScripting(connection, "isScriptLoaded", g_variant_new("(s)", kKWinFocusScriptName),
                      G_VARIANT_TYPE("(b)"), error);
    gboolean already = FALSE;
    if (loaded != nullptr) {
        g_variant_get(loaded, "(b)", &already);
        g_variant_unref(loaded);
    }
    if (loaded != nullptr && already == FALSE) {
        GVariant* id = callScripting(connection, "loadScript",
                                     g_variant_new("(ss)", script.c_str(), kKWinFocusScriptName),
                                     G_VARIANT_TYPE("(i)"), error);
        gint32 number = -1;
        if (id != nullptr) {
            g_variant_get(id, "(i)", &number);
            g_variant_unref(id);
            if (number < 0) {
                error = "KWin did not load the script " + script.string();
            }
        }
        if (error.empty()) {
            // Runs the scripts loaded and not yet running.
            if (GVariant* started = callScripting(connection, "start", nullptr, nullptr, error)) {
                g_variant_unref(started);
            }
        }
    }
    g_dbus_connection_close_sync(connection, nullptr, nullptr);
    g_object_unref(connection);
    return error;
}

} // namespace vel::platform
