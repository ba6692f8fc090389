#!/usr/bin/python3
"""A desktop-portal backend for tests: plays the desktop's part behind the real
xdg-desktop-portal frontend for the GlobalShortcuts and Screenshot portals.

Run it with the system python (/usr/bin/python3), which has python3-gi, on the session bus
named by DBUS_SESSION_BUS_ADDRESS, and register it with the frontend through a .portal file
(see write_portal_file below, or `test_portal_backend.py portal-file DIR DESKTOP`).

  test_portal_backend.py serve --dir DIR [--timeout SECONDS]
      Owns BUS_NAME and serves org.freedesktop.impl.portal.GlobalShortcuts,
      org.freedesktop.impl.portal.Screenshot and org.freedesktop.impl.portal.Access (which the
      frontend needs before it offers screenshots) on /org/freedesktop/portal/desktop. Screenshots are
      written into DIR. Exits on SIGTERM/SIGINT or after SECONDS (default 300).

The test drives it through CONTROL_IFACE on CONTROL_PATH of the same name:
  Activate(s shortcut_id, s activation_token)  emits Activated for that shortcut in the newest
                                               open session; false when none has it bound
  SetScreenshot(s mode)   "pattern" (default): a 640x400 PNG, left half red, right half blue;
                          "black": an all-black PNG; "deny": answers the request with 2;
                          "cancel": answers with 1 at once, as a backend that refuses every
                          caller does; "directory": hands back the URI of a directory;
                          "garbage": a .png file that holds no image; "silent": never
                          answers; "late:SECONDS": the pattern, after SECONDS
                          Each Screenshot request is an org.freedesktop.impl.portal.Request
                          object on its handle until it is answered; a Close of it (which the
                          frontend forwards from the caller's Request.Close) is recorded and
                          ends the call with 1.
  State() -> s            JSON: {"sessions": [{"handle", "app_id", "open", "bound": [[id,
                          {"description", "preferred_trigger"}], ...], "binds": N}],
                          "screenshots": [{"handle", "path", "interactive", "app_id",
                          "answered", "closed"}]}
"""

import argparse
import json
import os
import signal
import struct
import sys
import zlib

from gi.repository import Gio, GLib

BUS_NAME = "org.freedesktop.impl.portal.desktop.corvanetest"
PORTAL_PATH = "/org/freedesktop/portal/desktop"
CONTROL_PATH = "/org/corvane/TestPortal"
CONTROL_IFACE = "org.corvane.TestPortal"

INTROSPECTION = """
<node>
  <interface name="org.freedesktop.impl.portal.GlobalShortcuts">
    <method name="CreateSession">
      <arg type="o" name="handle" direction="in"/>
      <arg type="o" name="session_handle" direction="in"/>
      <arg type="s" name="app_id" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="u" name="response" direction="out"/>
      <arg type="a{sv}" name="results" direction="out"/>
    </method>
    <method name="BindShortcuts">
      <arg type="o" name="handle" direction="in"/>
      <arg type="o" name="session_handle" direction="in"/>
      <arg type="a(sa{sv})" name="shortcuts" direction="in"/>
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="u" name="response" direction="out"/>
      <arg type="a{sv}" name="results" direction="out"/>
    </method>
    <method name="ListShortcuts">
      <arg type="o" name="handle" direction="in"/>
      <arg type="o" name="session_handle" direction="in"/>
      <arg type="u" name="response" direction="out"/>
      <arg type="a{sv}" name="results" direction="out"/>
    </method>
    <signal name="Activated">
      <arg type="o" name="session_handle"/>
      <arg type="s" name="shortcut_id"/>
      <arg type="t" name="timestamp"/>
      <arg type="a{sv}" name="options"/>
    </signal>
    <signal name="Deactivated">
      <arg type="o" name="session_handle"/>
      <arg type="s" name="shortcut_id"/>
      <arg type="t" name="timestamp"/>
      <arg type="a{sv}" name="options"/>
    </signal>
    <signal name="ShortcutsChanged">
      <arg type="o" name="session_handle"/>
      <arg type="a(sa{sv})" name="shortcuts"/>
    </signal>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="org.freedesktop.impl.portal.Screenshot">
    <method name="Screenshot">
      <arg type="o" name="handle" direction="in"/>
      <arg type="s" name="app_id" direction="in"/>
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="u" name="response" direction="out"/>
      <arg type="a{sv}" name="results" direction="out"/>
    </method>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="org.freedesktop.impl.portal.Access">
    <method name="AccessDialog">
      <arg type="o" name="handle" direction="in"/>
      <arg type="s" name="app_id" direction="in"/>
      <arg type="s" name="parent_window" direction="in"/>
      <arg type="s" name="title" direction="in"/>
      <arg type="s" name="subtitle" direction="in"/>
      <arg type="s" name="body" direction="in"/>
      <arg type="a{sv}" name="options" direction="in"/>
      <arg type="u" name="response" direction="out"/>
      <arg type="a{sv}" name="results" direction="out"/>
    </method>
  </interface>
</node>
"""

