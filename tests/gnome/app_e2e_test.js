'use strict';

// The built application in a headless GNOME Shell with the extension: it starts, the extension serves it, and a
// held Alt drawn round a circle over a plain window, with the keys and pointer of a Mutter remote-desktop session,
// with the island opened showing the service's clips as its rows, brings up the ask panel where the rule puts it,
// found as a screen reader finds it; its first pill hands the page
// a picture of the region as the desktop paints it, with the mark and without the trail, and the HUD opens beside
// the loop; paused, the same circle brings up nothing.  gjs app_e2e_test.js ORBEL_BINARY
imports.searchPath.unshift(imports.system.programPath.replace(/\/[^/]*$/, ''));
imports.gi.versions.Atspi = '2.0';
imports.gi.versions.Soup = '3.0';
const {Atspi, GdkPixbuf, Gio, GLib, Soup} = imports.gi;
const {check, finish, kKeys, owned, RemoteInput, shellEval, showDesktop, showingFrames, spin, windowFrames} =
    imports.shell_session;

const kCentre = [700, 500], kRadius = 120, kMargin = 12, kCardWidth = 356, kHudWidth = 640, kHudGap = 14;
// The circle mark's colour, and how far from its line its strokes and their soft edges reach.
const kMark = [200, 86, 66], kMarkReach = 4;

// A stand-in for the service on loopback: its page announces itself and sends back every payload it is handed.
const kPage = `<!doctype html><html><body style="background:transparent"><script>
window.__orbelTranslateStart = payload => fetch("/record", {method: "POST", body: JSON.stringify(payload)});
window.webkit.messageHandlers.orbelHud.postMessage({type: "ready"});
</script></body></html>`;
const kClips = [['eigen:12', 'Eigenvalues of a matrix'], ['limits:40', 'Limits at infinity']];
const payloads = [];
const server = new Soup.Server();
server.add_handler(null, (_server, message, path) => {
    if (message.get_method() === 'POST' && path === '/record') {
        payloads.push(JSON.parse(new TextDecoder().decode(message.get_request_body().flatten().get_data())));
        message.set_status(204, null);
    } else if (path === '/api/translate/clips') {
        message.set_status(200, null);
        message.set_response('application/json', Soup.MemoryUse.COPY, new TextEncoder().encode(JSON.stringify({
            clips: kClips.map(([id, title]) => ({id, title, url: `https://video.example/${id}`})),
        })));
    } else {
        message.set_status(200, null);
        message.set_response('text/html', Soup.MemoryUse.COPY, new TextEncoder().encode(kPage));
    }
});
server.listen_local(0, Soup.ServerListenOptions.IPV4_ONLY);
const serverUrl = `http://127.0.0.1:${server.get_uris()[0].get_port()}`;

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
GLib.file_set_contents(`${config}/orbel/settings.ini`,
    `[orbel]\norbel.onboardingCompleted=true\norbel.serverBaseURL=${serverUrl}\n`);
launcher.set_stdout_file_path(`${GLib.getenv('HOME')}/orbel.log`);
const application = launcher.spawnv([ARGV[0]]);
check(owned('com.orbel.Zizeriv'), 'the application starts and owns its name');
Atspi.init();
check(spin(() => showingFrames().includes('Orbel island')), `the island shows (${showingFrames()})`);

// The clips the service keeps are the island's rows, once it is opened as the dock's icon opens it.
function namesIn(windowName) {
    const names = [];
    const walk = node => {
        names.push(node.get_name());
        for (let i = 0; i < node.get_child_count(); i++)
            walk(node.get_child_at_index(i));
    };
    const desktop = Atspi.get_desktop(0);
    for (let a = 0; a < desktop.get_child_count(); a++) {
        const application = desktop.get_child_at_index(a);
        for (let w = 0; application && w < application.get_child_count(); w++) {
            if (application.get_child_at_index(w)?.get_name() === windowName)
                walk(application.get_child_at_index(w));
        }
    }
    return names;
}
Gio.DBus.session.call_sync('com.orbel.Zizeriv', '/com/orbel/Zizeriv', 'org.gtk.Application', 'Activate',
    new GLib.Variant('(a{sv})', [{}]), null, Gio.DBusCallFlags.NONE, 5000, null);
check(spin(() => kClips.every(([, title]) => namesIn('Orbel island').includes(title))),
    `the island's rows are the service's clips (${namesIn('Orbel island').filter(Boolean)})`);

