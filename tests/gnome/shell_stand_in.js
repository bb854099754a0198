'use strict';

// The extension's own D-Bus service with a scripted shell in place of GNOME Shell, for the application's client:
// circling on plays one gesture, a bound key is pressed at once, and pictures are one colour (ARGB given as the
// first argument) in a file without a name.
imports.searchPath.unshift(`${imports.system.programPath.replace(/\/tests\/gnome\/[^/]*$/, '')}` +
    '/gnome-shell-extension/zizeriv@orbel.com');
const {GdkPixbuf, Gio, GLib} = imports.gi;
const {ShellService} = imports.service;

const colour = Number(ARGV[0] ?? 0xff3366cc);
let service = null;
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
    screenshot(_x, _y, width, height) {
        const pixbuf = GdkPixbuf.Pixbuf.new(GdkPixbuf.Colorspace.RGB, true, 8, width, height);
        pixbuf.fill(((colour << 8) | (colour >>> 24)) >>> 0);  // RGBA
        const [, png] = pixbuf.save_to_bufferv('png', [], []);
        const [fd, path] = GLib.file_open_tmp('orbel-stand-in-XXXXXX.png');
        GLib.unlink(path);
        new Gio.UnixOutputStream({fd, close_fd: false}).write_all(png, null);
        return Promise.resolve(fd);
    },
};
service = new ShellService(Gio.DBus.session, shell);
new GLib.MainLoop(null, false).run();
