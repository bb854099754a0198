/* exported ZizerivShell */
'use strict';

const {Clutter, Gio, GLib, Meta, Shell, cairo} = imports.gi;
const Main = imports.ui.main;
const Me = imports.misc.extensionUtils.getCurrentExtension();
const {GestureTracker} = Me.imports.gesture;
const {frameOrigin} = Me.imports.placement;
const {InputReplay} = Me.imports.replay;
const {ShellService} = Me.imports.service;
const {stripesOf} = Me.imports.stripes;

// What the shell does for the application, written against the shell's API as GNOME 43 to 49 share it; only the
// way an extension is loaded differs between them (extension.js).

// Client windows get the keyboard and pointer events, the stage does not: between holds of Alt the modifier state
// and the pointer are read at this period; during one the stage holds a grab and sees every key and button, and
// hands the ones that spoil the hold back to the window they were meant for.
const kPollMilliseconds = 8;
const kLockMasks = Clutter.ModifierType.LOCK_MASK | Clutter.ModifierType.MOD2_MASK;
const kModifierMasks = Clutter.ModifierType.SHIFT_MASK | Clutter.ModifierType.CONTROL_MASK |
    Clutter.ModifierType.MOD1_MASK | Clutter.ModifierType.SUPER_MASK | Clutter.ModifierType.MOD4_MASK;
const kButtonMasks = Clutter.ModifierType.BUTTON1_MASK | Clutter.ModifierType.BUTTON2_MASK |
    Clutter.ModifierType.BUTTON3_MASK;

