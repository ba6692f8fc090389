"""The real xdg-desktop-portal frontend on a test desktop, served by our own test backend
(tests/tools/test_portal_backend.py) instead of a desktop's, so the shell's portal client runs
against the frontend the agents' desktops run.

The desktop's session bus activates nothing: otherwise a call to a missing portal would start
the system's frontend and whatever backends the machine has behind the test."""

import base64
import glob
import json
import os
import re
import subprocess
import sys

import gi

gi.require_version("GdkPixbuf", "2.0")
from gi.repository import GdkPixbuf, Gio, GLib  # noqa: E402

from . import procs  # noqa: E402
from .case import E2ECase  # noqa: E402
from .desktop import Desktop  # noqa: E402
from .pageserver import PageServer  # noqa: E402

FRONTEND = "/usr/libexec/xdg-desktop-portal"
BACKEND = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools",
                       "test_portal_backend.py")
BACKEND_NAME = "org.freedesktop.impl.portal.desktop.corvanetest"
PORTAL_NAME = "org.freedesktop.portal.Desktop"
TEST_DESKTOP = "corvanetest"  # XDG_CURRENT_DESKTOP, matched by the backend's UseIn=

# What the shell is told about its session: a Wayland one, on the test desktop.
WAYLAND_SESSION = {"XDG_SESSION_TYPE": "wayland", "XDG_CURRENT_DESKTOP": TEST_DESKTOP,
                   "CORVANE_LOG": "debug"}


def available():
    return os.access(FRONTEND, os.X_OK)


class HeadlessMutter(Desktop):
    """A GNOME-like Wayland desktop: mutter 43 headless with one virtual monitor and XWayland,
    on a quiet session bus. env carries DISPLAY and XAUTHORITY of XWayland, but no
    WAYLAND_DISPLAY: a test gives the shell WAYLAND_SESSION_ON_MUTTER to tell it the session is
    Wayland, or nothing to have it believe it runs on X11."""

    def __init__(self):
        super().__init__(tray="sni")

    def _start(self):
        env = self._private_env()
        # The tests' other windows are X11 ones, which the tests can watch; GTK would take the
        # compositor's default socket otherwise.
        env["GDK_BACKEND"] = "x11"
        env["DBUS_SESSION_BUS_ADDRESS"] = self._start_bus(env)
        self.mutter_log = os.path.join(self.home, "mutter.log")
        with open(self.mutter_log, "wb") as out:
            self._procs.append(procs.spawn(
                ["mutter", "--headless", "--wayland", "--virtual-monitor", "1280x800"], env=env,
                stdout=out, stderr=out))
        display = procs.wait_until(self._x_display, 20, "mutter's XWayland display")
        env["DISPLAY"] = display
        env["XAUTHORITY"] = procs.wait_until(
            lambda: glob.glob(os.path.join(env["XDG_RUNTIME_DIR"], ".mutter-Xwaylandauth.*")), 10,
            "XWayland's authority file")[0]
        self.env = env
        procs.wait_until(self._wm_running, 20, "mutter managing XWayland")
        from .tray import StatusNotifierHost
        self.tray = StatusNotifierHost(env["DBUS_SESSION_BUS_ADDRESS"])

    def _x_display(self):
        with open(self.mutter_log, errors="replace") as f:
            m = re.search(r"Using public X11 display (:\d+)", f.read())
        return m.group(1) if m else None


WAYLAND_SESSION_ON_MUTTER = dict(WAYLAND_SESSION, WAYLAND_DISPLAY="wayland-0")


def mutter_available():
    return available() and any(os.access(os.path.join(d, "mutter"), os.X_OK)
                               for d in os.environ.get("PATH", "").split(os.pathsep))


