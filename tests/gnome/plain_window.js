'use strict';

// A plain client window of the tests: a blue gradient with a black stripe down its middle, so that any shift of a
// picture taken of it shows, undecorated, titled as asked. It writes each key and button it is given to a file, with
// the modifiers held ("key NAME alt", "button N", a line each), so that a test sees what reached it.
//   gjs plain_window.js TITLE WIDTH HEIGHT FILE
imports.gi.versions.Gtk = '3.0';
imports.gi.versions.Gdk = '3.0';
const {Gdk, Gio, Gtk} = imports.gi;

const output = Gio.File.new_for_path(ARGV[3]).replace(null, false, Gio.FileCreateFlags.NONE, null);
const tell = line => (output.write_all(`${line}\n`, null), output.flush(null));
const kModifiers = [['shift', Gdk.ModifierType.SHIFT_MASK], ['control', Gdk.ModifierType.CONTROL_MASK],
    ['alt', Gdk.ModifierType.MOD1_MASK], ['super', Gdk.ModifierType.SUPER_MASK]];
const given = (what, event) => tell([what, ...kModifiers.filter(([, mask]) => event.get_state()[1] & mask)
    .map(([name]) => name)].join(' '));

Gtk.init(null);
const [title, width, height] = [ARGV[0], Number(ARGV[1]), Number(ARGV[2])];
const window = new Gtk.Window({title, decorated: false, default_width: width, default_height: height});
const area = new Gtk.DrawingArea();
area.connect('draw', (_area, cr) => {
    for (let x = 0; x < width; x++) {
        const t = x / width;
        cr.setSourceRGB((40 + 180 * t) / 255, (160 + 80 * t) / 255, (220 + 30 * t) / 255);
        cr.rectangle(x, 0, 1, height);
        cr.fill();
    }
    cr.setSourceRGB(0, 0, 0);
    cr.rectangle(width / 2 - 10, 0, 20, height);
    cr.fill();
    return true;
});
window.add(area);
window.add_events(Gdk.EventMask.KEY_PRESS_MASK);
area.add_events(Gdk.EventMask.BUTTON_PRESS_MASK);
window.connect('key-press-event', (_w, event) => {
    given(`key ${Gdk.keyval_name(event.get_keyval()[1])}`, event);
    return false;
});
area.connect('button-press-event', (_w, event) => {
    given(`button ${event.get_button()[1]}`, event);
    return true;
});
window.connect('destroy', () => Gtk.main_quit());
window.show_all();
Gtk.main();
