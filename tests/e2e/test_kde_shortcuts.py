"""The hot keys on KDE Plasma through its GlobalShortcuts portal: the real xdg-desktop-portal
frontend with xdg-desktop-portal-kde, on a headless KWin whose kglobalaccel keeps the chords.
The KDE portal (5.27) files a program's chords in kglobalaccel under a component named after its
application id followed by its portal session's token: the shell's re-bindings (the page's
"hotkey") must leave one component, not one more each time, and with the id the component
carries the shell's name."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gi.repository import Gio, GLib  # noqa: E402

from harness import procs, wayland  # noqa: E402
from harness.appunit import APP_ID, AppScope  # noqa: E402
from harness.case import main  # noqa: E402
from harness.procs import wait_until  # noqa: E402

FRONTEND = "/usr/libexec/xdg-desktop-portal"
KDE_BACKEND = "/usr/lib/x86_64-linux-gnu/libexec/xdg-desktop-portal-kde"
# What the shell and the portals are told: a Wayland session of KDE.
KDE_ENV = {"XDG_CURRENT_DESKTOP": "KDE", "CORVANE_LOG": "debug"}
TOKEN = "corvane_hotkeys"  # the shell's shortcut sessions' handle token


class KdeShortcuts(wayland.SessionCase, unittest.TestCase):
    session_class = wayland.KWin

    @classmethod
    def setUpClass(cls):
        absent = [p for p in (FRONTEND, KDE_BACKEND) if not os.access(p, os.X_OK)]
        if absent:
            raise unittest.SkipTest(f"not installed: {', '.join(absent)}")
        super().setUpClass()
        cls.bus = Gio.DBusConnection.new_for_address_sync(
            cls.session.env["DBUS_SESSION_BUS_ADDRESS"],
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
            Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        cls.addClassCleanup(cls.bus.close_sync, None)
        # Qt draws nothing here; its X11 platform needs only XWayland.
        env = dict(cls.session.env, QT_QPA_PLATFORM="xcb", **KDE_ENV)
        cls.portal_log = os.path.join(cls.session.home, "portal.log")
        with open(cls.portal_log, "wb") as log:
            backend = procs.spawn([KDE_BACKEND], env=env, stdout=log, stderr=log)
            cls.addClassCleanup(procs.stop, backend)
            wait_until(lambda: cls.has_name("org.freedesktop.impl.portal.desktop.kde"),
                       15, "xdg-desktop-portal-kde")
            frontend = procs.spawn([FRONTEND], env=env, stdout=log, stderr=log)
            cls.addClassCleanup(procs.stop, frontend)
        wait_until(lambda: cls.has_name("org.freedesktop.portal.Desktop"), 15,
                   "the portal frontend")

    @classmethod
    def call(cls, name, path, interface, method, args=None):
        return cls.bus.call_sync(name, path, interface, method, args, None,
                                 Gio.DBusCallFlags.NONE, 5000, None).unpack()

    @classmethod
    def has_name(cls, name):
        return cls.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                        "NameHasOwner", GLib.Variant("(s)", (name,)))[0]

    def setUp(self):
        self.report_mark = len(self.server.reports)
        self.before = self.components()

    def components(self):
        """The unique names of kglobalaccel's components."""
        paths = self.call("org.kde.kglobalaccel", "/kglobalaccel",
                                  "org.kde.KGlobalAccel", "allComponents")[0]
        return {self.call("org.kde.kglobalaccel", path,
                                  "org.freedesktop.DBus.Properties", "Get",
                                  GLib.Variant("(ss)", ("org.kde.kglobalaccel.Component",
                                                        "uniqueName")))[0]
                for path in paths}

    def bound(self, letter):
        """True once the KDE portal was asked to bind the pop-up chord to `letter`."""
        with open(self.portal_log, errors="replace") as f:
            return f'"SHIFT+ALT+{letter}"' in f.read()

    def start_and_rebind(self, **kw):
        shell = self.start_shell_on_session(self.addCleanup, extra_env=KDE_ENV, **kw)
        wait_until(lambda: self.components() - self.before, 10, "a component for the chords")
        for pop, capture in (("Q", "W"), ("X", "Y"), ("Z", "A")):
            self.server.command(f"hotkey,{pop},{capture}")
            if pop != "Z":
                wait_until(lambda: self.bound(pop.lower()), 10, f"the chords bound to {pop}")
        wait_until(lambda: "bound through the GlobalShortcuts portal" in shell.log_text(), 10,
                   "the last binding answered")
        return shell

    def test_without_an_application_id_the_chords_stay_one_component_of_the_sessions_token(self):
        self.start_and_rebind()
        self.assertEqual({TOKEN}, self.components() - self.before)

    def test_in_its_unit_the_chords_stay_one_component_of_the_application_id(self):
        scope = AppScope(self)
        self.start_and_rebind(launcher=scope.launcher)
        self.assertEqual({APP_ID + TOKEN}, self.components() - self.before)
        # And the chord, typed on KWin's keyboard while a native window has it (so no X11
        # window sees the key), reaches the page through kglobalaccel and the portal.
        log = os.path.join(self.session.home, f"native-{self.id()}.log")
        self.addCleanup(procs.stop, wayland.open_native_window(self.session, "e2e native", log))
        self.session.chord(["shift", "alt"], "a")
        wait_until(lambda: self.server.reports_of("insert_snapshot2", self.report_mark), 10,
                   "the page asked to insert a capture")


if __name__ == "__main__":
    main()
