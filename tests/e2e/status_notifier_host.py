"""A StatusNotifier watcher and host on the session bus, as a desktop panel runs one: it takes the watcher's name,
accepts item registrations, and reads an item's properties and its com.canonical.dbusmenu menu. Needs PyGObject."""

import time

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

WATCHER_XML = """
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>"""


class StatusNotifierHost:
    def __init__(self):
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION)
        self.items = []  # (bus name, object path), in the order they registered
        self.context = GLib.MainContext.default()
        info = Gio.DBusNodeInfo.new_for_xml(WATCHER_XML).interfaces[0]
        self.registration = self.bus.register_object("/StatusNotifierWatcher", info, self._call, self._property)
        self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                           GLib.Variant("(su)", ("org.kde.StatusNotifierWatcher", 4)), None,
                           Gio.DBusCallFlags.NONE, -1, None)
        self.host_name = f"org.kde.StatusNotifierHost-{id(self)}"
        self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                           GLib.Variant("(su)", (self.host_name, 4)), None, Gio.DBusCallFlags.NONE, -1, None)

    def close(self):
        self.bus.unregister_object(self.registration)

    def _call(self, connection, sender, path, interface, method, parameters, invocation):
        if method == "RegisterStatusNotifierItem":
            (service,) = parameters.unpack()
            # An item may name its object path and leave the bus name to the sender.
            self.items.append((sender, service) if service.startswith("/") else (service, "/StatusNotifierItem"))
        invocation.return_value(None)

    def _property(self, connection, sender, path, interface, name):
        return {
            "RegisteredStatusNotifierItems": GLib.Variant("as", [f"{n}{p}" for n, p in self.items]),
            "IsStatusNotifierHostRegistered": GLib.Variant("b", True),
            "ProtocolVersion": GLib.Variant("i", 0),
        }[name]

    def pump(self, seconds=0.0):
        deadline = time.monotonic() + seconds
        while True:
            while self.context.pending():
                self.context.iteration(False)
            if time.monotonic() >= deadline:
                return
            time.sleep(0.02)

    def wait_for(self, predicate, timeout=10.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            self.pump()
            if predicate():
                return True
            time.sleep(0.02)
        return predicate()

    def _sync(self, name, path, interface, method, args, reply_type=None):
        return self.bus.call_sync(name, path, interface, method, args,
                                  GLib.VariantType(reply_type) if reply_type else None,
                                  Gio.DBusCallFlags.NONE, 5000, None).unpack()

    def item_properties(self, item):
        name, path = item
        (props,) = self._sync(name, path, "org.freedesktop.DBus.Properties", "GetAll",
                              GLib.Variant("(s)", ("org.kde.StatusNotifierItem",)), "(a{sv})")
        return props

    def menu_rows(self, item):
        """The menu's top rows in order: (id, label or None for a separator, enabled, shortcut)."""
        name = item[0]
        menu = self.item_properties(item)["Menu"]
        revision, (root, root_props, children) = self._sync(
            name, menu, "com.canonical.dbusmenu", "GetLayout", GLib.Variant("(iias)", (0, -1, [])), "(u(ia{sv}av))")
        rows = []
        for child in children:
            row_id, props, _ = child
            separator = props.get("type") == "separator"
            rows.append((row_id, None if separator else props.get("label", ""), props.get("enabled", True),
                         props.get("shortcut")))
        return rows

    def about_to_show(self, item):
        menu = self.item_properties(item)["Menu"]
        return self._sync(item[0], menu, "com.canonical.dbusmenu", "AboutToShow", GLib.Variant("(i)", (0,)), "(b)")

    def click(self, item, row_id):
        menu = self.item_properties(item)["Menu"]
        self._sync(item[0], menu, "com.canonical.dbusmenu", "Event",
                   GLib.Variant("(isvu)", (row_id, "clicked", GLib.Variant("i", 0), 0)))