const hands = new RemoteInput();
// Alt held at the circle's right, a hand's pause, once round with a motion every 12 ms, and Alt let go.
function circle() {
    check(!shellEval('Main.overview.visible'), 'the desktop shows, not the overview');
    check(hands.moveTo(kCentre[0] + kRadius, kCentre[1]), 'the pointer is at the circle\'s start');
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

// The first pill, pressed as a screen reader presses it, hands the picture to the page.
function control(windowName, name) {
    const desktop = Atspi.get_desktop(0);
    const search = node => {
        if (node.get_name() === name && node.get_role() === Atspi.Role.PUSH_BUTTON)
            return node;
        for (let i = 0; i < node.get_child_count(); i++) {
            const found = search(node.get_child_at_index(i));
            if (found)
                return found;
        }
        return null;
    };
    for (let a = 0; a < desktop.get_child_count(); a++) {
        const application = desktop.get_child_at_index(a);
        for (let w = 0; application && w < application.get_child_count(); w++) {
            const window = application.get_child_at_index(w);
            if (window?.get_name() === windowName)
                return search(window);
        }
    }
    return null;
}
control('Ask about this', 'Zizeriv')?.get_action_iface().do_action(0);
check(spin(() => payloads.length > 0, 60), 'the page is handed the picture');
if (payloads.length > 0)
    comparePicture(payloads[0].imageBase64);
const hud = () => windowFrames()['Orbel Zizeriv'];
check(spin(() => hud() && Math.abs(hud().x + (hud().width - kHudWidth) / 2 - (kCentre[0] + kRadius + kHudGap)) <= 3,
    10), `the HUD stands beside the loop (${JSON.stringify(hud())})`);

// The picture is the region round the loop as the plain window and the desktop behind it paint it, pixel for
// pixel, but for the circle mark: no trail, no panel, nothing shifted. Where the region lies follows from the loop
// the application found, a few pixels inside the circle drawn: the offset that matches is looked for.
function comparePicture(dataUrl) {
    const prefix = 'data:image/png;base64,';
    check(dataUrl.startsWith(prefix), 'the picture is a PNG data URL');
    const loader = new GdkPixbuf.PixbufLoader();
    loader.write_bytes(new GLib.Bytes(GLib.base64_decode(dataUrl.slice(prefix.length))));
    loader.close();
    const picture = loader.get_pixbuf();
    const [width, height] = [picture.get_width(), picture.get_height()];
    const [bytes, stride, channels] = [picture.get_pixels(), picture.get_rowstride(), picture.get_n_channels()];
    const pixel = (x, y) => [0, 1, 2].map(i => bytes[y * stride + x * channels + i]);
    // The mark: its colour's pixels, and the ellipse inscribed in their bounds.
    let [minX, minY, maxX, maxY] = [width, height, -1, -1];
    for (let y = 0; y < height; y++) {
        for (let x = 0; x < width; x++) {
            if (pixel(x, y).every((c, i) => Math.abs(c - kMark[i]) <= 12))
                [minX, minY, maxX, maxY] = [Math.min(minX, x), Math.min(minY, y), Math.max(maxX, x), Math.max(maxY, y)];
        }
    }
    if (!check(maxX > minX, 'the picture carries the circle mark'))
        return;
    const [cx, cy, a, b] = [(minX + maxX) / 2, (minY + maxY) / 2, (maxX - minX) / 2, (maxY - minY) / 2];
    const nearMark = (x, y) => Math.abs(Math.hypot((x - cx) / a, (y - cy) / b) - 1) * Math.min(a, b) < kMarkReach;
    // What the desktop shows at a point: the plain window's drawing over it, the desktop's colour round it.
    const desktop = pixel(0, 0);
    const window = [kCentre[0] - 200, kCentre[1] - 200, 400];
    const expected = (X, Y) => {
        const [x, y] = [X - window[0], Y - window[1]];
        if (x < 0 || y < 0 || x >= window[2] || y >= window[2])
            return desktop;
        if (Math.abs(x + 0.5 - window[2] / 2) < 10)
            return [0, 0, 0];
        const t = x / window[2];
        return [40 + 180 * t, 160 + 80 * t, 220 + 30 * t];
    };
    // Its origin on the desktop, from the circle drawn: the loop's box grown by the context margins. The loop's box
    // is not on whole pixels, so the region is resampled: a pixel may be any blend of the scene a pixel round it.
    const origin = [kCentre[0] - kRadius - 160, kCentre[1] - kRadius - 132];
    const fits = (got, X, Y) => [0, 1, 2].every(i => {
        const around = [-1, 0, 1].flatMap(dy => [-1, 0, 1].map(dx => expected(X + dx, Y + dy)[i]));
        return got[i] >= Math.min(...around) - 2 && got[i] <= Math.max(...around) + 2;
    });
    const exactly = (got, X, Y) => expected(X, Y).every((c, i) => Math.abs(got[i] - c) <= 2);
    const differing = (dx, dy, step, match) => {
        let count = 0;
        for (let y = 0; y < height; y += step) {
            for (let x = 0; x < width; x += step) {
                if (!nearMark(x, y) && !match(pixel(x, y), x + origin[0] + dx, y + origin[1] + dy))
                    count++;
            }
        }
        return count;
    };
    let best = {dx: 0, dy: 0, count: Infinity};
    for (let dy = -8; dy <= 8; dy++) {
        for (let dx = -8; dx <= 8; dx++) {
            const count = differing(dx, dy, 3, exactly);
            if (count < best.count)
                best = {dx, dy, count};
        }
    }
    const count = differing(best.dx, best.dy, 1, fits);
    check(count === 0, `the picture (${width}×${height}) is the desktop's own but for the mark: ${count} pixels ` +
        `differ elsewhere, the region ${best.dx},${best.dy} from the circle's`);
}

// Paused from the menu's action, the same circle brings up nothing.
Gio.DBus.session.call_sync('com.orbel.Zizeriv', '/com/orbel/Zizeriv', 'org.gtk.Actions', 'Activate',
    new GLib.Variant('(sava{sv})', ['toggle-circling', [], {}]), null, Gio.DBusCallFlags.NONE, 5000, null);
spin(() => false, 0.5);
circle();
check(!spin(() => showingFrames().includes('Ask about this'), 2), 'paused, a circle brings up nothing');

application.force_exit();
application.wait(null);
plain.force_exit();
finish();
