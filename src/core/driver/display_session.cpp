/*
 * Reads the session variables through a lookup function and derives from them what closing the
 * window does without a tray, whether a text may pass as an activation token, and the order of
 * pointer injectors to try. read takes the lookup as a parameter so the same parsing runs on any
 * given values; fromEnvironment passes getenv.
 */
#include "core/driver/display_session.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>

namespace vel {
namespace {

bool isSet(const char* value) {
    return value != nullptr && *value != '\0';
}

} // namespace

DisplaySession DisplaySession::read(const std::function<const char*(const char*)>& lookup) {
    DisplaySession s;
    s.waylandDisplay = isSet(lookup("WAYLAND_DISPLAY"));
    const char* type = lookup("XDG_SESSION_TYPE");
    // An unset XDG_SESSION_TYPE counts as not Wayland; the match is exact and case-sensitive.
    s.waylandSessionType = type != nullptr && std::string_view(type) == "wayland";
    s.x11Display = isSet(lookup("DISPLAY"));
    if (const char* desktop = lookup("XDG_CURRENT_DESKTOP")) {
        s.currentDesktop = desktop;
        // Upper-cased so desktopRestoresMinimised matches "GNOME" and "KDE" whatever case the
        // session gives, e.g. "kde" too.
        std::transform(s.currentDesktop.begin(), s.currentDesktop.end(), s.currentDesktop.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    }
    return s;
}

DisplaySession DisplaySession::fromEnvironment() {
    return read([](const char* name) { return std::getenv(name); });
}

bool DisplaySession::desktopRestoresMinimised() const {
    // A colon-separated list; any of its names counts.
    std::string_view rest = currentDesktop;
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view name = rest.substr(0, colon);
        if (name == "GNOME" || name == "KDE") {
            return true;
        }
        // With no colon left, the rest was the last name. For "UBUNTU:GNOME" the loop checks
        // "UBUNTU", then "GNOME", and returns true; an empty name from "::" just fails both
        // comparisons.
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    }
    return false;
}

CloseWithoutTray closeWithoutTray(const DisplaySession& session) {
    if (!session.wayland() || session.desktopRestoresMinimised()) {
        return CloseWithoutTray::Minimise;
    }
    return CloseWithoutTray::KeepShown;
}

bool isActivationToken(std::string_view text) {
    constexpr std::size_t kLongest = 512;
    // c > ' ' rejects space and control characters, c < 0x7f rejects DEL. Bytes of 0x80 and up
    // fail one of the two tests whether char is signed or not.
    return !text.empty() && text.size() <= kLongest &&
           std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 0x7f; });
}

std::vector<PointerInjectorKind> pointerInjectorOrder(const DisplaySession& session) {
    // XTest is an X extension, so without DISPLAY uinput is the only injector tried.
    if (!session.x11Display) {
        return {PointerInjectorKind::Uinput};
    }
    if (session.wayland()) {
        return {PointerInjectorKind::Uinput, PointerInjectorKind::XTest};
    }
    return {PointerInjectorKind::XTest, PointerInjectorKind::Uinput};
}

} // namespace vel
