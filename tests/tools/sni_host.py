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
      wait for FILE to exist before it adds an icon. Exits on SIGTERM/SIGINT or after SECONDS
      (default 300) so that nothing outlives a test run.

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
</node>
"""


class Watcher:
    def __init__(self, bus, state_file, own_host=True):
        self.bus = bus
        self.state_file = state_file
        self.own_host = own_host
        self.hosts = {}  # bus name -> name watch
        self.items = {}  # "service/path" -> {"service", "path", "watch", "props"}
        self.serial = 0
        info = Gio.DBusNodeInfo.new_for_xml(WATCHER_XML).interfaces[0]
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
                                   "props": {}}
                conn.emit_signal(None, WATCHER_PATH, WATCHER, "StatusNotifierItemRegistered",
                                 GLib.Variant("(s)", (key,)))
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
        else:
            invocation.return_dbus_error("org.freedesktop.DBus.Error.UnknownMethod", method)

    def on_get(self, conn, sender, path, iface, prop):
        if prop == "RegisteredStatusNotifierItems":
            return GLib.Variant("as", list(self.items))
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
                self.write()

        self.bus.call(item["service"], item["path"], "org.freedesktop.DBus.Properties",
                      "GetAll", GLib.Variant("(s)", (ITEM_IFACE,)), GLib.VariantType("(a{sv})"),
                      Gio.DBusCallFlags.NONE, 5000, None, done)

    def write(self):
        self.serial += 1
        items = []
        for key, item in self.items.items():
            p = item["props"]
            entry = {"service": item["service"], "path": item["path"]}
            for name in ("Id", "Category", "Title", "Status", "ItemIsMenu"):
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
            json.dump({"serial": self.serial, "items": items}, f, sort_keys=True)
        os.replace(tmp, self.state_file)


def serve(args):
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    loop = GLib.MainLoop()
    watcher = Watcher(bus, args.state, own_host=not args.no_host)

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
    sub.add_parser("host")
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
    method = {"activate": "Activate", "secondary-activate": "SecondaryActivate",
              "context-menu": "ContextMenu"}[args.command]
    return call_item(args, method)


if __name__ == "__main__":
    sys.exit(main())
