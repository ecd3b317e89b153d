// The desktops' focus trackers run on stand-ins for their hosts: the KWin script on a fake
// workspace (the Plasma 6 and the Plasma 5 names of the activation signal), the GNOME Shell
// extension's reports on a fake display. Run as: node focus_scripts_test.mjs DIST_FOLDER
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {join} from 'node:path';
import vm from 'node:vm';

const dist = process.argv[2];

// A signal as KWin's scripting gives it: connect(), and emit() for the test.
function signal() {
    const slots = [];
    return {connect: slot => slots.push(slot), emit: value => slots.forEach(slot => slot(value)), slots};
}

function runKWinScript(workspace) {
    const calls = [];
    const callDBus = (...args) => calls.push(args);
    vm.runInNewContext(readFileSync(join(dist, 'kwin/vel-tamsel-focus/contents/code/main.js'), 'utf8'),
        {workspace, callDBus});
    // Only the program reported matters from here on; the address is checked once.
    for (const call of calls) {
        assert.deepEqual(call.slice(0, 4), ['org.vel_tamsel.Driver', '/org/vel_tamsel/Driver',
            'org.vel_tamsel.FocusReports', 'ProgramFocused']);
        assert.equal(call.length, 5);
    }
    return calls;
}

const programs = calls => calls.map(call => call[4]);

{
    // Plasma 6: windowActivated, activeWindow; Wayland windows may have only a desktop file name.
    const activated = signal();
    const calls = runKWinScript({windowActivated: activated, activeWindow: {resourceClass: 'konsole'}});
    assert.equal(activated.slots.length, 1);
    activated.emit({resourceClass: 'firefox', desktopFileName: 'org.mozilla.firefox'});
    activated.emit({resourceClass: '', desktopFileName: 'org.kde.dolphin'});
    activated.emit(null);
    activated.emit({});
    assert.deepEqual(programs(calls), ['konsole', 'firefox', 'org.kde.dolphin', '', '']);
}
{
    // Plasma 5: clientActivated, activeClient, the class as a byte array (an object with toString).
    const activated = signal();
    const bytes = text => ({toString: () => text, length: text.length});
    const calls = runKWinScript({clientActivated: activated, activeClient: null});
    activated.emit({resourceClass: bytes('XTerm')});
    assert.deepEqual(programs(calls), ['', 'XTerm']);
}

// The extension's reports, on a display like GNOME Shell's global.display.
const focusSource = readFileSync(join(dist, 'gnome-shell/focus@vel-tamsel/focus.js'), 'utf8');
const {followFocus, programOf} =
    await import('data:text/javascript,' + encodeURIComponent(focusSource));

class FakeDisplay {
    constructor() { this.handlers = new Map(); this.next = 1; this.focus_window = null; }
    connect(name, handler) { this.handlers.set(this.next, {name, handler}); return this.next++; }
    disconnect(id) { assert.ok(this.handlers.delete(id), 'disconnect of an unknown handler'); }
    focus(window) {
        this.focus_window = window;
        for (const {name, handler} of this.handlers.values()) {
            if (name === 'notify::focus-window') handler(this);
        }
    }
}
const win = (wmClass, appId) => ({get_wm_class: () => wmClass, get_gtk_application_id: () => appId});
{
    const display = new FakeDisplay();
    display.focus_window = win('gnome-terminal-server', null);
    const reported = [];
    const stop = followFocus(display, program => reported.push(program));
    display.focus(win('firefox', null));
    display.focus(win(null, 'org.gnome.Nautilus'));
    display.focus(null);
    stop();
    assert.equal(display.handlers.size, 0);
    display.focus(win('xterm', null));
    assert.deepEqual(reported, ['gnome-terminal-server', 'firefox', 'org.gnome.Nautilus', '']);
    assert.equal(programOf(win(null, null)), '');
}
console.log('PASS');
