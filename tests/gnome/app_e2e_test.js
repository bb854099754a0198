'use strict';

// The built application in a headless GNOME Shell with the extension: it starts, the extension serves it, and a
// held Alt drawn round a circle with the keys and pointer of a Mutter remote-desktop session brings up the ask
// panel, found as a screen reader finds it.  gjs app_e2e_test.js ORBEL_BINARY
imports.gi.versions.Atspi = '2.0';
const {Atspi, Gio, GLib} = imports.gi;

let failures = 0;
function check(ok, what) {
    print(`${ok ? 'ok' : 'FAIL'} ${what}`);
    if (!ok)
        failures++;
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

function owned(name) {
    let present = false;
    const watch = Gio.bus_watch_name(Gio.BusType.SESSION, name, 0, () => (present = true), null);
    const answer = spin(() => present);
    Gio.bus_unwatch_name(watch);
    return answer;
}

function showingFrames() {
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

check(owned('com.orbel.Zizeriv.Shell'), 'the extension runs');
const config = GLib.getenv('XDG_CONFIG_HOME');
GLib.mkdir_with_parents(`${config}/orbel`, 0o700);
GLib.file_set_contents(`${config}/orbel/settings.ini`, '[orbel]\norbel.onboardingCompleted=true\n');
const launcher = new Gio.SubprocessLauncher({flags: Gio.SubprocessFlags.STDERR_MERGE});
launcher.setenv('WAYLAND_DISPLAY', 'wayland-0', true);
launcher.set_stdout_file_path(`${GLib.getenv('HOME')}/orbel.log`);
const application = launcher.spawnv([ARGV[0]]);
check(owned('com.orbel.Zizeriv'), 'the application starts and owns its name');
Atspi.init();
check(spin(() => showingFrames().includes('Orbel island')), `the island shows (${showingFrames()})`);

const kRemote = 'org.gnome.Mutter.RemoteDesktop', kSession = `${kRemote}.Session`;
// On a busy machine Mutter may answer a new session's first calls as if it were not there yet, and yet carry
// them out: such a call is made again, and a session already started is one.
function remote(path, iface, method, type, args) {
    const deadline = GLib.get_monotonic_time() + 10 * 1000000;
    for (;;) {
        try {
            return Gio.DBus.session.call_sync(kRemote, path, iface, method, type ? new GLib.Variant(type, args) : null,
                null, Gio.DBusCallFlags.NONE, 5000, null).deep_unpack();
        } catch (error) {
            if (method === 'Start' && /Already started/.test(error.message))
                return null;
            if (!/UnknownMethod/.test(error.message) || GLib.get_monotonic_time() > deadline)
                throw error;
            GLib.usleep(50 * 1000);
        }
    }
}
const [session] = remote('/org/gnome/Mutter/RemoteDesktop', kRemote, 'CreateSession', null, []);
remote(session, kSession, 'Start', null, []);
const move = (dx, dy) => remote(session, kSession, 'NotifyPointerMotionRelative', '(dd)', [dx, dy]);
const alt = down => remote(session, kSession, 'NotifyKeyboardKeysym', '(ub)', [0xffe9, down]);
// From the top-left corner to the right of the circle's centre, then once round it with Alt held.
for (let i = 0; i < 60; i++)
    move(8, 5);
alt(true);
spin(() => false, 0.1);
const radius = 120, steps = 72;
let [x, y] = [radius, 0];
for (let i = 1; i <= steps; i++) {
    const angle = 2 * Math.PI * i / steps;
    move(radius * Math.cos(angle) - x, radius * Math.sin(angle) - y);
    [x, y] = [radius * Math.cos(angle), radius * Math.sin(angle)];
    spin(() => false, 0.012);
}
alt(false);
check(spin(() => showingFrames().includes('Ask about this')), `the ask panel shows (${showingFrames()})`);
application.force_exit();
application.wait(null);
imports.system.exit(failures ? 1 : 0);