class RequestCloseMonitor:
    """Watches the bus (dbus-monitor) for org.freedesktop.portal.Request.Close calls to the
    frontend, which the test desktop cannot tell from the frontend's own closing of a vanished
    caller's requests."""

    RULE = "type='method_call',interface='org.freedesktop.portal.Request',member='Close'"

    def __init__(self, address, log):
        self.log = log
        with open(log, "wb") as out:
            self._proc = procs.spawn(["dbus-monitor", "--address", address, self.RULE],
                                     stdout=out, stderr=subprocess.DEVNULL)
        # It prints the bus's NameAcquired signal to it once it watches.
        procs.wait_until(lambda: "NameAcquired" in self._text() or "NameLost" in self._text(),
                         10, "dbus-monitor watching")

    def _text(self):
        with open(self.log, errors="replace") as f:
            return f.read()

    def paths(self):
        """The request paths a Close was sent to the frontend on, oldest first."""
        return re.findall(rf"destination={re.escape(PORTAL_NAME)} serial=\d+ path=([^;]+); "
                          r"interface=org\.freedesktop\.portal\.Request; member=Close",
                          self._text())

    def stop(self):
        procs.stop(self._proc, grace=1.0)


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
                       check=True, preexec_fn=procs.die_with_parent())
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
            # Line-buffered, so that the log a test reads is whole.
            self._procs.append(procs.spawn(["stdbuf", "-oL", FRONTEND, "--verbose"], env=env,
                                           stdout=out, stderr=out))
        procs.wait_until(lambda: self._owned(PORTAL_NAME), 15, "the portal frontend")
        self.closes = RequestCloseMonitor(self.desktop.env["DBUS_SESSION_BUS_ADDRESS"],
                                          os.path.join(self.dir, "closes.log"))
        return self

    def stop(self):
        if getattr(self, "closes", None) is not None:
            self.closes.stop()
            self.closes = None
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

    def screenshot_request(self, count):
        """The desktop's record of its `count`th Screenshot request, once it has come."""
        procs.wait_until(lambda: len(self.state()["screenshots"]) >= count, 10,
                         f"Screenshot request {count} at the desktop")
        return self.state()["screenshots"][count - 1]

    def frontend_log_text(self):
        with open(self.frontend_log, errors="replace") as f:
            return f.read()

    def open_sessions(self):
        return [s for s in self.state()["sessions"] if s["open"]]

    def bound(self):
        """The triggers of the one open session, {id: preferred trigger}; None unless exactly
        one session is open and has bound something."""
        sessions = self.open_sessions()
        if len(sessions) != 1 or sessions[0]["binds"] == 0:
            return None
        return {sid: props.get("preferred_trigger") for sid, props in sessions[0]["bound"]}


PNG_URL = "data:image/png;base64,"
RED, BLUE = (255, 0, 0), (0, 0, 255)


def decode(data_url):
    loader = GdkPixbuf.PixbufLoader()
    loader.write(base64.b64decode(data_url[len(PNG_URL):], validate=True))
    loader.close()
    return loader.get_pixbuf()


def pixel(image, x, y):
    data = image.get_pixels()
    at = y * image.get_rowstride() + x * image.get_n_channels()
    return tuple(data[at:at + 3])


class PortalCase(E2ECase):
    """End-to-end cases on a desktop whose bus starts nothing behind the test; `with_portal`
    classes run the frontend and the test backend on it."""

    with_portal = True
    wayland_env = WAYLAND_SESSION

    @classmethod
    def make_desktop(cls):
        return Desktop(tray=cls.tray).start()

    @classmethod
    def setUpClass(cls):
        if E2ECase.desktop is None:
            E2ECase.desktop = cls.make_desktop()
            E2ECase.server = PageServer()
        super().setUpClass()
        cls.portal = None
        if cls.with_portal:
            cls.portal = TestPortal(cls.desktop).start()
            cls.addClassCleanup(cls.portal.stop)

    def start_wayland_shell(self):
        return self.start_shell(extra_env=self.wayland_env)

    def capture(self, tag, region="", max_width="", report="true", timeout=15):
        self.start_capture(tag, region, max_width, report)
        return self.capture_result(tag, timeout)

    def start_capture(self, tag, region="", max_width="", report="true"):
        self.server.command(f"snapshot,{tag},{region},{max_width},0,{report}")

    def capture_result(self, tag, timeout=15):
        """(status, image) of the capture `tag`, once the page has it."""
        got = self.server.wait_report(
            lambda r: r.fn == "getSnapshotParam" and r.args[1] == tag, timeout,
            after=self.report_mark, what=f"the capture {tag}")
        image, _, status = got.args
        return status, image
