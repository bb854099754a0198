'use strict';

// Inside a headless GNOME Shell with the extension enabled: the interface answers the running application only,
// and the picture of a region arrives as a descriptor.
const {Gio, GLib, GdkPixbuf} = imports.gi;

const kBusName = 'com.orbel.Zizeriv.Shell', kPath = '/com/orbel/Zizeriv/Shell';
const kInterface = 'com.orbel.Zizeriv.Shell1';
let failures = 0;

function connect() {
    return Gio.DBusConnection.new_for_address_sync(Gio.dbus_address_get_for_bus_sync(Gio.BusType.SESSION, null),
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, null, null);
}

function spin(until, seconds = 60) {
    const deadline = GLib.get_monotonic_time() + seconds * 1000000;
    while (!until() && GLib.get_monotonic_time() < deadline)
        GLib.MainContext.default().iteration(true);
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
imports.system.exit(failures ? 1 : 0);
