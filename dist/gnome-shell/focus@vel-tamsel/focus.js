// The focus reports of the extension, apart from GNOME Shell's modules so they can be checked
// against a stand-in display: each change of the display's focus window is reported with the
// window's program, its WM class (the app id of a Wayland window), else its GTK application
// id; "" when no window has the focus.

export function programOf(window) {
    if (!window) {
        return '';
    }
    return window.get_wm_class() || window.get_gtk_application_id() || '';
}

// Reports the focus now and on every change; returns what stops the reports.
export function followFocus(display, report) {
    const handler = display.connect('notify::focus-window', () => report(programOf(display.focus_window)));
    report(programOf(display.focus_window));
    return () => display.disconnect(handler);
}
