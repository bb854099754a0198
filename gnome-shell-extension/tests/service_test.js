'use strict';

// On a bus of its own (dbus-run-session): the service with a recorded shell, the application and a stranger as
// two more connections.
imports.searchPath.unshift(`${imports.system.programPath.replace(/\/tests\/[^/]*$/, '')}/zizeriv@orbel.com`);
imports.searchPath.unshift(imports.system.programPath.replace(/\/[^/]*$/, ''));
const {Gio, GLib} = imports.gi;
const {ShellService, callerAllowed, kBusName, kObjectPath, kInterfaceName, kApplicationName} = imports.service;
const {equal, run} = imports.check;

function connect() {
    return Gio.DBusConnection.new_for_address_sync(Gio.dbus_address_get_for_bus_sync(Gio.BusType.SESSION, null),
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, null, null);
}

// Runs the main loop until the condition holds or the time is up; a tick wakes it when nothing else happens.
function spin(until) {
    const deadline = GLib.get_monotonic_time() + 10 * 1000000;
    const tick = GLib.timeout_add(GLib.PRIORITY_DEFAULT, 10, () => GLib.SOURCE_CONTINUE);
    while (!until() && GLib.get_monotonic_time() < deadline)
        GLib.MainContext.default().iteration(true);
    GLib.source_remove(tick);
    return until();
}

function callAsync(connection, method, parameters, fds = null) {
    let answer = null;
    connection.call_with_unix_fd_list(kBusName, kObjectPath, kInterfaceName, method, parameters, null,
        Gio.DBusCallFlags.NONE, 2000, fds, null, (c, result) => {
            try {
                answer = {reply: c.call_with_unix_fd_list_finish(result)};
            } catch (error) {
                answer = {error: error.message};
            }
        });
    spin(() => answer !== null);
    return answer;
}

const calls = [];
const shell = {
    setCircling: enabled => calls.push(`circling ${enabled}`),
    place: (title, x, y, above) => calls.push(`place ${title} ${x},${y} ${above}`),
    activate: title => calls.push(`activate ${title}`),
    bindHotKey: accelerator => (calls.push(`bind ${accelerator}`), 7),
    unbindHotKey: id => calls.push(`unbind ${id}`),
    screenshot: (x, y, width, height, fds, pid) => {
        calls.push(`screenshot ${x},${y} ${width}x${height} pid ${pid === new Gio.Credentials().get_unix_pid()}`);
        fds.forEach((fd, i) => {
            const out = new Gio.UnixOutputStream({fd, close_fd: true});
            out.write_all(new TextEncoder().encode(`stripe ${i}`), null);
            out.close(null);
        });
    },
};

const extensionSide = connect();
const service = new ShellService(extensionSide, shell);
const application = connect();
const stranger = connect();
Gio.bus_own_name_on_connection(application, kApplicationName, Gio.BusNameOwnerFlags.NONE, null, null);
spin(() => service._owner === application.get_unique_name());
const signals = {application: [], stranger: []};
for (const [who, connection] of [['application', application], ['stranger', stranger]]) {
    connection.signal_subscribe(null, kInterfaceName, null, kObjectPath, null, Gio.DBusSignalFlags.NONE,
        (_c, _sender, _path, _iface, name, parameters) => signals[who].push([name, parameters.deep_unpack()]));
}

run({
    'the caller must be the owner of the application name right now'() {
        const cases = [[':1.5', ':1.5', true], [':1.6', ':1.5', false], [':1.5', null, false], ['', '', false]];
        for (const [sender, owner, allowed] of cases)
            equal(callerAllowed(sender, owner), allowed, `${sender} / ${owner}`);
    },
    'a stranger on the bus is refused every method and the shell does nothing'() {
        const requests = [['SetCircling', '(b)', [false]], ['Place', '(siib)', ['Orbel Zizeriv Ask', 1, 2, true]],
            ['Activate', '(s)', ['Orbel Zizeriv HUD']], ['BindHotKey', '(s)', ['<Super>backslash']],
            ['UnbindHotKey', '(u)', [7]], ['Screenshot', '(iiiiah)', [0, 0, 10, 10, [0]]]];
        for (const [method, type, args] of requests) {
            const answer = callAsync(stranger, method, new GLib.Variant(type, args));
            equal(/AccessDenied/.test(answer.error ?? ''), true, `${method}: ${answer.error}`);
        }
        equal(calls, [], 'shell calls');
    },
    'the application is served'() {
        callAsync(application, 'SetCircling', new GLib.Variant('(b)', [false]));
        callAsync(application, 'Place', new GLib.Variant('(siib)', ['Orbel Zizeriv Ask', 300, 200, true]));
        const bound = callAsync(application, 'BindHotKey', new GLib.Variant('(s)', ['<Super>backslash']));
        equal(bound.reply[0].deep_unpack(), [7], 'hot key id');
        equal(calls, ['circling false', 'place Orbel Zizeriv Ask 300,200 true', 'bind <Super>backslash'], 'calls');
    },
    'the picture is written into the pipes the application hands over, a stripe in each, in their order'() {
        const files = [0, 1].map(() => GLib.file_open_tmp('service-test-XXXXXX'));
        const answer = callAsync(application, 'Screenshot', new GLib.Variant('(iiiiah)', [5, 6, 40, 30, [1, 0]]),
            Gio.UnixFDList.new_from_array(files.map(([fd]) => fd)));
        equal(answer.error, undefined, 'answered');
        equal(calls.at(-1), 'screenshot 5,6 40x30 pid true', 'shell call');
        equal(files.map(([, path]) => new TextDecoder().decode(GLib.file_get_contents(path)[1])),
            ['stripe 1', 'stripe 0'], 'written');
        files.forEach(([, path]) => GLib.unlink(path));
        const asked = calls.length;
        const pipes = () => Gio.UnixFDList.new_from_array([0, 1].map(() => GLib.file_open_tmp(null)[0]));
        const refused = [['empty region', [0, 0, 0, 9, [0]], pipes()], ['no descriptor', [0, 0, 9, 9, [0]], null],
            ['no stripes', [0, 0, 9, 9, []], pipes()], ['one pipe twice', [0, 0, 9, 9, [1, 1]], pipes()],
            ['more stripes than rows', [0, 0, 9, 1, [0, 1]], pipes()]];
        for (const [what, args, fds] of refused) {
            const answer = callAsync(application, 'Screenshot', new GLib.Variant('(iiiiah)', args), fds);
            equal(/InvalidArgs/.test(answer.error), true, what);
        }
        equal(calls.length, asked, 'the shell was not asked again');
    },
    'reports reach the application alone'() {
        service.emit({kind: 'began', x: 10, y: 20});
        service.emit({kind: 'cancelled'});
        service.emit({kind: 'hotKey', id: 7});
        spin(() => signals.application.length === 3);
        equal(signals.application, [['GestureBegan', [10, 20]], ['GestureCancelled', []], ['HotKeyPressed', [7]]],
            'application');
        callAsync(stranger, 'Activate', new GLib.Variant('(s)', ['x']));  // one round trip: anything sent has arrived
        equal(signals.stranger, [], 'stranger');
    },
});
