#!/usr/bin/python3
"""A StatusNotifierWatcher and host for tests: plays the panel's part for tray icons.

Run it with the system python (/usr/bin/python3), which has python3-gi, on the session bus
named by DBUS_SESSION_BUS_ADDRESS.

  sni_host.py serve --state FILE [--timeout SECONDS]
      Owns org.kde.StatusNotifierWatcher, accepts RegisterStatusNotifierItem and watches each
      item: on registration, on every New* signal and when the item leaves the bus it rewrites
      FILE (atomically) as JSON:
        {"serial": N, "items": [{"service": ..., "path": ..., "Id": ..., "Category": ...,
          "Title": ..., "Status": ..., "ItemIsMenu": false,
          "ToolTip": {"title": ..., "description": ...},
          "IconPixmap": [{"width": 16, "height": 16, "sha256": ..., "opaque": COUNT}]}]}
      FILE is written once with no items as soon as the watcher name is owned, so a test can
      wait for FILE to exist before it adds an icon. FILE also counts the item signals seen,
      {"signals": {"NewToolTip": N, ...}}, and the items dropped, {"dropped": N}. Exits on
      SIGTERM/SIGINT or after SECONDS (default 300) so that nothing outlives a test run.

  sni_host.py serve --drop without-menu|always ...
      A host that reads each new item before it lists it and drops the ones it cannot draw:
      those without a Menu (as GNOME's AppIndicator extension does), or every one. The
      registration call is answered all the same; a dropped item is never listed.

  sni_host.py menu
      Prints the first registered item's menu (its Menu property, com.canonical.dbusmenu
      GetLayout of the root) as JSON: {"path": ..., "revision": N, "entries": [{"id": ...,
      "label": ..., "enabled": ..., "visible": ...}]}.

  sni_host.py menu-event LABEL [--group] [--event ID]
      Sends the dbusmenu event ID (default "clicked") to the entry of the first registered
      item's menu labelled LABEL, with Event, or with EventGroup when --group is given; as a
      panel does when its menu entry is chosen. Exit status 0 when it was answered.

  sni_host.py activate X Y
  sni_host.py secondary-activate X Y
  sni_host.py context-menu X Y
      Calls Activate, SecondaryActivate or ContextMenu(X, Y) on the first registered item, as
      a panel does on a click. Exit status 0 when the call was answered, 1 otherwise.

  sni_host.py serve --no-host ...
      The same watcher without a host of its own, as a watcher started before the panel:
      IsStatusNotifierHostRegistered is false until a host registers.

  sni_host.py host
      A host alone: owns org.kde.StatusNotifierHost-PID, registers it with the watcher and
      stays until SIGTERM/SIGINT (or 120 s); the watcher sees it go with its name.

  sni_host.py items
      Prints the watcher's RegisteredStatusNotifierItems, one a line.

  sni_host.py forget
      Makes the watcher drop every item it lists (StatusNotifierItemUnregistered for each), as a
      panel that gives up its items does; through the watcher's test interface
      org.corvane.TestWatcher.Forget.
"""

import argparse
import hashlib
import json
import os
import signal
import sys

from gi.repository import Gio, GLib

WATCHER = "org.kde.StatusNotifierWatcher"
WATCHER_PATH = "/StatusNotifierWatcher"
ITEM_IFACE = "org.kde.StatusNotifierItem"
MENU_IFACE = "com.canonical.dbusmenu"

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
    <signal name="StatusNotifierHostUnregistered"/>
  </interface>
  <interface name="org.corvane.TestWatcher">
    <method name="Forget"/>
  </interface>
