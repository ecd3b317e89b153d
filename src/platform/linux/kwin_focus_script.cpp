/*
 * Loads the installed KWin focus script into the running KWin over the session bus. callScripting
 * sends one method call with string arguments to KWin's scripting object and checks the reply's
 * signature. firstValue reads that reply's single value. loadKWinFocusScript calls isScriptLoaded,
 * then loadScript and start only when the script is not loaded, and stops at the first error.
 * kwinFocusScriptFor and plasmaDesktop locate the script and detect the desktop.
 */
#include "platform/linux/kwin_focus_script.h"

#include "platform/linux/bus_connection.h"
#include "platform/linux/dbus_library.h"

#include <cstdlib>
#include <string_view>

namespace vel::platform {

namespace {

// Five seconds for each call to KWin.
constexpr int kCallTimeoutMs = 5000;

// One call to KWin's scripting object, not starting KWin if it is not running; the reply, or
// an empty message with the reason in error. replySignature: what the reply must carry (null:
// anything).
BusMessage callScripting(const BusConnection& connection, const char* method,
                         const char* const* strings, int count, const char* replySignature,
                         std::string& error) {
    const DbusLibrary& library = connection.library();
    BusMessage call = BusMessage::methodCall(library, "org.kde.KWin", "/Scripting",
                                             "org.kde.kwin.Scripting", method);
    if (call) {
        // Auto-start is turned off, so a call when KWin is not on the bus fails instead of
        // launching it.
        library.dbus_message_set_auto_start(call.get(), FALSE);
        DBusMessageIter arguments;
        library.dbus_message_iter_init_append(call.get(), &arguments);
        for (int i = 0; i < count; ++i) {
            // A string argument is passed as the address of its const char* pointer.
            library.dbus_message_iter_append_basic(&arguments, DBUS_TYPE_STRING, &strings[i]);
        }
    }
    std::string failure;
    BusMessage reply = connection.call(call, kCallTimeoutMs, failure);
    if (!reply) {
        error = "KWin's scripting interface: " + failure;
    } else if (replySignature != nullptr &&
               library.dbus_message_has_signature(reply.get(), replySignature) == FALSE) {
        error = std::string("KWin's scripting interface: method “") + method +
                "” returned type “(" + library.dbus_message_get_signature(reply.get()) +
                ")”, but expected “(" + replySignature + ")”";
        return {};
    }
    return reply;
}

// The reply's one basic value (a boolean or a 32-bit integer).
template <typename Value> Value firstValue(const BusMessage& reply, Value fallback) {
    // The caller has already checked the signature, so the value read matches Value; a reply with
    // no arguments returns the fallback.
    const DbusLibrary& library = reply.library();
    DBusMessageIter arguments;
    if (library.dbus_message_iter_init(reply.get(), &arguments) != FALSE) {
        library.dbus_message_iter_get_basic(&arguments, &fallback);
    }
    return fallback;
}

} // namespace

std::filesystem::path kwinFocusScriptFor(const std::filesystem::path& factoryFolder) {
    // parent_path assumes the folder has no trailing separator; with one, only that separator is
    // dropped.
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
    // For "ubuntu:KDE", "ubuntu" fails, the prefix up to the colon is removed, and "KDE" matches;
    // only a whole item equal to "KDE" counts.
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
    // The error_code form makes a failed check count as not installed instead of throwing.
    if (!std::filesystem::is_regular_file(script, missing)) {
        return "the KWin script " + script.string() + " is not installed";
    }
    std::string failure;
    const auto connection = BusConnection::open(BusConnection::Bus::Session, failure);
    if (connection == nullptr) {
        return "no session bus: " + failure;
    }
    std::string error;
    const char* const name[] = {kKWinFocusScriptName};
    const BusMessage loaded = callScripting(*connection, "isScriptLoaded", name, 1, "b", error);
    // A script that is already loaded, or a failed first call, skips loading; the failure's text
    // is already in error.
    if (loaded && firstValue<dbus_bool_t>(loaded, FALSE) == FALSE) {
        const char* const load[] = {script.c_str(), kKWinFocusScriptName};
        const BusMessage id = callScripting(*connection, "loadScript", load, 2, "i", error);
        // loadScript answers with a script id, and a negative id means KWin refused; the -1
        // fallback also counts as refused.
        if (id && firstValue<dbus_int32_t>(id, -1) < 0) {
            error = "KWin did not load the script " + script.string();
        }
        // start is sent only after a successful load.
        if (error.empty()) {
            // Runs the scripts loaded and not yet running.
            callScripting(*connection, "start", nullptr, 0, nullptr, error);
        }
    }
    return error;
}

} // namespace vel::platform
