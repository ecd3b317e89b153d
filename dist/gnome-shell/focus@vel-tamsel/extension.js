// Tells vel-tamsel (the window or `vel-tamsel-ctl run`) over the session bus which program is
// in focus, so the mouse takes that program's profile.
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';

import {followFocus} from './focus.js';

function report(program) {
    // Nobody listening (vel-tamsel not running) is no error worth telling.
    Gio.DBus.session.call('org.vel_tamsel.Driver', '/org/vel_tamsel/Driver',
        'org.vel_tamsel.FocusReports', 'ProgramFocused', new GLib.Variant('(s)', [program]),
        null, Gio.DBusCallFlags.NO_AUTO_START, -1, null, null);
}

export default class VelTamselFocusExtension extends Extension {
    enable() {
        this._stop = followFocus(global.display, report);
    }

    disable() {
        this._stop?.();
        this._stop = null;
    }
}