</node>
"""


class Watcher:
    def __init__(self, bus, state_file, own_host=True, drop="never"):
        self.bus = bus
        self.state_file = state_file
        self.own_host = own_host
        self.drop = drop
        self.hosts = {}  # bus name -> name watch
        # "service/path" -> {"service", "path", "watch", "props", "listed"}
        self.items = {}
        self.signals = {}  # item signal name -> how many came
        self.dropped = 0
        self.serial = 0
        for info in Gio.DBusNodeInfo.new_for_xml(WATCHER_XML).interfaces:
            bus.register_object(WATCHER_PATH, info, self.on_call, self.on_get, None)
        bus.signal_subscribe(None, ITEM_IFACE, None, None, None, Gio.DBusSignalFlags.NONE,
                             self.on_item_signal)

    def on_call(self, conn, sender, path, iface, method, params, invocation):
        if method == "RegisterStatusNotifierItem":
            (service,) = params.unpack()
            if service.startswith("/"):
                name, item_path = sender, service
            else:
                name, item_path = service, "/StatusNotifierItem"
            key = name + item_path
            if key not in self.items:
                watch = Gio.bus_watch_name_on_connection(
                    conn, name, Gio.BusNameWatcherFlags.NONE, None,
                    lambda c, n, k=key: self.remove(k))
                self.items[key] = {"service": name, "path": item_path, "watch": watch,
                                   "props": {}, "listed": self.drop == "never"}
                if self.drop == "never":
                    self.announce(key)
            invocation.return_value(None)
            self.refresh(key)
        elif method == "RegisterStatusNotifierHost":
            (service,) = params.unpack()
            if service not in self.hosts:
                self.hosts[service] = Gio.bus_watch_name_on_connection(
                    conn, service, Gio.BusNameWatcherFlags.NONE, None,
                    lambda c, n: self.remove_host(n))
                conn.emit_signal(None, WATCHER_PATH, WATCHER, "StatusNotifierHostRegistered",
                                 None)
            invocation.return_value(None)
        elif method == "Forget":
            for key in [k for k, i in self.items.items() if i["listed"]]:
                self.remove(key)
            invocation.return_value(None)
        else:
            invocation.return_dbus_error("org.freedesktop.DBus.Error.UnknownMethod", method)

    def announce(self, key):
        self.bus.emit_signal(None, WATCHER_PATH, WATCHER, "StatusNotifierItemRegistered",
                             GLib.Variant("(s)", (key,)))

    def judge(self, key, props):
        """A host that drops items reads each new one first: listed, or dropped for good."""
        item = self.items[key]
        if item["listed"]:
            return
        menu = props.get("Menu", "/")
        if self.drop == "always" or menu in ("", "/"):
            Gio.bus_unwatch_name(item["watch"])
            del self.items[key]
            self.dropped += 1
            return
        item["listed"] = True
        self.announce(key)

    def on_get(self, conn, sender, path, iface, prop):
        if prop == "RegisteredStatusNotifierItems":
            return GLib.Variant("as", [k for k, i in self.items.items() if i["listed"]])
        if prop == "IsStatusNotifierHostRegistered":
            return GLib.Variant("b", self.own_host or bool(self.hosts))
        if prop == "ProtocolVersion":
            return GLib.Variant("i", 0)
        return None

    def remove_host(self, name):
        watch = self.hosts.pop(name, None)
        if watch is None:
            return
        Gio.bus_unwatch_name(watch)
        self.bus.emit_signal(None, WATCHER_PATH, WATCHER, "StatusNotifierHostUnregistered", None)

    def remove(self, key):
        item = self.items.pop(key, None)
        if item is None:
            return
        Gio.bus_unwatch_name(item["watch"])
        self.bus.emit_signal(None, WATCHER_PATH, WATCHER, "StatusNotifierItemUnregistered",
                             GLib.Variant("(s)", (key,)))
        self.write()

    def on_item_signal(self, conn, sender, path, iface, signal_name, params):
        self.signals[signal_name] = self.signals.get(signal_name, 0) + 1
        for key, item in list(self.items.items()):
            if item["path"] == path:
                self.refresh(key)

    def refresh(self, key):
        item = self.items.get(key)
        if item is None:
            return

        def done(conn, result):
            try:
                (props,) = conn.call_finish(result).unpack()
            except GLib.Error:
                return
            if key in self.items:
                self.items[key]["props"] = props
                self.judge(key, props)
                self.write()

        self.bus.call(item["service"], item["path"], "org.freedesktop.DBus.Properties",
                      "GetAll", GLib.Variant("(s)", (ITEM_IFACE,)), GLib.VariantType("(a{sv})"),
                      Gio.DBusCallFlags.NONE, 5000, None, done)

    def write(self):
        self.serial += 1
        items = []
        for key, item in self.items.items():
            if not item["listed"]:
                continue
            p = item["props"]
            entry = {"service": item["service"], "path": item["path"]}
            for name in ("Id", "Category", "Title", "Status", "ItemIsMenu", "Menu"):
                if name in p:
                    entry[name] = p[name]
            if "ToolTip" in p:
                _, _, title, description = p["ToolTip"]
                entry["ToolTip"] = {"title": title, "description": description}
            if "IconPixmap" in p:
                pixmaps = []
                for width, height, data in p["IconPixmap"]:
                    data = bytes(data)
                    pixmaps.append({"width": width, "height": height,
                                    "sha256": hashlib.sha256(data).hexdigest(),
                                    "opaque": sum(1 for a in data[0::4] if a != 0)})
                entry["IconPixmap"] = pixmaps
            items.append(entry)
        tmp = self.state_file + ".tmp"
        with open(tmp, "w") as f:
            json.dump({"serial": self.serial, "items": items, "signals": self.signals,
                       "dropped": self.dropped}, f, sort_keys=True)
        os.replace(tmp, self.state_file)


def serve(args):
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    loop = GLib.MainLoop()
    watcher = Watcher(bus, args.state, own_host=not args.no_host, drop=args.drop)

    def acquired(conn, name):
        watcher.write()

    def lost(conn, name):
        print("sni_host: cannot own " + WATCHER, file=sys.stderr)
        loop.quit()

    Gio.bus_own_name_on_connection(bus, WATCHER, Gio.BusNameOwnerFlags.DO_NOT_QUEUE,
                                   acquired, lost)
    for signum in (signal.SIGTERM, signal.SIGINT):
        GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signum, lambda *a: loop.quit() or False)
    GLib.timeout_add_seconds(args.timeout, lambda: loop.quit() or False)
    loop.run()
    return 0


def host(args):
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    loop = GLib.MainLoop()
    name = f"org.kde.StatusNotifierHost-{os.getpid()}"
    reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                          "RequestName", GLib.Variant("(su)", (name, 4)), None,
                          Gio.DBusCallFlags.NONE, 5000, None)
    if reply.unpack()[0] != 1:
        print("sni_host: cannot own " + name, file=sys.stderr)
        return 1
    try:
        bus.call_sync(WATCHER, WATCHER_PATH, WATCHER, "RegisterStatusNotifierHost",
                      GLib.Variant("(s)", (name,)), None, Gio.DBusCallFlags.NONE, 5000, None)
    except GLib.Error as e:
        print("sni_host: " + e.message, file=sys.stderr)
        return 1
    for signum in (signal.SIGTERM, signal.SIGINT):
        GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signum, lambda *a: loop.quit() or False)
    GLib.timeout_add_seconds(120, lambda: loop.quit() or False)
    loop.run()
    return 0


def registered(bus):
    reply = bus.call_sync(WATCHER, WATCHER_PATH, "org.freedesktop.DBus.Properties", "Get",
                          GLib.Variant("(ss)", (WATCHER, "RegisteredStatusNotifierItems")),
                          GLib.VariantType("(v)"), Gio.DBusCallFlags.NONE, 5000, None)
    return reply.unpack()[0]


def call_item(args, method):
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    try:
        items = registered(bus)
        if not items:
            print("sni_host: no item registered", file=sys.stderr)
            return 1
        key = items[0]
        slash = key.index("/")
        bus.call_sync(key[:slash], key[slash:], ITEM_IFACE, method,
                      GLib.Variant("(ii)", (args.x, args.y)), None, Gio.DBusCallFlags.NONE,
                      5000, None)
    except GLib.Error as e:
        print("sni_host: " + e.message, file=sys.stderr)
        return 1
    return 0


def forget(args):
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    try:
        bus.call_sync(WATCHER, WATCHER_PATH, "org.corvane.TestWatcher", "Forget", None, None,
                      Gio.DBusCallFlags.NONE, 5000, None)
    except GLib.Error as e:
        print("sni_host: " + e.message, file=sys.stderr)
        return 1
    return 0


def first_item(bus):
    items = registered(bus)
    if not items:
        raise GLib.Error("no item registered")
    key = items[0]
    slash = key.index("/")
    return key[:slash], key[slash:]


def menu_of(bus):
    service, path = first_item(bus)
    reply = bus.call_sync(service, path, "org.freedesktop.DBus.Properties", "Get",
                          GLib.Variant("(ss)", (ITEM_IFACE, "Menu")), GLib.VariantType("(v)"),
                          Gio.DBusCallFlags.NONE, 5000, None)
    menu_path = reply.unpack()[0]
    reply = bus.call_sync(service, menu_path, MENU_IFACE, "GetLayout",
                          GLib.Variant("(iias)", (0, -1, [])), GLib.VariantType("(u(ia{sv}av))"),
                          Gio.DBusCallFlags.NONE, 5000, None)
    revision, (_, _, children) = reply.unpack()
    entries = [dict(props, id=child_id) for child_id, props, _ in children]
    return service, menu_path, revision, entries


def show_menu(args):
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    try:
        _, path, revision, entries = menu_of(bus)
    except GLib.Error as e:
        print("sni_host: " + e.message, file=sys.stderr)
        return 1
    print(json.dumps({"path": path, "revision": revision, "entries": entries}, sort_keys=True))
    return 0


def menu_event(args):
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    try:
        service, path, _, entries = menu_of(bus)
        ids = [e["id"] for e in entries if e.get("label") == args.label]
        if not ids:
            print("sni_host: no menu entry " + args.label, file=sys.stderr)
            return 1
        data = GLib.Variant("s", "")
        if args.group:
            bus.call_sync(service, path, MENU_IFACE, "EventGroup",
                          GLib.Variant("(a(isvu))", ([(ids[0], args.event, data, 0)],)), None,
                          Gio.DBusCallFlags.NONE, 5000, None)
        else:
            bus.call_sync(service, path, MENU_IFACE, "Event",
                          GLib.Variant("(isvu)", (ids[0], args.event, data, 0)), None,
                          Gio.DBusCallFlags.NONE, 5000, None)
    except GLib.Error as e:
        print("sni_host: " + e.message, file=sys.stderr)
        return 1
    return 0


def list_items(args):
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    try:
        for key in registered(bus):
            print(key)
    except GLib.Error as e:
        print("sni_host: " + e.message, file=sys.stderr)
        return 1
    return 0


def main():
    parser = argparse.ArgumentParser(description="StatusNotifierWatcher and host for tests")
    sub = parser.add_subparsers(dest="command", required=True)
    p = sub.add_parser("serve")
    p.add_argument("--state", required=True)
    p.add_argument("--timeout", type=int, default=300)
    p.add_argument("--no-host", action="store_true")
    p.add_argument("--drop", choices=("never", "without-menu", "always"), default="never")
    sub.add_parser("host")
    sub.add_parser("menu")
    sub.add_parser("forget")
    p = sub.add_parser("menu-event")
    p.add_argument("label")
    p.add_argument("--group", action="store_true")
    p.add_argument("--event", default="clicked")
    for name in ("activate", "secondary-activate", "context-menu"):
        p = sub.add_parser(name)
        p.add_argument("x", type=int)
        p.add_argument("y", type=int)
    sub.add_parser("items")
    args = parser.parse_args()
    if args.command == "serve":
        return serve(args)
    if args.command == "host":
        return host(args)
    if args.command == "items":
        return list_items(args)
    if args.command == "forget":
        return forget(args)
    if args.command == "menu":
        return show_menu(args)
    if args.command == "menu-event":
        return menu_event(args)
    method = {"activate": "Activate", "secondary-activate": "SecondaryActivate",
              "context-menu": "ContextMenu"}[args.command]
    return call_item(args, method)


if __name__ == "__main__":
    sys.exit(main())
