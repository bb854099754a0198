'use strict';

// The built application in a headless GNOME Shell without our extension: it starts at once, and the menu's Circle
// Screen Now reads the whole screen through the desktop portal (allowed beforehand, as the user answers the
// portal's question once), brings up the ask panel and leaves no picture file behind.
//   gjs app_without_extension_test.js ORBEL_BINARY
imports.searchPath.unshift(imports.system.programPath.replace(/\/[^/]*$/, ''));
const {Atspi, Gio, GLib} = imports.gi;
const {check, finish, owned, showingFrames, spin} = imports.shell_session;

function pictures(folder) {
    const found = [];
    const children = Gio.File.new_for_path(folder).enumerate_children('standard::name', 0, null);
    for (let info; (info = children.next_file(null));) {
        if (info.get_name().endsWith('.png'))
            found.push(info.get_name());
    }
    return found;
}

check(owned('org.gnome.Shell.Screenshot'), 'the shell runs');
check(!owned('com.orbel.Zizeriv.Shell', Gio.DBus.session, 1), 'no extension serves here');
Gio.DBus.session.call_sync('org.freedesktop.impl.portal.PermissionStore',
    '/org/freedesktop/impl/portal/PermissionStore', 'org.freedesktop.impl.portal.PermissionStore', 'SetPermission',
    new GLib.Variant('(sbssas)', ['screenshot', true, 'screenshot', '', ['yes']]), null, 0, 10000, null);

const home = GLib.getenv('HOME');
const config = GLib.getenv('XDG_CONFIG_HOME');
GLib.mkdir_with_parents(`${config}/orbel`, 0o700);
GLib.file_set_contents(`${config}/orbel/settings.ini`, '[orbel]\norbel.onboardingCompleted=true\n');
const launcher = new Gio.SubprocessLauncher({flags: Gio.SubprocessFlags.STDERR_MERGE});
launcher.setenv('WAYLAND_DISPLAY', 'wayland-0', true);
launcher.set_stdout_file_path(`${home}/orbel.log`);
const application = launcher.spawnv([ARGV[0]]);
check(owned('com.orbel.Zizeriv'), 'the application starts and owns its name');
Atspi.init();
check(spin(() => showingFrames().includes('Orbel island')), `the island shows (${showingFrames()})`);
Gio.DBus.session.call_sync('com.orbel.Zizeriv', '/com/orbel/Zizeriv', 'org.gtk.Actions', 'Activate',
    new GLib.Variant('(sava{sv})', ['trigger-manual', [], {}]), null, 0, 5000, null);
check(spin(() => showingFrames().includes('Ask about this'), 60), `the ask panel shows (${showingFrames()})`);
check(pictures(home).length === 0, `the portal's picture is gone (${pictures(home)})`);
application.force_exit();
application.wait(null);
finish();
