"""A StatusNotifierWatcher that is also the desktop's one host, the way a panel is: items register
with it, it reads their properties and calls Activate and ContextMenu on them. It runs its own
GLib main loop on a thread so the test can keep polling from outside."""

import threading
import time

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

from .busservice import BusService  # noqa: E402

WATCHER = "org.kde.StatusNotifierWatcher"
ITEM_IFACE = "org.kde.StatusNotifierItem"
MENU_IFACE = "com.canonical.dbusmenu"

_WATCHER_XML = """
<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem"><arg type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
  </interface>
</node>
"""


class Item:
    """One registered item: where it lives and what happened to it."""

    def __init__(self, service, path, owner):
        self.service = service  # the bus name it registered under
        self.path = path
        self.owner = owner  # unique name of the connection behind it
        self.registered_at = time.monotonic()
        self.gone_at = None
        self.released = None  # asks the host whether the owner released the name itself

    @property
    def removed_before_disconnect(self):
        """True when the program released the item's name itself (a ReleaseName call of its
        own), rather than losing it with its connection when it ended; None while it is there."""
        return None if self.gone_at is None else self.released()


class StatusNotifierHost(BusService):
    bus_name = WATCHER
    what = "the tray watcher"

    def __init__(self, bus_address, timeout=10, drops_items=False):
        """With `drops_items` the host takes every registration and lists none of the items, as
        a panel that cannot draw them does."""
        self.drops_items = drops_items
        self._lock = threading.Lock()
        self._items = []
        self._released = set()  # (unique name, well-known name) of every ReleaseName call seen
        super().__init__(bus_address, timeout)

    # -- the watcher's own thread --

    def _export(self, bus):
        info = Gio.DBusNodeInfo.new_for_xml(_WATCHER_XML).interfaces[0]
        bus.register_object("/StatusNotifierWatcher", info, self._on_call, self._on_get, None)
        bus.signal_subscribe("org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged",
                             "/org/freedesktop/DBus", None, Gio.DBusSignalFlags.NONE,
                             self._on_owner_changed)
        # A monitor sees the calls themselves, so a name released on purpose is told from one
        # lost when the program ended, whatever the order the two reach this thread in.
        flags = (Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
                 | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
        self._monitor = Gio.DBusConnection.new_for_address_sync(self._address, flags, None, None)
        self._monitor.add_filter(self._on_monitored)
        self._monitor.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                "org.freedesktop.DBus.Monitoring", "BecomeMonitor",
                                GLib.Variant("(asu)", (["type='method_call',member='ReleaseName'"], 0)),
                                None, Gio.DBusCallFlags.NONE, 5000, None)

    def _on_monitored(self, conn, message, incoming):
        if not incoming or message.get_message_type() != Gio.DBusMessageType.METHOD_CALL:
            return message  # the reply to BecomeMonitor, above all
        if message.get_member() == "ReleaseName" and message.get_body() is not None:
            with self._lock:
                self._released.add((message.get_sender(), message.get_body().unpack()[0]))
        # Dropped here: GDBus would answer a call it thinks is for it, and a monitor that sends
        # anything is disconnected.
        return None

    def _on_call(self, conn, sender, path, iface, method, params, invocation):
        if method == "RegisterStatusNotifierItem":
            (arg,) = params.unpack()
            service, item_path = (sender, arg) if arg.startswith("/") else (arg, "/StatusNotifierItem")
            owner = self._owner_of(service) or sender
            item = Item(service, item_path, owner)
            item.released = lambda: self._was_released(item)
            with self._lock:
                self._items.append(item)
            if not self.drops_items:
                conn.emit_signal(None, "/StatusNotifierWatcher", WATCHER,
                                 "StatusNotifierItemRegistered",
                                 GLib.Variant("(s)", (service + item_path,)))
            invocation.return_value(None)
        elif method == "RegisterStatusNotifierHost":
            invocation.return_value(None)
        else:
            invocation.return_dbus_error("org.freedesktop.DBus.Error.UnknownMethod", method)

    def _on_get(self, conn, sender, path, iface, name):
        if name == "RegisteredStatusNotifierItems":
            with self._lock:
                names = [i.service + i.path for i in self._items
                         if i.gone_at is None and not self.drops_items]
            return GLib.Variant("as", names)
        if name == "IsStatusNotifierHostRegistered":
            return GLib.Variant("b", True)
        if name == "ProtocolVersion":
            return GLib.Variant("i", 0)
        return None

    def _on_owner_changed(self, conn, sender, path, iface, signal, params):
        name, old, new = params.unpack()
        if new:
            return
        with self._lock:
            gone = [i for i in self._items if i.gone_at is None and name in (i.service, i.owner)]
        for item in gone:
            item.gone_at = time.monotonic()

    def _was_released(self, item):
        # The monitor's copy of the call and the bus's signal come on two connections: the
        # call may be read a moment after the signal.
        deadline = time.monotonic() + 1.0
        while True:
            with self._lock:
                if (item.owner, item.service) in self._released:
                    return True
            if time.monotonic() > deadline:
                return False
            time.sleep(0.02)

    def _owner_of(self, name):
        try:
            reply = self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                       "org.freedesktop.DBus", "GetNameOwner",
                                       GLib.Variant("(s)", (name,)), None,
                                       Gio.DBusCallFlags.NONE, 2000, None)
            return reply.unpack()[0]
        except GLib.Error:
            return None

    # -- what the tests use --

    def items(self):
        with self._lock:
            return list(self._items)

    def live_item(self):
        """The one registered item that is still there, or None."""
        live = [i for i in self.items() if i.gone_at is None]
        return live[-1] if live else None

    def properties(self, item):
        reply = self.bus.call_sync(item.service, item.path, "org.freedesktop.DBus.Properties",
                                   "GetAll", GLib.Variant("(s)", (ITEM_IFACE,)), None,
                                   Gio.DBusCallFlags.NONE, 3000, None)
        return reply.unpack()[0]

    def call(self, item, method, x=0, y=0):
        """Calls Activate, SecondaryActivate or ContextMenu as a panel does after a click."""
        self.bus.call_sync(item.service, item.path, ITEM_IFACE, method,
                           GLib.Variant("(ii)", (x, y)), None, Gio.DBusCallFlags.NONE, 5000,
                           None)

    def menu(self, item):
        """The item's menu as its Menu property names it: (path, [(id, label), ...])."""
        path = self.properties(item)["Menu"]
        reply = self.bus.call_sync(item.service, path, MENU_IFACE, "GetLayout",
                                   GLib.Variant("(iias)", (0, -1, [])), None,
                                   Gio.DBusCallFlags.NONE, 3000, None)
        _, (_, _, children) = reply.unpack()
        return path, [(child_id, props.get("label")) for child_id, props, _ in children]

    def menu_event(self, item, label, event="clicked"):
        """Sends the dbusmenu event to the menu entry labelled `label`, as a panel does when
        that entry of its copy of the menu is chosen."""
        path, entries = self.menu(item)
        entry = next(i for i, text in entries if text == label)
        self.bus.call_sync(item.service, path, MENU_IFACE, "Event",
                           GLib.Variant("(isvu)", (entry, event, GLib.Variant("i", 0), 0)), None,
                           Gio.DBusCallFlags.NONE, 5000, None)

    def call_async(self, item, method, x=0, y=0):
        """The same without waiting for the reply: a popup menu may hold the call open."""
        self.bus.call(item.service, item.path, ITEM_IFACE, method,
                      GLib.Variant("(ii)", (x, y)), None, Gio.DBusCallFlags.NONE, 5000, None,
                      None, None)


def pixmap_kind(pixmaps):
    """Describes an IconPixmap value: "blank" (every pixel transparent), "gray" (every visible
    pixel without colour), "colour", or None when there is no image."""
    best = max(pixmaps, key=lambda p: p[0] * p[1], default=None)
    if not best:
        return None
    return argb_kind(bytes(best[2]), big_endian=True)


def argb_kind(data, big_endian):
    visible = coloured = 0
    for i in range(0, len(data) - 3, 4):
        a, r, g, b = data[i:i + 4] if big_endian else data[i:i + 4][::-1]
        if a == 0:
            continue
        visible += 1
        if max(r, g, b) - min(r, g, b) > 8:
            coloured += 1
    if visible == 0:
        return "blank"
    return "colour" if coloured else "gray"
