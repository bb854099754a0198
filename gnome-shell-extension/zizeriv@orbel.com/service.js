/* exported ShellService, callerAllowed, kBusName, kObjectPath, kInterfaceName, kApplicationName, kVersion */
'use strict';

const {Gio, GLib} = imports.gi;

var kBusName = 'com.orbel.Zizeriv.Shell';
var kObjectPath = '/com/orbel/Zizeriv/Shell';
var kInterfaceName = 'com.orbel.Zizeriv.Shell1';
var kApplicationName = 'com.orbel.Zizeriv';
var kVersion = 2;
// Each stripe is a thread of the shell's encoding it.
const kMostStripes = 16;

const kInterface = `<node>
  <interface name="${kInterfaceName}">
    <property name="Version" type="u" access="read"/>
    <method name="SetCircling"><arg name="enabled" type="b" direction="in"/></method>
    <method name="Screenshot">
      <arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/>
      <arg name="width" type="i" direction="in"/><arg name="height" type="i" direction="in"/>
      <arg name="stripes" type="ah" direction="in"/>
    </method>
    <method name="Place">
      <arg name="title" type="s" direction="in"/>
      <arg name="x" type="i" direction="in"/><arg name="y" type="i" direction="in"/>
      <arg name="above" type="b" direction="in"/>
    </method>
    <method name="Activate"><arg name="title" type="s" direction="in"/></method>
    <method name="BindHotKey">
      <arg name="accelerator" type="s" direction="in"/><arg name="id" type="u" direction="out"/>
    </method>
    <method name="UnbindHotKey"><arg name="id" type="u" direction="in"/></method>
    <signal name="GestureBegan"><arg name="x" type="d"/><arg name="y" type="d"/></signal>
    <signal name="GesturePoint"><arg name="x" type="d"/><arg name="y" type="d"/></signal>
    <signal name="GestureEnded"><arg name="x" type="d"/><arg name="y" type="d"/></signal>
    <signal name="GestureCancelled"/>
    <signal name="HotKeyPressed"><arg name="id" type="u"/></signal>
  </interface>
</node>`;

// Only the running application may ask: the caller's unique name must be the one that owns the application's
// well-known name right now. No owner, no caller.
function callerAllowed(sender, applicationOwner) {
    return Boolean(sender) && Boolean(applicationOwner) && sender === applicationOwner;
}

// Our interface on the session bus. `shell` does the work: setCircling(enabled), screenshot(x, y, width, height,
// fds, callerPid), which paints the region at once (or throws) and later writes the PNG of one horizontal stripe,
// from the top, into each of the caller's pipes `fds`, closing each at its end, so that the answer need wait
// neither for the paint nor for the encoding; place(title, x, y, above, callerPid) and
// activate(title, callerPid) for the caller's windows of that title, bindHotKey(accelerator) → id or 0,
// unbindHotKey(id). Signals go to the application alone, never broadcast.
var ShellService = class {
    constructor(connection, shell) {
        this._connection = connection;
        this._shell = shell;
        this._ownedBy(null);
        this._object = Gio.DBusExportedObject.wrapJSObject(kInterface, this);
        this._object.export(connection, kObjectPath);
        this._watch = Gio.bus_watch_name_on_connection(connection, kApplicationName, Gio.BusNameWatcherFlags.NONE,
            (_c, _name, owner) => this._ownedBy(owner), () => this._ownedBy(null));
        this._nameId = Gio.bus_own_name_on_connection(connection, kBusName, Gio.BusNameOwnerFlags.NONE, null, null);
    }

    destroy() {
        Gio.bus_unown_name(this._nameId);
        Gio.bus_unwatch_name(this._watch);
        this._object.unexport();
    }

    _ownedBy(owner) {
        this._owner = owner;
        this._ownerPid = null;
    }

    get Version() {
        return kVersion;
    }

    emit(report) {
        if (!this._owner)
            return;
        const names = {began: 'GestureBegan', point: 'GesturePoint', ended: 'GestureEnded'};
        if (report.kind === 'cancelled')
            this._signal('GestureCancelled', null);
        else if (report.kind === 'hotKey')
            this._signal('HotKeyPressed', new GLib.Variant('(u)', [report.id]));
        else
            this._signal(names[report.kind], new GLib.Variant('(dd)', [report.x, report.y]));
    }

    _signal(name, parameters) {
        this._connection.emit_signal(this._owner, kObjectPath, kInterfaceName, name, parameters);
    }

    _refused(invocation) {
        if (callerAllowed(invocation.get_sender(), this._owner))
            return false;
        invocation.return_dbus_error('org.freedesktop.DBus.Error.AccessDenied',
            'Only the running Orbel Zizeriv may use this interface');
        return true;
    }

    SetCirclingAsync([enabled], invocation) {
        if (this._refused(invocation))
            return;
        this._shell.setCircling(enabled);
        invocation.return_value(null);
    }

    ScreenshotAsync([x, y, width, height, handles], invocation) {
        if (this._refused(invocation))
            return;
        // Taken out of the message, which would hold a copy of each pipe's end, and keep the pipe open, until the
        // garbage collector came for it.
        const fds = invocation.get_message().get_unix_fd_list()?.steal_fds() ?? [];
        const stripes = handles.map(handle => fds[handle]);
        const usable = width > 0 && height > 0 && stripes.length > 0 &&
            stripes.length <= Math.min(kMostStripes, height) && stripes.every(fd => fd !== undefined) &&
            new Set(stripes).size === stripes.length;
        fds.filter(fd => !usable || !stripes.includes(fd)).forEach(fd => GLib.close(fd));
        if (!usable) {
            invocation.return_dbus_error('org.freedesktop.DBus.Error.InvalidArgs', 'An empty region or no pipes');
            return;
        }
        // The answer goes out from the bus's own thread while the shell paints in this same turn of its main loop:
        // nothing the caller shows once answered can reach the screen before that paint. A paint that fails ends
        // the pipes early, which the caller reads as no picture.
        const pid = this._callerPid(invocation);
        invocation.return_value(null);
        try {
            this._shell.screenshot(x, y, width, height, stripes, pid);
        } catch (error) {
            logError(error, 'Orbel Zizeriv: no picture');
        }
    }

    PlaceAsync([title, x, y, above], invocation) {
        if (this._refused(invocation))
            return;
        this._shell.place(title, x, y, above, this._callerPid(invocation));
        invocation.return_value(null);
    }

    ActivateAsync([title], invocation) {
        if (this._refused(invocation))
            return;
        this._shell.activate(title, this._callerPid(invocation));
        invocation.return_value(null);
    }

    BindHotKeyAsync([accelerator], invocation) {
        if (this._refused(invocation))
            return;
        invocation.return_value(new GLib.Variant('(u)', [this._shell.bindHotKey(accelerator)]));
    }

    UnbindHotKeyAsync([id], invocation) {
        if (this._refused(invocation))
            return;
        this._shell.unbindHotKey(id);
        invocation.return_value(null);
    }

    // Only the owner is served, so its process is asked of the bus once, not on every call (a blocking round trip
    // in the shell).
    _callerPid(invocation) {
        if (this._ownerPid === null) {
            const reply = this._connection.call_sync('org.freedesktop.DBus', '/org/freedesktop/DBus',
                'org.freedesktop.DBus', 'GetConnectionUnixProcessID',
                new GLib.Variant('(s)', [invocation.get_sender()]), null, Gio.DBusCallFlags.NONE, 500, null);
            this._ownerPid = reply.deep_unpack()[0];
        }
        return this._ownerPid;
    }
};
