"""The real xdg-desktop-portal frontend on a test desktop, served by our own test backend
(tests/tools/test_portal_backend.py) instead of a desktop's, so the shell's portal client runs
against the frontend the agents' desktops run.

The desktop's session bus activates nothing: otherwise a call to a missing portal would start
the system's frontend and whatever backends the machine has behind the test."""

import json
import os
import subprocess
import sys

from gi.repository import Gio, GLib

from . import procs
from .desktop import Desktop

FRONTEND = "/usr/libexec/xdg-desktop-portal"
BACKEND = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools",
                       "test_portal_backend.py")
BACKEND_NAME = "org.freedesktop.impl.portal.desktop.corvanetest"
PORTAL_NAME = "org.freedesktop.portal.Desktop"
TEST_DESKTOP = "corvanetest"  # XDG_CURRENT_DESKTOP, matched by the backend's UseIn=

BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir={dir}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""

# What the shell is told about its session: a Wayland one, on the test desktop.
WAYLAND_SESSION = {"XDG_SESSION_TYPE": "wayland", "XDG_CURRENT_DESKTOP": TEST_DESKTOP,
                   "CORVANE_LOG": "debug"}


def available():
    return os.access(FRONTEND, os.X_OK)


class QuietBusDesktop(Desktop):
    """A test desktop whose session bus starts no service by itself."""

    def _start_bus(self, env):
        config = os.path.join(self.home, "bus.conf")
        with open(config, "w") as f:
            f.write(BUS_CONFIG.format(dir=env["XDG_RUNTIME_DIR"]))
        proc = procs.spawn(["dbus-daemon", f"--config-file={config}", "--nofork",
                            "--nopidfile", "--print-address=1"], env=env, stdout=subprocess.PIPE)
        self._procs.append(proc)
        address = proc.stdout.readline().decode().strip()
        if not address:
            raise RuntimeError("dbus-daemon did not start")
        return address


class TestPortal:
    """The frontend and the test backend on `desktop`'s bus, until stop()."""

    def __init__(self, desktop):
        self.desktop = desktop
        self.dir = os.path.join(desktop.home, "portal")
        self.shots = os.path.join(self.dir, "shots")
        self._procs = []
        self._bus = None

    def start(self):
        os.makedirs(self.shots, exist_ok=True)
        subprocess.run([sys.executable, BACKEND, "portal-file", self.dir, TEST_DESKTOP],
                       check=True)
        self._bus = Gio.DBusConnection.new_for_address_sync(
            self.desktop.env["DBUS_SESSION_BUS_ADDRESS"],
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
            Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        env = dict(self.desktop.env, XDG_DESKTOP_PORTAL_DIR=self.dir,
                   XDG_CURRENT_DESKTOP=TEST_DESKTOP)
        self.backend_log = os.path.join(self.dir, "backend.log")
        with open(self.backend_log, "wb") as out:
            self._procs.append(procs.spawn([sys.executable, BACKEND, "serve", "--dir", self.shots],
                                           env=env, stdout=out, stderr=out))
        procs.wait_until(lambda: self._owned(BACKEND_NAME), 15, "the test portal backend")
        self.frontend_log = os.path.join(self.dir, "frontend.log")
        with open(self.frontend_log, "wb") as out:
            self._procs.append(procs.spawn([FRONTEND, "--verbose"], env=env, stdout=out,
                                           stderr=out))
        procs.wait_until(lambda: self._owned(PORTAL_NAME), 15, "the portal frontend")
        return self

    def stop(self):
        for proc in reversed(self._procs):
            procs.stop(proc, grace=2.0)
        self._procs = []
        if self._bus is not None:
            self._bus.close_sync(None)
            self._bus = None

    def _owned(self, name):
        reply = self._bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                    "org.freedesktop.DBus", "NameHasOwner",
                                    GLib.Variant("(s)", (name,)), None,
                                    Gio.DBusCallFlags.NONE, 5000, None)
        return reply.unpack()[0]

    def _control(self, method, args=None, reply=None):
        result = self._bus.call_sync(BACKEND_NAME, "/org/corvane/TestPortal",
                                     "org.corvane.TestPortal", method, args,
                                     GLib.VariantType(reply) if reply else None,
                                     Gio.DBusCallFlags.NO_AUTO_START, 5000, None)
        return result.unpack() if result is not None else None

    # -- what a test asks of the desktop --

    def activate(self, shortcut_id, token=""):
        """The user pressed the chord bound as `shortcut_id`; false when no open session has
        it bound."""
        return self._control("Activate", GLib.Variant("(ss)", (shortcut_id, token)), "(b)")[0]

    def set_screenshot(self, mode):
        self._control("SetScreenshot", GLib.Variant("(s)", (mode,)))

    def state(self):
        return json.loads(self._control("State", None, "(s)")[0])

    def open_sessions(self):
        return [s for s in self.state()["sessions"] if s["open"]]

    def bound(self):
        """The triggers of the one open session, {id: preferred trigger}; None unless exactly
        one session is open and has bound something."""
        sessions = self.open_sessions()
        if len(sessions) != 1 or sessions[0]["binds"] == 0:
            return None
        return {sid: props.get("preferred_trigger") for sid, props in sessions[0]["bound"]}
