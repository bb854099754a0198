// The GNOME 45 extension loaded as that shell loads it, its own modules in their ES form, with what the shell offers
// standing in (entry_test.js RESOURCE EXTENSION_DIR): enabled, our service is on the bus; disabled, it is gone and
// the shell's signals are let go.
import Gio from 'gi://Gio';
import GLib from 'gi://GLib';

const [resource, folder] = ARGV;
Gio.resources_register(Gio.Resource.load(resource));
const {equal, run} = await import(`file://${GLib.path_get_dirname(resource)}/check.js`);
const {Extension} = await import('resource:///org/gnome/shell/extensions/extension.js');
const {kBusName, kObjectPath, kInterfaceName, kVersion} = await import(`file://${folder}/service.js`);

const connected = new Set();
let next = 1;
globalThis.global = {
    display: {
        connect: () => (connected.add(next), next++),
        disconnect: id => connected.delete(id),
        ungrab_accelerator() {},
    },
    get_pointer: () => [0, 0, 0],
};

function spin(until) {
    const deadline = GLib.get_monotonic_time() + 10 * 1000000;
    while (!until() && GLib.get_monotonic_time() < deadline)
        GLib.MainContext.default().iteration(true);
    return until();
}

function owned() {
    const reply = Gio.DBus.session.call_sync('org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus',
        'NameHasOwner', new GLib.Variant('(s)', [kBusName]), null, Gio.DBusCallFlags.NONE, 2000, null);
    return reply.deep_unpack()[0];
}

const metadata = JSON.parse(new TextDecoder().decode(GLib.file_get_contents(`${folder}/metadata.json`)[1]));
const {default: ZizerivExtension} = await import(`file://${folder}/extension.js`);

run({
    'the metadata names the releases that load ES modules, under the one uuid'() {
        equal(metadata.uuid, 'zizeriv@orbel.com', 'uuid');
        equal(metadata['shell-version'].includes('45'), true, 'GNOME 45');
        equal(metadata['shell-version'].some(version => Number(version) < 45), false, 'no older release');
    },
    'enabled, the service answers on the bus; disabled, it is gone'() {
        const extension = new ZizerivExtension(metadata);
        equal(extension instanceof Extension, true, 'an Extension');
        extension.enable();
        equal(spin(owned), true, 'owned after enable');
        let version = null;
        Gio.DBus.session.call(kBusName, kObjectPath, 'org.freedesktop.DBus.Properties', 'Get',
            new GLib.Variant('(ss)', [kInterfaceName, 'Version']), null, Gio.DBusCallFlags.NONE, 2000, null,
            (connection, result) => (version = connection.call_finish(result)));
        spin(() => version !== null);
        equal(version.deep_unpack()[0].deep_unpack(), kVersion, 'version');
        equal(connected.size > 0, true, 'the shell\'s signals connected');
        extension.disable();
        equal(spin(() => !owned()), true, 'gone after disable');
        equal(connected.size, 0, 'signals let go');
    },
});
