// Where the desktop's own focus trackers report to (the KWin script on Plasma, the GNOME Shell
// extension): the program owns the name below on the user's session bus (no other bus is
// listened on) and takes one method call per activated window. The bus is served on a thread
// of its own; the owner watches fd() with poll() beside its other descriptors and calls
// receive() when it is readable.
//
//   name       org.vel_tamsel.Driver
//   object     /org/vel_tamsel/Driver
//   interface  org.vel_tamsel.FocusReports
//   method     ProgramFocused(s program) -> ()   the window's resource class or app id;
//                                                "" for no window
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace vel::platform {

inline constexpr const char* kFocusBusName = "org.vel_tamsel.Driver";
inline constexpr const char* kFocusObjectPath = "/org/vel_tamsel/Driver";
inline constexpr const char* kFocusInterface = "org.vel_tamsel.FocusReports";

class SessionBusFocusReceiver {
public:
    // Null, with the reason in error, when there is no session bus.
    static std::unique_ptr<SessionBusFocusReceiver> open(std::string& error);
    ~SessionBusFocusReceiver();
    SessionBusFocusReceiver(const SessionBusFocusReceiver&) = delete;
    SessionBusFocusReceiver& operator=(const SessionBusFocusReceiver&) = delete;

    int fd() const noexcept;
    // The latest report since the last call (earlier ones are passed over: only the program
    // in focus now counts); nullopt when none came.
    std::optional<std::string> receive();

    struct Bus;

private:
    explicit SessionBusFocusReceiver(std::unique_ptr<Bus> bus);
    std::unique_ptr<Bus> m_bus;
};

} // namespace vel::platform
