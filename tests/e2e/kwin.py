"""Helpers for the tests on headless KWin (scripts/with-test-desktop --kwin), as sway.py has them for sway: the
screen through KWin's own screenshot interface, and the portal's shortcuts as KWin's shortcut daemon holds them.
The hands are sway.py's."""

import os
import threading

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

WIDTH, HEIGHT = 1440, 900
# The portal files our shortcuts under our session's name.
COMPONENT = "/component/Orbel_Zizeriv"


def _bus():
    return Gio.bus_get_sync(Gio.BusType.SESSION)


def screenshot(region=None):
    """The screen, or the region (x, y, width, height) of it, as KWin reads it (without the cursor): a function of
    (x, y) relative to the region giving (r, g, b), with .width and .height."""
    x, y, width, height = region or (0, 0, WIDTH, HEIGHT)
    read_end, write_end = os.pipe()
    fds = Gio.UnixFDList.new()
    index = fds.append(write_end)
    os.close(write_end)
    chunks = []
    reader = threading.Thread(target=lambda: chunks.extend(iter(lambda: os.read(read_end, 1 << 20), b"")))
    reader.start()
    options = {"include-cursor": GLib.Variant("b", False), "native-resolution": GLib.Variant("b", True)}
    try:
        reply, _ = _bus().call_with_unix_fd_list_sync(
            "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", "CaptureArea",
            GLib.Variant("(iiuua{sv}h)", (x, y, width, height, options, index)), GLib.VariantType("(a{sv})"),
            Gio.DBusCallFlags.NONE, 10000, fds, None)
    finally:
        for fd in fds.steal_fds():
            os.close(fd)
        reader.join(timeout=10)
        os.close(read_end)
    results = reply.unpack()[0]
    data, stride = b"".join(chunks), results["stride"]
    columns, rows = results["width"], results["height"]

    def pixel(px, py):
        offset = py * stride + px * 4
        b, g, r = data[offset:offset + 3]
        return r, g, b

    pixel.width, pixel.height = columns, rows
    return pixel


def shortcut_keys():
    """Our shortcuts in KWin's shortcut daemon: their ids and the keys bound to them (Qt's key codes); none until
    the portal has bound something, since only then does our component exist."""
    try:
        reply = _bus().call_sync("org.kde.kglobalaccel", COMPONENT, "org.kde.kglobalaccel.Component",
                                 "allShortcutInfos", None, None, Gio.DBusCallFlags.NONE, 5000, None)
    except GLib.Error:
        return {}
    return {info[0]: info[6] for info in reply.unpack()[0]}


def change_shortcut(shortcut_id, *keys):
    """Binds our shortcut to the keys (Qt's key codes, none to unbind it) as System Settings does: through KWin's
    shortcut daemon, which tells the portal, which tells the application. Each key goes as a sequence of four."""
    info = next(info for info in _bus().call_sync(
        "org.kde.kglobalaccel", COMPONENT, "org.kde.kglobalaccel.Component", "allShortcutInfos", None, None,
        Gio.DBusCallFlags.NONE, 5000, None).unpack()[0] if info[0] == shortcut_id)
    action = [info[2], info[0], info[3], info[1]]
    _bus().call_sync("org.kde.kglobalaccel", "/kglobalaccel", "org.kde.KGlobalAccel", "setForeignShortcutKeys",
                     GLib.Variant("(asa(ai))", (action, [([key, 0, 0, 0],) for key in keys])), None,
                     Gio.DBusCallFlags.NONE, 5000, None)
