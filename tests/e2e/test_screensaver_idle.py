"""Idle reports from org.freedesktop.ScreenSaver, the last idle source: on an X server without
the MIT-SCREEN-SAVER extension (as some X servers are built) and without GNOME, the shell asks
KDE's session manager, whose screen locker answers GetSessionIdleTime on X11."""

import os
import shutil
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import procs  # noqa: E402
from harness.idle import assert_grows_every_2_s  # noqa: E402
from harness.case import E2ECase, main  # noqa: E402
from harness.desktop import Desktop  # noqa: E402
from harness.pageserver import PageServer  # noqa: E402


class ScreenSaverIdle(E2ECase):
    @classmethod
    def setUpClass(cls):
        if shutil.which("ksmserver") is None:
            raise unittest.SkipTest("not installed: ksmserver")
        # The file's one desktop, set up before E2ECase would start the usual one.
        E2ECase.desktop = Desktop(xvfb_args=["-extension", "MIT-SCREEN-SAVER"]).start()
        E2ECase.server = PageServer()
        super().setUpClass()
        env = dict(cls.desktop.env, XDG_SESSION_TYPE="x11", QT_QPA_PLATFORM="xcb")
        cls.ksmserver = procs.spawn(["ksmserver"], env=env)
        cls.addClassCleanup(procs.stop, cls.ksmserver)
        procs.wait_until(lambda: cls._idle_time() is not None, 20,
                         "GetSessionIdleTime answered by ksmserver")
        cls.shell = cls.start_class_shell(extra_env={"CORVANE_LOG": "info"})

    @classmethod
    def _idle_time(cls):
        if not procs.alive(cls.ksmserver):
            raise RuntimeError("ksmserver ended at start")
        out = cls.desktop.x(["dbus-send", "--session", "--print-reply",
                             "--dest=org.freedesktop.ScreenSaver", "/ScreenSaver",
                             "org.freedesktop.ScreenSaver.GetSessionIdleTime"], check=False)
        words = out.split()
        return int(words[-1]) if "uint32" in words else None

    def idle_reports(self, after=None):
        return [r for r in self.server.reports_of("setIdleTime", self.report_mark)
                if after is None or r.time > after]

    def test_the_x_server_lacks_the_screen_saver_extension(self):
        self.assertNotIn("MIT-SCREEN-SAVER", self.desktop.x(["xdpyinfo"]))

    def test_shell_picks_the_screen_saver_service_once(self):
        found = [line for line in self.shell.log_text().splitlines() if "idle time from" in line]
        self.assertEqual(1, len(found), found)
        self.assertTrue(found[0].endswith("idle time from org.freedesktop.ScreenSaver"), found)

    def test_idle_grows_in_milliseconds_every_2_s_and_drops_after_input(self):
        procs.wait_until(lambda: len(self.idle_reports()) >= 3, 10, "3 idle reports")
        reports = self.idle_reports()[:3]
        values = assert_grows_every_2_s(self, reports)

        self.desktop.x(["xdotool", "key", "shift"])  # XTEST input counts on X11
        typed = time.monotonic()
        after = procs.wait_until(lambda: self.idle_reports(after=typed + 0.05), 5,
                                 "a report after the input")[0]
        self.assertLessEqual(after.args[0], (after.time - typed) * 1000 + 300, values)


if __name__ == "__main__":
    main()