var ZizerivShell = class {
    enable() {
        this._pending = new Map();
        this._hotKeys = new Map();
        this._service = new ShellService(Gio.DBus.session, this);
        this._tracker = new GestureTracker(Clutter.ModifierType.MOD1_MASK, report => this._service.emit(report));
        this._modifiers = 0;
        this._pointer = [0, 0];
        this._replay = new InputReplay();
        this._handBack = [];
        this._devices = {};
        this._poll = GLib.timeout_add(GLib.PRIORITY_DEFAULT, kPollMilliseconds, () => this._read());
        this._created = global.display.connect('window-created', (_d, window) => this._placePending(window));
        this._accelerator = global.display.connect('accelerator-activated', (_d, action) => {
            const id = this._hotKeys.get(action);
            if (id)
                this._service.emit({kind: 'hotKey', id});
        });
    }

    disable() {
        this._tracker.setCircling(false);
        GLib.source_remove(this._poll);
        this._replay.clear();
        this._ungrab();
        this._devices = {};
        global.display.disconnect(this._created);
        global.display.disconnect(this._accelerator);
        for (const action of this._hotKeys.keys())
            global.display.ungrab_accelerator(action);
        this._service.destroy();
        this._service = null;
    }

    setCircling(enabled) {
        this._tracker.setCircling(enabled);
    }

    _read() {
        const [x, y, state] = global.get_pointer();
        const modifiers = state & kModifierMasks & ~kLockMasks;
        if (modifiers !== this._modifiers) {
            this._modifiers = modifiers;
            this._tracker.modifiersChanged(modifiers, x, y);
        }
        // A button held is seen here as well as by the grab, which a press can beat by a moment.
        if (state & kButtonMasks)
            this._tracker.buttonPressed();
        if (x !== this._pointer[0] || y !== this._pointer[1]) {
            this._pointer = [x, y];
            this._tracker.pointerMoved(x, y);
        }
        this._handBack.push(...this._replay.expired(GLib.get_monotonic_time() / 1000));
        this._holdInput();
        return GLib.SOURCE_CONTINUE;
    }

    // While Alt is held alone the shell holds the keyboard and pointer, so that another key or a click reaches us;
    // and until a key or button that spoilt the hold goes up, so that it can be handed back whole once the grab is
    // gone, where no grab of ours takes it again. A button the modifier state shows down may not have reached the
    // grab yet: the grab waits for it. A key pressed in the moment before, while the window still had the keyboard,
    // is seen as it goes up: its press went to the window, Alt with it, and this hold is not a gesture.
    _holdInput() {
        const wanted = this._tracker.holding || this._replay.waiting ||
            (this._grabbed && (global.get_pointer()[2] & kButtonMasks) !== 0);
        if (wanted && !this._grabbed)
            this._grab();
        else if (!wanted && this._grabbed)
            this._ungrab();
        if (!this._grabbed)
            this._handBack.splice(0).forEach(input => this._handOver(input));
    }

    _grab() {
        this._grabbed = Main.pushModal(global.stage, {actionMode: Shell.ActionMode.ALL});
        this._captured = global.stage.connect('captured-event', (_stage, event) => {
            const input = inputOf(event);
            const type = event.type();
            if (input) {
                const down = type === Clutter.EventType.KEY_PRESS || type === Clutter.EventType.BUTTON_PRESS;
                const {spoils, replay} = down ? this._replay.pressed(input, GLib.get_monotonic_time() / 1000)
                    : this._replay.released(input);
                if (spoils && input.device === 'keyboard')
                    this._tracker.keyPressed();
                else if (spoils)
                    this._tracker.buttonPressed();
                if (replay)
                    this._handBack.push(replay);
            } else if (type === Clutter.EventType.KEY_RELEASE) {
                // Alt going up ends the hold now, not at the next look at the modifiers.
                this._read();
            }
            this._holdInput();
            return Clutter.EVENT_PROPAGATE;
        });
    }

    _ungrab() {
        if (!this._grabbed)
            return;
        global.stage.disconnect(this._captured);
        Main.popModal(this._grabbed);
        this._grabbed = null;
    }

    // Through a device of the shell's own seat: the seat's state, Alt held with it, goes with the press.
    _handOver(input) {
        const time = GLib.get_monotonic_time();
        if (input.device === 'keyboard') {
            const keyboard = this._device(Clutter.InputDeviceType.KEYBOARD_DEVICE);
            keyboard.notify_key(time, input.code, Clutter.KeyState.PRESSED);
            keyboard.notify_key(time, input.code, Clutter.KeyState.RELEASED);
        } else {
            // The window under the pointer has it again only once the pointer moves: a move to where it stands.
            const [x, y] = global.get_pointer();
            const pointer = this._device(Clutter.InputDeviceType.POINTER_DEVICE);
            pointer.notify_absolute_motion(time, x, y);
            pointer.notify_button(time, input.code, Clutter.ButtonState.PRESSED);
            pointer.notify_button(time, input.code, Clutter.ButtonState.RELEASED);
        }
    }

    _device(type) {
        if (!this._devices[type]) {
            // Later shells reach the backend through the stage's context; GNOME 43 has only the default one.
            const backend = global.stage.context?.get_backend() ?? Clutter.get_default_backend();
            this._devices[type] = backend.get_default_seat().create_virtual_device(type);
        }
        return this._devices[type];
    }

    // The region painted afresh into a texture, without the cursor and without the caller's windows, which are
    // hidden for that paint alone, so that no frame on the screen lacks them. The PNGs are made after the answer
    // has gone, one stripe per pipe, each encoded on a thread of its own, and each pipe closed at its end or early
    // if anything fails. They wait for the shell's own work (the windows just shown, the next frame) to go first.
    screenshot(x, y, width, height, fds, callerPid) {
        const streams = fds.map(fd => new Gio.UnixOutputStream({fd, close_fd: true}));
        const region = new cairo.RectangleInt({x, y, width, height});
        const [, , , scale] = global.stage.get_capture_final_size(region);
        const hidden = global.get_window_actors().filter(actor =>
            actor.visible && actor.get_meta_window().get_pid() === callerPid);
        hidden.forEach(actor => actor.hide());
        let content;
        try {
            content = global.stage.paint_to_content(region, scale, Clutter.PaintFlag.NO_CURSORS);
        } catch (error) {
            streams.forEach(stream => stream.close(null));
            throw error;
        } finally {
            hidden.forEach(actor => actor.show());
        }
        GLib.idle_add(GLib.PRIORITY_DEFAULT_IDLE, () => {
            const texture = content.get_texture();
            const stripes = stripesOf(texture.get_height(), streams.length);
            streams.forEach((stream, i) => {
                Shell.Screenshot.composite_to_stream(texture, 0, stripes[i].y, texture.get_width(), stripes[i].height,
                    scale, null, 0, 0, 1, stream, (_source, result) => {
                        try {
                            Shell.Screenshot.composite_to_stream_finish(result);
                        } catch (error) {
                            // The caller may have gone, or given up: it sees a picture without its end.
                        }
                        stream.close(null);
                    });
            });
            return GLib.SOURCE_REMOVE;
        });
    }

    place(title, x, y, above, callerPid) {
        this._pending.set(title, {x, y, above, pid: callerPid});
        for (const window of windowsOf(callerPid, title))
            this._placeNow(window);
    }

    activate(title, callerPid) {
        for (const window of windowsOf(callerPid, title))
            window.activate(global.get_current_time());
    }

    bindHotKey(accelerator) {
        const action = global.display.grab_accelerator(accelerator, Meta.KeyBindingFlags.NONE);
        if (action === Meta.KeyBindingAction.NONE)
            return 0;
        Main.wm.allowKeybinding(Meta.external_binding_name_for_action(action), Shell.ActionMode.ALL);
        this._hotKeys.set(action, action);
        return action;
    }

    unbindHotKey(id) {
        if (this._hotKeys.delete(id))
            global.display.ungrab_accelerator(id);
    }

    _placePending(window) {
        // A window is created before its title and its first frame arrive.
        const handler = window.connect('shown', () => {
            window.disconnect(handler);
            this._placeNow(window);
        });
    }

    _placeNow(window) {
        const request = this._pending.get(window.get_title());
        if (!request || request.pid !== window.get_pid())
            return;
        const origin = frameOrigin(request, window.get_frame_rect(), window.get_buffer_rect());
        window.move_frame(true, origin.x, origin.y);
        if (request.above)
            window.make_above();
        else
            window.unmake_above();
    }
};

function isAlt(keysym) {
    return keysym === Clutter.KEY_Alt_L || keysym === Clutter.KEY_Alt_R || keysym === Clutter.KEY_Meta_L;
}

// A key other than Alt, or a button, as the seat names it; key codes are evdev's.
function inputOf(event) {
    switch (event.type()) {
    case Clutter.EventType.KEY_PRESS:
    case Clutter.EventType.KEY_RELEASE:
        return isAlt(event.get_key_symbol()) ? null : {device: 'keyboard', code: event.get_event_code()};
    case Clutter.EventType.BUTTON_PRESS:
    case Clutter.EventType.BUTTON_RELEASE:
        return {device: 'pointer', code: event.get_button()};
    default:
        return null;
    }
}

function windowsOf(pid, title) {
    return global.display.list_all_windows().filter(window => window.get_pid() === pid && window.get_title() === title);
}
