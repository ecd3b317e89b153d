// Tells vel-tamsel (the window or `vel-tamsel-ctl run`) over the session bus which program
// each activated window belongs to: its resource class (X11, and the app id of a Wayland
// window), else its desktop file name; "" when no window is active. The program decides what
// a report changes, so the script reports every activation and keeps no state.
var bus = {
    service: "org.vel_tamsel.Driver",
    path: "/org/vel_tamsel/Driver",
    iface: "org.vel_tamsel.FocusReports",
    method: "ProgramFocused"
};

function programOf(window) {
    if (!window) {
        return "";
    }
    // Plasma 5 gives the class as a byte array: String() makes it text.
    var name = String(window.resourceClass || "");
    if (name === "") {
        name = String(window.desktopFileName || "");
    }
    return name;
}

function report(window) {
    callDBus(bus.service, bus.path, bus.iface, bus.method, programOf(window));
}

// Plasma 6 names the signal windowActivated, Plasma 5 clientActivated.
if (workspace.windowActivated) {
    workspace.windowActivated.connect(report);
    report(workspace.activeWindow);
} else {
    workspace.clientActivated.connect(report);
    report(workspace.activeClient);
}