REQUEST_INTROSPECTION = """
<node>
  <interface name="org.freedesktop.impl.portal.Request">
    <method name="Close"/>
  </interface>
</node>
"""

SESSION_INTROSPECTION = """
<node>
  <interface name="org.freedesktop.impl.portal.Session">
    <method name="Close"/>
    <signal name="Closed"/>
    <property name="version" type="u" access="read"/>
  </interface>
</node>
"""

CONTROL_INTROSPECTION = f"""
<node>
  <interface name="{CONTROL_IFACE}">
    <method name="Activate">
      <arg type="s" name="shortcut_id" direction="in"/>
      <arg type="s" name="activation_token" direction="in"/>
      <arg type="b" name="emitted" direction="out"/>
    </method>
    <method name="SetScreenshot">
      <arg type="s" name="mode" direction="in"/>
    </method>
    <method name="State">
      <arg type="s" name="json" direction="out"/>
    </method>
  </interface>
</node>
"""

PATTERN_SIZE = (640, 400)
RED, BLUE, BLACK = (255, 0, 0), (0, 0, 255), (0, 0, 0)


def png(width, height, pixel):
    """A truecolour PNG; `pixel(x, y)` gives each pixel's (r, g, b)."""
    rows = b"".join(b"\0" + bytes(c for x in range(width) for c in pixel(x, y))
                    for y in range(height))

    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    return (b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def write_portal_file(directory, desktop):
    """Registers this backend with a frontend started with XDG_DESKTOP_PORTAL_DIR=directory and
    XDG_CURRENT_DESKTOP=desktop."""
    os.makedirs(directory, exist_ok=True)
    with open(os.path.join(directory, "corvanetest.portal"), "w") as f:
        f.write("[portal]\n"
                f"DBusName={BUS_NAME}\n"
                "Interfaces=org.freedesktop.impl.portal.GlobalShortcuts;"
                "org.freedesktop.impl.portal.Screenshot;"
                "org.freedesktop.impl.portal.Access;\n"
                f"UseIn={desktop}\n")


class Backend:
    def __init__(self, bus, directory):
        self.bus = bus
        self.dir = directory
        self.sessions = []  # dicts, oldest first
        self.screenshots = []
        self.mode = "pattern"
        self.shots = 0
        self.access_dialogs = 0
        node = Gio.DBusNodeInfo.new_for_xml(INTROSPECTION)
        for iface in node.interfaces:
            bus.register_object(PORTAL_PATH, iface, self.on_call, self.on_property, None)
        control = Gio.DBusNodeInfo.new_for_xml(CONTROL_INTROSPECTION)
        bus.register_object(CONTROL_PATH, control.interfaces[0], self.on_control, None, None)
        self.session_iface = Gio.DBusNodeInfo.new_for_xml(SESSION_INTROSPECTION).interfaces[0]
        self.request_iface = Gio.DBusNodeInfo.new_for_xml(REQUEST_INTROSPECTION).interfaces[0]

    def on_property(self, conn, sender, path, iface, name):
        return GLib.Variant("u", 1) if name == "version" else None

    def session(self, handle):
        for s in self.sessions:
            if s["handle"] == handle and s["open"]:
                return s
        return None

    def on_call(self, conn, sender, path, iface, method, params, invocation):
        args = params.unpack()
        if method == "CreateSession":
            handle, session_handle, app_id, options = args
            s = {"handle": session_handle, "app_id": app_id, "open": True, "bound": [],
                 "binds": 0, "options": sorted(options)}
            s["registration"] = conn.register_object(
                session_handle, self.session_iface, self.on_session_call, self.on_property,
                None)
            self.sessions.append(s)
            invocation.return_value(GLib.Variant("(ua{sv})", (0, {})))
        elif method == "BindShortcuts":
            handle, session_handle, shortcuts, parent, options = args
            s = self.session(session_handle)
            if s is None:
                invocation.return_value(GLib.Variant("(ua{sv})", (2, {})))
                return
            s["binds"] += 1
            s["bound"] = [[sid, {k: v for k, v in props.items()
                                 if k in ("description", "preferred_trigger")}]
                          for sid, props in shortcuts]
            invocation.return_value(GLib.Variant("(ua{sv})", (0, {
                "shortcuts": GLib.Variant("a(sa{sv})", self.described(s))})))
        elif method == "ListShortcuts":
            handle, session_handle = args
            s = self.session(session_handle)
            if s is None:
                invocation.return_value(GLib.Variant("(ua{sv})", (2, {})))
                return
            invocation.return_value(GLib.Variant("(ua{sv})", (0, {
                "shortcuts": GLib.Variant("a(sa{sv})", self.described(s))})))
        elif method == "AccessDialog":
            # The frontend asks before a screenshot without a dialog of its own; the user of
            # this desktop says yes unless the test wants a refusal.
            self.access_dialogs += 1
            invocation.return_value(GLib.Variant("(ua{sv})", (2 if self.mode == "deny" else 0,
                                                              {})))
        elif method == "Screenshot":
            handle, app_id, parent, options = args
            self.screenshot(conn, handle, app_id, options, invocation)
        else:
            invocation.return_dbus_error("org.freedesktop.DBus.Error.NotSupported", method)

    @staticmethod
    def described(s):
        return [(sid, {"description": GLib.Variant("s", props.get("description", "")),
                       "trigger_description": GLib.Variant(
                           "s", props.get("preferred_trigger", ""))})
                for sid, props in s["bound"]]

    def screenshot(self, conn, handle, app_id, options, invocation):
        self.shots += 1
        number = self.shots
        shot = {"handle": handle, "path": None, "app_id": app_id,
                "interactive": bool(options.get("interactive", False)),
                "answered": False, "closed": False}
        self.screenshots.append(shot)

        def answer(response, results):
            if shot["answered"]:
                return False
            shot["answered"] = True
            conn.unregister_object(shot.pop("registration"))
            invocation.return_value(GLib.Variant("(ua{sv})", (response, results)))
            return False

        def on_request_call(conn, sender, path, iface, method, params, request_invocation):
            if method == "Close" and not shot["answered"]:
                shot["closed"] = True
                answer(1, {})
            request_invocation.return_value(None)

        # The request object lives until the answer, as a desktop's dialog does.
        shot["registration"] = conn.register_object(handle, self.request_iface,
                                                    on_request_call, None, None)
        if self.mode == "silent":
            return
        if self.mode.startswith("late:"):
            GLib.timeout_add(int(float(self.mode[5:]) * 1000),
                             lambda: answer(0, self.picture(shot, number, "pattern")))
            return
        if self.mode == "deny":
            answer(2, {})
        elif self.mode == "cancel":
            answer(1, {})
        else:
            answer(0, self.picture(shot, number, self.mode))

    def picture(self, shot, number, mode):
        """Writes the screenshot file for `mode`; the results that hand it back."""
        if mode == "directory":
            path = os.path.join(self.dir, f"shot-{number}.d")
            os.makedirs(path, exist_ok=True)
        else:
            path = os.path.join(self.dir, f"shot-{number}.png")
            width, height = PATTERN_SIZE
            if mode == "black":
                data = png(width, height, lambda x, y: BLACK)
            elif mode == "garbage":
                data = b"not a picture"
            else:
                data = png(width, height, lambda x, y: RED if x < width // 2 else BLUE)
            with open(path, "wb") as f:
                f.write(data)
        shot["path"] = path
        return {"uri": GLib.Variant("s", GLib.filename_to_uri(path, None))}

    def on_session_call(self, conn, sender, path, iface, method, params, invocation):
        s = self.session(path)
        if method == "Close" and s is not None:
            s["open"] = False
            conn.unregister_object(s.pop("registration"))
        invocation.return_value(None)

    def on_control(self, conn, sender, path, iface, method, params, invocation):
        args = params.unpack()
        if method == "Activate":
            shortcut_id, token = args
            for s in reversed(self.sessions):
                if s["open"] and any(sid == shortcut_id for sid, _ in s["bound"]):
                    options = {"activation_token": GLib.Variant("s", token)} if token else {}
                    stamp = GLib.get_monotonic_time() // 1000
                    for signal_name in ("Activated", "Deactivated"):
                        conn.emit_signal(None, PORTAL_PATH,
                                         "org.freedesktop.impl.portal.GlobalShortcuts",
                                         signal_name,
                                         GLib.Variant("(osta{sv})",
                                                      (s["handle"], shortcut_id, stamp,
                                                       options)))
                    invocation.return_value(GLib.Variant("(b)", (True,)))
                    return
            invocation.return_value(GLib.Variant("(b)", (False,)))
        elif method == "SetScreenshot":
            self.mode = args[0]
            invocation.return_value(None)
        elif method == "State":
            state = {"sessions": [{k: v for k, v in s.items() if k != "registration"}
                                  for s in self.sessions],
                     "screenshots": [{k: v for k, v in shot.items() if k != "registration"}
                                     for shot in self.screenshots],
                     "access_dialogs": self.access_dialogs}
            invocation.return_value(GLib.Variant("(s)", (json.dumps(state),)))


def serve(args):
    loop = GLib.MainLoop()
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    Backend(bus, args.dir)

    def lost(*_):
        print("test portal backend: lost the bus name", file=sys.stderr)
        loop.quit()

    Gio.bus_own_name_on_connection(bus, BUS_NAME, Gio.BusNameOwnerFlags.NONE, None, lost)
    for sig in (signal.SIGTERM, signal.SIGINT):
        GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, sig, loop.quit)
    GLib.timeout_add_seconds(args.timeout, loop.quit)
    loop.run()


def main():
    parser = argparse.ArgumentParser()
    sub = parser.add_subparsers(dest="command", required=True)
    p = sub.add_parser("serve")
    p.add_argument("--dir", required=True)
    p.add_argument("--timeout", type=int, default=300)
    p = sub.add_parser("portal-file")
    p.add_argument("dir")
    p.add_argument("desktop")
    args = parser.parse_args()
    if args.command == "serve":
        serve(args)
    else:
        write_portal_file(args.dir, args.desktop)


if __name__ == "__main__":
    main()
