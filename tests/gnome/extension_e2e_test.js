'use strict';

// Inside a headless GNOME Shell with the extension enabled: the interface answers the running application only,
// the picture of a region arrives through the caller's pipes, and the held Alt gesture is reported to the
// application alone, driven by the keyboard and pointer of a Mutter remote-desktop session; the key or click that
// spoils a hold still reaches the focused window, Alt with it, and the shell's own Alt bindings still work.
imports.searchPath.unshift(imports.system.programPath.replace(/\/[^/]*$/, ''));
const {Gio, GLib, GdkPixbuf} = imports.gi;
const {check, finish, kKeys, owned, RemoteInput, shellEval, showDesktop, spin, windowFrames} = imports.shell_session;

const kBusName = 'com.orbel.Zizeriv.Shell', kPath = '/com/orbel/Zizeriv/Shell';
const kInterface = 'com.orbel.Zizeriv.Shell1';

function connect() {
    return Gio.DBusConnection.new_for_address_sync(Gio.dbus_address_get_for_bus_sync(Gio.BusType.SESSION, null),
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, null, null);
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

const application = connect();
const stranger = connect();
check(owned(kBusName, application), 'the extension owns its name on the session bus');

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

// The picture goes into pipes the caller hands over, a stripe in each (here the inputs of two cats, whose outputs
// the test reads), and the answer comes before it is written.
const cats = [0, 1].map(() =>
    Gio.Subprocess.new(['cat'], Gio.SubprocessFlags.STDIN_PIPE | Gio.SubprocessFlags.STDOUT_PIPE));
const pipes = Gio.UnixFDList.new();
const handles = cats.map(cat => pipes.append(cat.get_stdin_pipe().get_fd()));
let shot = null;
application.call_with_unix_fd_list(kBusName, kPath, kInterface, 'Screenshot',
    new GLib.Variant('(iiiiah)', [100, 50, 1040, 720, handles]), null, Gio.DBusCallFlags.NONE, 5000, pipes, null,
    (c, result) => {
        try {
            shot = {reply: c.call_with_unix_fd_list_finish(result)};
        } catch (error) {
            shot = {error: error.message};
        }
    });
cats.forEach(cat => cat.get_stdin_pipe().close(null));
spin(() => shot !== null);
pipes.steal_fds().forEach(fd => GLib.close(fd));  // the call has gone: only the shell holds the pipes now
check(!shot.error, `a picture is taken ${shot.error ?? ''}`);
const pngs = cats.map(cat => {
    const read = {png: null, into: Gio.MemoryOutputStream.new_resizable()};
    read.into.splice_async(cat.get_stdout_pipe(), Gio.OutputStreamSpliceFlags.CLOSE_SOURCE |
        Gio.OutputStreamSpliceFlags.CLOSE_TARGET, GLib.PRIORITY_DEFAULT, null, (_s, result) => {
        read.into.splice_finish(result);
        read.png = read.into.steal_as_bytes();
    });
    return read;
});
check(spin(() => pngs.every(read => read.png !== null), 10), 'every pipe ends with its stripe');
const sizes = pngs.filter(read => read.png).map(read => {
    const loader = new GdkPixbuf.PixbufLoader();
    loader.write_bytes(read.png);
    loader.close();
    return [loader.get_pixbuf().get_width(), loader.get_pixbuf().get_height()];
});
check(JSON.stringify(sizes) === '[[1040,360],[1040,360]]', `the stripes make up the region (${JSON.stringify(sizes)})`);
const bound = call(application, 'BindHotKey', '(s)', ['<Super>backslash']);
check(!bound.error && bound.reply[0].deep_unpack()[0] > 0, `Super+\\ is bound ${bound.error ?? ''}`);

const hands = new RemoteInput(application);

// The focused window under the pointer, which writes down each key and click it is given.
check(showDesktop(), 'the shell leaves its overview');
const givenPath = `${GLib.getenv('HOME')}/plain.given`;
const plain = Gio.Subprocess.new(['gjs', `${imports.system.programPath.replace(/\/[^/]*$/, '')}/plain_window.js`,
    'plain', '1200', '600', givenPath], Gio.SubprocessFlags.NONE);
check(spin(() => 'plain' in windowFrames()), 'the plain window shows');
shellEval('global.get_window_actors().find(a => a.get_meta_window().get_title() === "plain").get_meta_window()' +
    '.activate(global.get_current_time())');
check(spin(() => shellEval('global.display.focus_window?.get_title()') === 'plain'), 'it has the keyboard');
// The holds go right from where the pointer is, 36 pixels each, all of them over the window; the pointer is taken
// there by relative moves from where it is, not by way of a corner, which would open the overview.
const pointer = () => shellEval('global.get_pointer()');
const [startX, startY] = pointer();
hands.move(600 - startX, 500 - startY);
spin(() => pointer()[0] === 600 && pointer()[1] === 500, 5);
const [pointerX, pointerY] = pointer();
shellEval(`global.display.focus_window.move_frame(true, ${pointerX - 100}, ${pointerY - 300})`);
check(spin(() => windowFrames().plain?.x === pointerX - 100), 'it stands under the pointer');
// Alt itself goes to the window as it goes down, before any hold: left out.
function given() {
    const [, bytes] = GLib.file_get_contents(givenPath);
    return new TextDecoder().decode(bytes).split('\n').filter(line => line && line !== 'key Alt_L');
}

const heard = {application: [], stranger: []};
for (const [who, connection] of [['application', application], ['stranger', stranger]]) {
    connection.signal_subscribe(null, kInterface, null, kPath, null, Gio.DBusSignalFlags.NONE,
        (_c, _s, _p, _i, name, parameters) => heard[who].push([name, parameters.deep_unpack()]));
}
const nothing = () => {};
// One hold of Alt: something may happen at once with it, a hand's pause, it moves in steps of 1 and 5 pixels,
// something may happen in the middle, then Alt goes up.
function hold(start, middle) {
    heard.application.length = 0;
    hands.key(kKeys.alt, true);
    start();
    spin(() => false, 0.05);
    for (let i = 0; i < 6; i++)
        hands.move(1, 0);
    // What happens in the middle happens to a gesture the application has heard of.
    if (middle !== nothing)
        spin(() => heard.application.length > 0, 10);
    middle();
    for (let i = 0; i < 6; i++)
        hands.move(5, 0);
    hands.key(kKeys.alt, false);
    // A round trip on the extension's connection after the release: every report sent is in.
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
const names = compact => JSON.stringify(compact.map(([n]) => n));
// The shell samples the pointer, so how many points a quick move gives varies; their spacing does not.
function spaced() {
    const path = heard.application.filter(([name]) => name !== 'GestureEnded').map(([, at]) => at);
    return path.every((at, i) => i === 0 || Math.hypot(at[0] - path[i - 1][0], at[1] - path[i - 1][1]) >= 3);
}
// Held as long as a hand holds them.
const keyF = () => (hands.key(kKeys.f, true), spin(() => false, 0.05), hands.key(kKeys.f, false));
const click = () => (hands.button(true), spin(() => false, 0.05), hands.button(false));
const pause = () => spin(() => false, 0.3);
// What is told, and what the window is given.
const holds = [
    ['a plain hold: begin, a path of points 3 apart or more, end', nothing, nothing,
        told => names(told) === '["GestureBegan","GesturePoint","GestureEnded"]' && spaced(), []],
    ['another key cancels, and the rest of the hold is silent', nothing, keyF,
        told => names(told).endsWith('"GestureCancelled"]'), ['key f alt']],
    ['a click cancels', nothing, click, told => told.at(-1)?.[0] === 'GestureCancelled', ['button 1 alt']],
    // Pressed with Alt, before the shell has read the modifiers and taken the keyboard: the key went to the window.
    ['Alt+F, F pressed at once: no gesture at all', keyF, nothing, told => told.length === 0, ['key f alt']],
    ['Alt and a click at once: no gesture at all', click, nothing, told => told.length === 0, ['button 1 alt']],
    ['Alt held a while, then F: no gesture at all', () => (pause(), keyF()), nothing, told => told.length === 0,
        ['key f alt']],
    ['Alt held a while, then a click: no gesture at all', () => (pause(), click()), nothing,
        told => told.length === 0, ['button 1 alt']],
];
for (const [what, start, middle, expected, reaching] of holds) {
    const before = given().length;
    const told = hold(start, middle);
    check(expected(told), `${what}: ${JSON.stringify(told)}`);
    const reached = () => given().slice(before);
    spin(() => reached().length >= reaching.length, 5);
    check(JSON.stringify(reached()) === JSON.stringify(reaching), `the window is given ${JSON.stringify(reached())}`);
}
// The shell's own bindings, the key pressed a while into a hold: Alt+Tab brings up the switcher, Alt+F4 closes the
// focused window.
const switcherShown = () =>
    shellEval('Main.uiGroup.get_children().some(c => c.constructor.name === "AppSwitcherPopup")');
hands.key(kKeys.alt, true);
pause();
hands.key(kKeys.tab, true);
hands.key(kKeys.tab, false);
check(spin(switcherShown, 10), 'Alt+Tab a while into a hold brings up the switcher');
hands.key(kKeys.alt, false);
check(spin(() => !switcherShown(), 10), 'it goes with Alt');
hands.key(kKeys.alt, true);
pause();
hands.key(kKeys.f4, true);
hands.key(kKeys.f4, false);
hands.key(kKeys.alt, false);
check(spin(() => !('plain' in windowFrames()), 10), 'Alt+F4 a while into a hold closes the window');
plain.force_exit();
call(application, 'SetCircling', '(b)', [false]);
check(hold(nothing, nothing).length === 0, 'paused: nothing is reported');
check(heard.stranger.length === 0, `the stranger heard nothing (${heard.stranger.length})`);
finish();
