'use strict';

// Inside a headless GNOME Shell with the extension enabled: the interface answers the running application only,
// the picture of a region arrives as a descriptor, and the held Alt gesture is reported to the application alone,
// driven by the keyboard and pointer of a Mutter remote-desktop session.
const {Gio, GLib, GdkPixbuf} = imports.gi;

const kBusName = 'com.orbel.Zizeriv.Shell', kPath = '/com/orbel/Zizeriv/Shell';
const kInterface = 'com.orbel.Zizeriv.Shell1';
let failures = 0;

function connect() {
    return Gio.DBusConnection.new_for_address_sync(Gio.dbus_address_get_for_bus_sync(Gio.BusType.SESSION, null),
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, null, null);
}

// Runs the main loop until the condition holds or the time is up; a tick wakes it when nothing else happens.
function spin(until, seconds = 60) {
    const deadline = GLib.get_monotonic_time() + seconds * 1000000;
    const tick = GLib.timeout_add(GLib.PRIORITY_DEFAULT, 10, () => GLib.SOURCE_CONTINUE);
    while (!until() && GLib.get_monotonic_time() < deadline)
        GLib.MainContext.default().iteration(true);
    GLib.source_remove(tick);
    return until();
}

function call(connection, method, type, args) {
    let answer = null;
    connection.call_with_unix_fd_list(kBusName, kPath, kInterface, method, new GLib.Variant(type, args), null,
        Gio.DBusCallFlags.NONE, 5000, null, null, (c, result) => {
            try {
                answer = {reply: c.call_with_unix_fd_list_finish(result)};
            } catch (error) {
                answer = {error: error.message};
            }
        });
    spin(() => answer !== null);
    return answer;
}

function check(ok, what) {
    print(`${ok ? 'ok' : 'FAIL'} ${what}`);
    if (!ok)
        failures++;
}

const application = connect();
const stranger = connect();
let served = false;
Gio.bus_watch_name_on_connection(application, kBusName, 0, () => (served = true), null);
check(spin(() => served), 'the extension owns its name on the session bus');

check(/AccessDenied/.test(call(stranger, 'SetCircling', '(b)', [false]).error ?? ''),
    'a stranger is refused before any application runs');
let named = false;
Gio.bus_own_name_on_connection(application, 'com.orbel.Zizeriv', 0, () => (named = true), null);
spin(() => named);
// The extension learns the owner from the bus's own notice; the first calls may race it.
spin(() => !call(application, 'SetCircling', '(b)', [true]).error, 10);
check(/AccessDenied/.test(call(stranger, 'Place', '(siib)', ['Orbel Zizeriv Ask', 0, 0, true]).error ?? ''),
    'a stranger is refused while the application runs');
check(!call(application, 'Place', '(siib)', ['Orbel Zizeriv Ask', 10, 10, true]).error, 'the application is served');

const shot = call(application, 'Screenshot', '(iiii)', [100, 50, 1040, 720]);
check(!shot.error, `a picture is taken ${shot.error ?? ''}`);
if (!shot.error) {
    const fd = shot.reply[1].get(shot.reply[0].deep_unpack()[0]);
    const link = GLib.file_read_link(`/proc/self/fd/${fd}`);
    check(link.endsWith('(deleted)'), `the picture's file has no name (${link})`);
    const stat = Gio.File.new_for_path(`/proc/self/fd/${fd}`).query_info('unix::mode', 0, null);
    check((stat.get_attribute_uint32('unix::mode') & 0o077) === 0, 'only its user could read it');
    const pixbuf = GdkPixbuf.Pixbuf.new_from_file(`/proc/self/fd/${fd}`);
    check(pixbuf.get_width() === 1040 && pixbuf.get_height() === 720,
        `it is the region's size (${pixbuf.get_width()}×${pixbuf.get_height()})`);
    GLib.close(fd);
}
const bound = call(application, 'BindHotKey', '(s)', ['<Super>backslash']);
check(!bound.error && bound.reply[0].deep_unpack()[0] > 0, `Super+\\ is bound ${bound.error ?? ''}`);

