'use strict';

// The built application in a headless GNOME Shell with the extension: it starts, the extension serves it, and a
// held Alt drawn round a circle over a plain window, with the keys and pointer of a Mutter remote-desktop session,
// brings up the ask panel where the rule puts it, found as a screen reader finds it; paused, the same circle
// brings up nothing.  gjs app_e2e_test.js ORBEL_BINARY
imports.searchPath.unshift(imports.system.programPath.replace(/\/[^/]*$/, ''));
imports.gi.versions.Atspi = '2.0';
const {Atspi, Gio, GLib} = imports.gi;
const {check, finish, kKeys, owned, RemoteInput, shellEval, showDesktop, spin, windowFrames} =
    imports.shell_session;

const kCentre = [700, 500], kRadius = 120, kMargin = 12, kCardWidth = 356;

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
check(showDesktop(), 'the shell leaves its overview');
const launcher = new Gio.SubprocessLauncher({flags: Gio.SubprocessFlags.STDERR_MERGE});
launcher.setenv('WAYLAND_DISPLAY', 'wayland-0', true);
launcher.setenv('GDK_BACKEND', 'wayland', true);
launcher.set_stdout_file_path(`${GLib.getenv('HOME')}/plain.log`);
// The plain window under the circle, its stripe through the circle's centre.
const plain = launcher.spawnv(['gjs', `${imports.system.programPath.replace(/\/[^/]*$/, '')}/plain_window.js`,
    'plain', '400', '400', `${GLib.getenv('HOME')}/plain.given`]);
check(spin(() => 'plain' in windowFrames()), 'the plain window shows');
shellEval('global.get_window_actors().find(a => a.get_meta_window().get_title() === "plain").get_meta_window()' +
    `.move_frame(true, ${kCentre[0] - 200}, ${kCentre[1] - 200})`);
check(spin(() => windowFrames().plain?.x === kCentre[0] - 200), 'it stands under the circle');

const config = GLib.getenv('XDG_CONFIG_HOME');
GLib.mkdir_with_parents(`${config}/orbel`, 0o700);
GLib.file_set_contents(`${config}/orbel/settings.ini`, '[orbel]\norbel.onboardingCompleted=true\n');
launcher.set_stdout_file_path(`${GLib.getenv('HOME')}/orbel.log`);
const application = launcher.spawnv([ARGV[0]]);
check(owned('com.orbel.Zizeriv'), 'the application starts and owns its name');
Atspi.init();
check(spin(() => showingFrames().includes('Orbel island')), `the island shows (${showingFrames()})`);

const hands = new RemoteInput();
// Alt held at the circle's right, a hand's pause, once round with a motion every 12 ms, and Alt let go.
function circle() {
    hands.moveTo(kCentre[0] + kRadius, kCentre[1]);
    hands.key(kKeys.alt, true);
    spin(() => false, 0.1);
    const steps = 72;
    let [x, y] = [kRadius, 0];
    for (let i = 1; i <= steps; i++) {
        const angle = 2 * Math.PI * i / steps;
        hands.move(kRadius * Math.cos(angle) - x, kRadius * Math.sin(angle) - y);
        [x, y] = [kRadius * Math.cos(angle), kRadius * Math.sin(angle)];
        spin(() => false, 0.012);
    }
    hands.key(kKeys.alt, false);
}
circle();
check(spin(() => showingFrames().includes('Ask about this')), `the ask panel shows (${showingFrames()})`);
// Its card beside the loop on the right, tops level: the loop's right edge plus the margin. The window is the card
// with room for its shadow all round.
function card() {
    const frame = windowFrames()['Ask about this'];
    const shadow = frame ? (frame.width - kCardWidth) / 2 : 0;
    return frame && {x: frame.x + shadow, y: frame.y + shadow};
}
check(spin(() => card() && Math.abs(card().x - (kCentre[0] + kRadius + kMargin)) <= 3 &&
    Math.abs(card().y - (kCentre[1] - kRadius)) <= 3, 5), `the ask panel stands where the rule puts it (card at ${
    JSON.stringify(card())}, loop ${kCentre[0] - kRadius},${kCentre[1] - kRadius} ${2 * kRadius}×${2 * kRadius})`);

// Paused from the menu's action, the same circle brings up nothing.
hands.key(0xff1b /* Escape */, true);
hands.key(0xff1b, false);
check(spin(() => !showingFrames().includes('Ask about this')), 'Escape closes the ask panel');
Gio.DBus.session.call_sync('com.orbel.Zizeriv', '/com/orbel/Zizeriv', 'org.gtk.Actions', 'Activate',
    new GLib.Variant('(sava{sv})', ['toggle-circling', [], {}]), null, Gio.DBusCallFlags.NONE, 5000, null);
spin(() => false, 0.5);
circle();
check(!spin(() => showingFrames().includes('Ask about this'), 2), 'paused, a circle brings up nothing');

application.force_exit();
application.wait(null);
plain.force_exit();
finish();
