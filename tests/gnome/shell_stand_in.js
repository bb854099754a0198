'use strict';

// The extension's own D-Bus service with a scripted shell in place of GNOME Shell, for the application's client:
// circling on plays one gesture, a bound key is pressed at once, and pictures are one colour (ARGB given as the
// first argument) written into the caller's pipes.
imports.searchPath.unshift(`${imports.system.programPath.replace(/\/tests\/gnome\/[^/]*$/, '')}` +
    '/gnome-shell-extension/zizeriv@orbel.com');
const {GdkPixbuf, Gio, GLib} = imports.gi;
const {ShellService} = imports.service;
const {stripesOf} = imports.stripes;

const colour = Number(ARGV[0] ?? 0xff3366cc);
let service = null;
const kept = [];
const later = report => GLib.idle_add(GLib.PRIORITY_DEFAULT, () => (service.emit(report), GLib.SOURCE_REMOVE));
const shell = {
    setCircling(enabled) {
        if (!enabled)
            return;
        for (const report of [{kind: 'began', x: 10, y: 10}, {kind: 'point', x: 20, y: 10},
            {kind: 'ended', x: 20, y: 10}])
            later(report);
    },
    place() {},
    activate() {},
    bindHotKey() {
        later({kind: 'hotKey', id: 7});
        return 7;
    },
    unbindHotKey() {},
    // Each stripe written after the answer, in two parts a moment apart, as the shell writes while it encodes; the
    // top row of stripe i is 0xff0000ii. A region of width 13 gets stripes cut short, one of width 14 pipes that
    // stay open and silent.
    screenshot(_x, _y, width, height, fds) {
        const stripes = stripesOf(height, fds.length);
        fds.forEach((fd, i) => {
            const pixbuf = GdkPixbuf.Pixbuf.new(GdkPixbuf.Colorspace.RGB, true, 8, width, stripes[i].height);
            pixbuf.fill(((colour << 8) | (colour >>> 24)) >>> 0);  // RGBA
            pixbuf.new_subpixbuf(0, 0, width, 1).fill(((i << 8) | 0xff) >>> 0);
            const [, png] = pixbuf.save_to_bufferv('png', [], []);
            const stream = new Gio.UnixOutputStream({fd, close_fd: true});
            const half = png.length >> 1;
            const parts = width === 13 ? [png.subarray(0, half)] : [png.subarray(0, half), png.subarray(half)];
            kept.push(stream);
            if (width === 14)
                return;
            GLib.timeout_add(GLib.PRIORITY_DEFAULT, 10, () => {
                stream.write_all(parts.shift(), null);
                if (parts.length)
                    return GLib.SOURCE_CONTINUE;
                stream.close(null);
                return GLib.SOURCE_REMOVE;
            });
        });
    },
};
service = new ShellService(Gio.DBus.session, shell);
new GLib.MainLoop(null, false).run();