const kRemote = 'org.gnome.Mutter.RemoteDesktop';
// On a busy machine Mutter may answer a new session's first calls as if it were not there yet, and yet carry
// them out: such a call is made again, and a session already started is one.
function remote(path, iface, method, type, args) {
    const deadline = GLib.get_monotonic_time() + 10 * 1000000;
    for (;;) {
        try {
            return application.call_sync(kRemote, path, iface, method, type ? new GLib.Variant(type, args) : null,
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
const kSession = `${kRemote}.Session`;
remote(session, kSession, 'Start', null, []);
const key = (keysym, down) => remote(session, kSession, 'NotifyKeyboardKeysym', '(ub)', [keysym, down]);
const button = down => remote(session, kSession, 'NotifyPointerButton', '(ib)', [0x110, down]);
const move = (dx, dy) => remote(session, kSession, 'NotifyPointerMotionRelative', '(dd)', [dx, dy]);
const kAlt = 0xffe9, kF = 0x66;

const heard = {application: [], stranger: []};
for (const [who, connection] of [['application', application], ['stranger', stranger]]) {
    connection.signal_subscribe(null, kInterface, null, kPath, null, Gio.DBusSignalFlags.NONE,
        (_c, _s, _p, _i, name, parameters) => heard[who].push([name, parameters.deep_unpack()]));
}
// One hold of Alt: it moves in steps of 1 and 5 pixels, something may happen in the middle, then Alt goes up.
let circling = true;
function hold(middle) {
    heard.application.length = 0;
    key(kAlt, true);
    // The shell reads the modifiers on a short period and only then holds the keyboard: a hand is slower.
    if (circling)
        spin(() => heard.application.length > 0, 10);
    for (let i = 0; i < 6; i++)
        move(1, 0);
    middle();
    for (let i = 0; i < 6; i++)
        move(5, 0);
    key(kAlt, false);
    // A round trip on the extension's connection after the shell's next poll: every report sent is in.
    GLib.usleep(100 * 1000);
    call(application, 'Place', '(siib)', ['none', 0, 0, false]);
    spin(() => false, 0.2);
    const compact = [];
    for (const [name] of heard.application) {
        if (compact.at(-1)?.[0] !== name)
            compact.push([name, 0]);
        compact.at(-1)[1]++;
    }
    return compact;
}
// The shell samples the pointer, so how many points a quick move gives varies; their spacing does not.
function spaced() {
    const path = heard.application.filter(([name]) => name !== 'GestureEnded').map(([, at]) => at);
    return path.every((at, i) => i === 0 || Math.hypot(at[0] - path[i - 1][0], at[1] - path[i - 1][1]) >= 3);
}
const holds = [
    ['a plain hold: begin, a path of points 3 apart or more, end', () => {}, names =>
        JSON.stringify(names.map(([n]) => n)) === '["GestureBegan","GesturePoint","GestureEnded"]' && spaced()],
    ['another key cancels, and the rest of the hold is silent', () => (key(kF, true), key(kF, false)), names =>
        JSON.stringify(names.map(([n]) => n).slice(-1)) === '["GestureCancelled"]'],
    ['a click, held as long as a hand holds one, cancels', () => (button(true), spin(() => false, 0.05), button(false)), names =>
        names.at(-1)[0] === 'GestureCancelled'],
];
for (const [what, middle, expected] of holds) {
    const names = hold(middle);
    check(expected(names), `${what}: ${JSON.stringify(names)}`);
}
call(application, 'SetCircling', '(b)', [false]);
circling = false;
check(hold(() => {}).length === 0, 'paused: nothing is reported');
check(heard.stranger.length === 0, `the stranger heard nothing (${heard.stranger.length})`);
imports.system.exit(failures ? 1 : 0);
