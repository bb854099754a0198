/* exported check, finish, spin, owned, shellEval, showDesktop, showingFrames, windowFrames, RemoteInput, kKeys */
'use strict';

// What the tests inside the headless shell share: checks that count, the main loop run until a condition holds,
// the shell looked at from outside (its Eval interface, opened to tests by the test extension) and
// the keyboard and pointer of a Mutter remote-desktop session.
//   imports.searchPath.unshift(directory of this file); const {check, …} = imports.shell_session;
const {Gio, GLib} = imports.gi;

var kKeys = {alt: 0xffe9, f: 0x66, f4: 0xffc1, ret: 0xff0d, tab: 0xff09};
let failures = 0;

function check(ok, what) {
    print(`${ok ? 'ok' : 'FAIL'} ${what}`);
    if (!ok)
        failures++;
    return ok;
}

function finish() {
    imports.system.exit(failures ? 1 : 0);
}

// Runs the main loop until the condition holds or the time is up; a tick wakes it when nothing else happens.
function spin(until, seconds = 30) {
    const deadline = GLib.get_monotonic_time() + seconds * 1000000;
    const tick = GLib.timeout_add(GLib.PRIORITY_DEFAULT, 10, () => GLib.SOURCE_CONTINUE);
    while (!until() && GLib.get_monotonic_time() < deadline)
        GLib.MainContext.default().iteration(true);
    GLib.source_remove(tick);
    return until();
}

function owned(name, connection = Gio.DBus.session, seconds = 30) {
    let present = false;
    const watch = Gio.bus_watch_name_on_connection(connection, name, 0, () => (present = true), null);
    const answer = spin(() => present, seconds);
    Gio.bus_unwatch_name(watch);
    return answer;
}

// The value of a script evaluated in the shell, parsed from the JSON it is turned into.
function shellEval(script) {
    const [ok, text] = Gio.DBus.session.call_sync('org.gnome.Shell', '/org/gnome/Shell', 'org.gnome.Shell', 'Eval',
        new GLib.Variant('(s)', [`JSON.stringify((() => ${script})() ?? null)`]), null, Gio.DBusCallFlags.NONE, 5000,
        null).deep_unpack();
    if (!ok)
        throw new Error(`the shell did not evaluate ${script}: ${text}`);
    return JSON.parse(JSON.parse(text));
}

// The shell starts in its overview, where no window has the keyboard: out of it, as a user goes to work. The
// shell's interface may come a moment after our extension's, and the overview is shown again when the start is
// over, so it is left only after that.
function showDesktop() {
    return spin(() => {
        try {
            return shellEval(`Main.layoutManager._startingUp === false &&
                (Main.overview.hide(), !Main.overview.visible && !Main.overview.animationInProgress)`);
        } catch (error) {
            return false;
        }
    });
}

// The names of the windows the accessibility tree shows, as a screen reader reads them.
function showingFrames() {
    imports.gi.versions.Atspi = '2.0';
    const {Atspi} = imports.gi;
    const names = [];
    const desktop = Atspi.get_desktop(0);
    for (let a = 0; a < desktop.get_child_count(); a++) {
        const application = desktop.get_child_at_index(a);
        for (let w = 0; application && w < application.get_child_count(); w++) {
            const window = application.get_child_at_index(w);
            if (window?.get_state_set().contains(Atspi.StateType.SHOWING))
                names.push(window.get_name());
        }
    }
    return names;
}

// The frame rectangles {x, y, width, height} of the shown windows, by title.
function windowFrames() {
    return shellEval(`Object.fromEntries(global.get_window_actors().filter(a => a.visible).map(a => {
        const r = a.get_meta_window().get_frame_rect();
        return [a.get_meta_window().get_title(), {x: r.x, y: r.y, width: r.width, height: r.height}];
    }))`);
}

// The keyboard and pointer of one remote-desktop session. On a busy machine Mutter may answer a new session's first
// calls as if it were not there yet, and yet carry them out: such a call is made again, and a session already
// started is one.
var RemoteInput = class {
    constructor(connection = Gio.DBus.session) {
        this._connection = connection;
        [this._session] = this._call('/org/gnome/Mutter/RemoteDesktop', 'org.gnome.Mutter.RemoteDesktop',
            'CreateSession', null, []);
        this._call(this._session, 'org.gnome.Mutter.RemoteDesktop.Session', 'Start', null, []);
    }

    key(keysym, down) {
        this._notify('NotifyKeyboardKeysym', '(ub)', [keysym, down]);
    }

    button(down) {
        this._notify('NotifyPointerButton', '(ib)', [0x110 /* BTN_LEFT */, down]);
    }

    move(dx, dy) {
        this._notify('NotifyPointerMotionRelative', '(dd)', [dx, dy]);
    }

    // To a point of the desktop, from where the shell has the pointer: by way of a corner it would meet the hot
    // corner, which opens the overview.
    moveTo(x, y) {
        const [px, py] = shellEval('global.get_pointer().slice(0, 2)');
        this.move(x - px, y - py);
        return spin(() => shellEval('global.get_pointer().slice(0, 2)').every((c, i) => c === [x, y][i]), 5);
    }

    _notify(method, type, args) {
        this._call(this._session, 'org.gnome.Mutter.RemoteDesktop.Session', method, type, args);
    }

    _call(path, iface, method, type, args) {
        const deadline = GLib.get_monotonic_time() + 10 * 1000000;
        for (;;) {
            try {
                return this._connection.call_sync('org.gnome.Mutter.RemoteDesktop', path, iface, method,
                    type ? new GLib.Variant(type, args) : null, null, Gio.DBusCallFlags.NONE, 5000, null).deep_unpack();
            } catch (error) {
                if (method === 'Start' && /Already started/.test(error.message))
                    return null;
                if (!/UnknownMethod/.test(error.message) || GLib.get_monotonic_time() > deadline)
                    throw error;
                GLib.usleep(50 * 1000);
            }
        }
    }
};
