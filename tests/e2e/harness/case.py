"""The frame every end-to-end test file shares: one private desktop and test server per file,
a time limit for the whole file, and nothing left running afterwards."""

import faulthandler
import os
import signal
import sys
import unittest

from . import procs
from .desktop import Desktop
from .pageserver import PageServer
from .shell import BIN_DIR, Shell
from .x11 import Window, windows_of

SKIPPED = 77  # what ctest's SKIP_RETURN_CODE of these tests is set to


class TimeLimit(Exception):
    pass


class E2ECase(unittest.TestCase):
    """Tests of one file run one after another on the desktop of that file."""

    tray = "sni"
    wm = "openbox"
    desktop = None
    server = None
    _others = 0  # other windows opened so far

    @classmethod
    def setUpClass(cls):
        if E2ECase.desktop is None:
            E2ECase.desktop = Desktop(tray=cls.tray, wm=cls.wm).start()
            E2ECase.server = PageServer()
        assert E2ECase.desktop.tray_kind == cls.tray, "one kind of tray per test file"
        assert E2ECase.desktop.wm == cls.wm, "one window manager per test file"
        cls.desktop = E2ECase.desktop
        cls.server = E2ECase.server

    def setUp(self):
        self.report_mark = len(self.server.reports)
        self.request_mark = len(self.server.requests)

    def tearDown(self):
        # Whatever else a test checks: the shell never let a command through to the network.
        self.assertEqual([], self.server.command_requests(),
                         "commands that reached the server instead of the shell")

    def start_shell(self, address="/start", **kw):
        """A shell for this case only, stopped when the case ends."""
        shell = Shell(self.desktop, self.server, address, **kw)
        self.addCleanup(shell.stop)
        return _started(shell)

    @classmethod
    def start_class_shell(cls, address="/start", **kw):
        """One shell for all cases of a class, for cases that do not disturb one another."""
        shell = Shell(cls.desktop, cls.server, address, **kw)
        cls.addClassCleanup(shell.stop)
        return _started(shell)

    def open_other_window(self, title="e2e other", size=(400, 300)):
        """Another application's window, put in front; it logs the keys it receives."""
        E2ECase._others += 1
        log = os.path.join(self.desktop.home, f"keys-{E2ECase._others}.log")
        proc = procs.spawn([sys.executable, os.path.join(os.path.dirname(__file__), "..",
                                                         "tools", "other_window.py"), title, log,
                            f"{size[0]}x{size[1]}"],
                           env=self.desktop.env)
        self.addCleanup(procs.stop, proc)
        xid = procs.wait_until(lambda: windows_of(self.desktop, proc.pid)[:1], 15,
                               "the other window")[0]
        other = Window(self.desktop, xid)
        other.key_log = log
        # Window managers focus a new window themselves. An activation asked for all the same
        # may still wait in the window manager's queue when the test goes on, and then take the
        # focus back from whatever the test brought up meanwhile.
        try:
            procs.wait_until(other.is_active, 2, "the other window in front by itself")
        except AssertionError:
            other.activate()
            procs.wait_until(other.is_active, 10, "the other window in front")
        return other


def _started(shell):
    try:
        return shell.start()
    except BaseException:
        print(shell.log_tail(), file=sys.stderr)  # what the shell said before it failed
        raise


def main(time_limit=240):
    """Runs the test file's cases; a clean skip when there is no desktop to run on."""
    if not os.environ.get("DISPLAY"):
        print("skipped: no DISPLAY, the end-to-end tests need a desktop session")
        sys.exit(SKIPPED)
    if not os.access(os.path.join(BIN_DIR, "corvane"), os.X_OK):
        print(f"no shell at {BIN_DIR}/corvane: build it first", file=sys.stderr)
        sys.exit(1)

    def over_time(signum, frame):
        raise TimeLimit(f"the test file ran past its {time_limit} s limit")

    def terminated(signum, frame):
        raise SystemExit(f"terminated by signal {signum}")

    faulthandler.dump_traceback_later(time_limit + 20, exit=True)
    signal.signal(signal.SIGALRM, over_time)
    signal.signal(signal.SIGTERM, terminated)
    signal.alarm(time_limit)
    ok = False
    try:
        program = unittest.main(module="__main__", exit=False, verbosity=2)
        ok = program.result.wasSuccessful()
    finally:
        signal.alarm(0)
        if E2ECase.server is not None:
            E2ECase.server.close()
        if E2ECase.desktop is not None:
            E2ECase.desktop.stop()
        procs.stop_all()
    sys.exit(0 if ok else 1)
