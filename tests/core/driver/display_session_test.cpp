/*
 * Checks how DisplaySession reads the session's environment variables and what the choices built
 * on it decide: whether a keyboard grab covers the desktop, what closing the window does without a
 * tray, and in which order pointer injectors are tried. One table of environments covers plain
 * X11, XWayland clients, native Wayland and named desktops. A second test checks which activation
 * tokens isActivationToken accepts.
 */
#include "core/driver/display_session.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace vel {
namespace {

using Env = std::map<std::string, std::string>;

DisplaySession sessionOf(const Env& env) {
    // The lookup returns a pointer into the map, valid because env outlives the read; an absent
    // name gives nullptr, as an unset variable would.
    return DisplaySession::read([&env](const char* name) -> const char* {
        const auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    });
}

using Kind = PointerInjectorKind;

// One environment with the three choices expected from it.
struct Case {
    const char* what;
    Env env;
    bool grabCoversDesktop;
    CloseWithoutTray close;
    std::vector<Kind> injectors;
};

TEST(DisplaySessionTest, ChoicesFollowTheSessionActuallyThere) {
    // DISPLAY alone means X11 and puts XTest first; any Wayland hint turns the grab off and puts
    // Uinput first; without DISPLAY only Uinput is offered.
    const std::vector<Case> cases{
        {"plain X11",
         {{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "x11"}},
         true,
         CloseWithoutTray::Minimise,
         {Kind::XTest, Kind::Uinput}},
        {"X11 without a session type",
         {{"DISPLAY", ":0"}},
         true,
         CloseWithoutTray::Minimise,
         {Kind::XTest, Kind::Uinput}},
        // A user unit that lacks XDG_SESSION_TYPE still sees the compositor's socket.
        {"XWayland client, no session type",
         {{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", "wayland-0"}},
         false,
         CloseWithoutTray::KeepShown,
         {Kind::Uinput, Kind::XTest}},
        {"XWayland client, session type only",
         {{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "wayland"}},
         false,
         CloseWithoutTray::KeepShown,
         {Kind::Uinput, Kind::XTest}},
        {"native Wayland, no X",
         {{"WAYLAND_DISPLAY", "wayland-0"}},
         false,
         CloseWithoutTray::KeepShown,
         {Kind::Uinput}},
        {"GNOME on Wayland restores minimised windows",
         {{"WAYLAND_DISPLAY", "wayland-0"}, {"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"}},
         false,
         CloseWithoutTray::Minimise,
         {Kind::Uinput}},
        {"Plasma on Wayland",
         {{"WAYLAND_DISPLAY", "w"}, {"XDG_CURRENT_DESKTOP", "KDE"}},
         false,
         CloseWithoutTray::Minimise,
         {Kind::Uinput}},
        // A name that merely contains a known one is not it.
        {"an unknown desktop",
         {{"WAYLAND_DISPLAY", "w"}, {"XDG_CURRENT_DESKTOP", "GNOMEISH"}},
         false,
         CloseWithoutTray::KeepShown,
         {Kind::Uinput}},
        {"empty variables count as unset",
         {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}},
         false,
         CloseWithoutTray::Minimise,
         {Kind::Uinput}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DisplaySession s = sessionOf(c.env);
        EXPECT_EQ(s.keyboardGrabCoversDesktop(), c.grabCoversDesktop);
        EXPECT_EQ(closeWithoutTray(s), c.close);
        EXPECT_EQ(pointerInjectorOrder(s), c.injectors);
    }
}

TEST(DisplaySessionTest, OnlyPlainTokensAreHandedToTheCompositor) {
    struct TokenCase {
        std::string text;
        bool accepted;
    };
    // Tokens from 1 to 512 characters are accepted; whitespace, control characters, non-ASCII
    // bytes and an embedded NUL are refused, the NUL case being built with an explicit length of 5
    // since a C string would end there.
    const std::vector<TokenCase> cases{
        {"kwin-12_34.abc:DEF", true},   {"startup-id_TIME1234", true},
        {std::string(512, 'a'), true},  {"", false},
        {std::string(513, 'a'), false}, {"two words", false},
        {"line\nbreak", false},         {"tab\t", false},
        {"t\xc3\xbcrk", false},         {std::string("nul\0x", 5), false},
    };
    for (const TokenCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(isActivationToken(c.text), c.accepted);
    }
}

} // namespace
} // namespace vel
