/* exported check, exitStatus, owned, showingFrames, spin */
'use strict';

// What a test of the application in the headless shell watches it with: the bus, and the accessibility tree as a
// screen reader reads it.
imports.gi.versions.Atspi = '2.0';
const {Atspi, Gio, GLib} = imports.gi;

let failures = 0;
function check(ok, what) {
    print(`${ok ? 'ok' : 'FAIL'} ${what}`);
    if (!ok)
        failures++;
}

function exitStatus() {
    return failures ? 1 : 0;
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

function owned(name, seconds = 30) {
    let present = false;
    const watch = Gio.bus_watch_name(Gio.BusType.SESSION, name, 0, () => (present = true), null);
    const answer = spin(() => present, seconds);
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

