"""The engine's sandbox and the user's runtime folder: one too long for its sockets, one whose
name holds a blank, '+' or '@', or none at all. The console loads all the same, from a short
private folder that the shell removes when it ends, and the shell's own session bus still
works."""

import os
import re
import signal
import stat
import sys
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import procs  # noqa: E402
from harness.case import E2ECase, main  # noqa: E402
from harness.procs import wait_until  # noqa: E402
from harness.shell import Shell  # noqa: E402

from gi.repository import Gio  # noqa: E402

PRIVATE = re.compile(r"the browser engine gets the private runtime folder (/tmp/corvane-engine-\S+)")


class EngineRuntime(E2ECase):
    def start(self, runtime, drop=(), extra_env=None):
        """A shell whose XDG_RUNTIME_DIR is `runtime` (None: unset), without the variables in
        `drop`; returns it with its private folder."""
        shell = Shell(self.desktop, self.server, "/start",
                      extra_env=dict({"CORVANE_LOG": "info"}, **(extra_env or {})))
        for name in drop + (("XDG_RUNTIME_DIR",) if runtime is None else ()):
            shell.env.pop(name, None)
        if runtime is not None:
            os.makedirs(runtime, mode=0o700, exist_ok=True)
            shell.env["XDG_RUNTIME_DIR"] = runtime
        self.addCleanup(shell.stop)
        shell.start()  # waits for the console to load
        found = PRIVATE.search(shell.log_text())
        self.assertIsNotNone(found, shell.log_tail())
        folder = found.group(1)
        info = os.lstat(folder)
        self.assertTrue(stat.S_ISDIR(info.st_mode))
        self.assertEqual(0o700, stat.S_IMODE(info.st_mode))
        self.assertEqual(os.getuid(), info.st_uid)
        return shell, folder

    def end(self, shell, folder):
        os.kill(shell.proc.pid, signal.SIGTERM)
        self.assertEqual(0, shell.wait_exit(10), shell.log_tail())
        self.assertFalse(os.path.exists(folder), "the private folder left behind")

    def test_a_runtime_folder_too_long_for_the_sockets(self):
        base = os.path.join(self.desktop.home, "r")
        runtime = base + "r" * (120 - len(base))
        self.assertEqual(120, len(runtime))
        os.makedirs(runtime, mode=0o700)
        mine = os.path.join(runtime, "unrelated")
        open(mine, "w").close()
        shell, folder = self.start(runtime)
        self.assertIn("too long", shell.log_text())
        # The engine's helpers keep the folder: a new web process after a crash starts in it.
        pids = wait_until(shell.web_processes, 10, "the web process")
        mark = len(self.server.reports)
        for pid in pids:
            os.kill(pid, signal.SIGKILL)
        self.server.wait_report(lambda r: r.fn == "loaded", 15, after=mark,
                                what="the console loaded again after the crash")
        self.assertTrue(os.path.isdir(folder))
        self.end(shell, folder)
        self.assertTrue(os.path.exists(mine), "the user's own folder is untouched")

    def test_runtime_folder_names_with_a_blank_plus_or_at_keep_the_session_bus(self):
        for name in ("run+plus", "run@at", "run blank"):
            with self.subTest(name=name):
                runtime = os.path.join(self.desktop.home, name)
                os.makedirs(runtime, mode=0o700)
                # A session bus found only where GDBus looks without an address: the runtime
                # folder's "bus".
                socket = os.path.join(runtime, "bus")
                bus = procs.spawn(["dbus-daemon", "--session", "--nofork", "--nopidfile",
                                   "--address=unix:path=" + urllib.parse.quote(socket, safe="/")],
                                  env=self.desktop.env)
                self.addCleanup(procs.stop, bus)
                wait_until(lambda: os.path.exists(socket), 10, "the bus socket")
                shell, folder = self.start(runtime, drop=("DBUS_SESSION_BUS_ADDRESS",))
                self.assertIn("characters", shell.log_text())
                self.assertTrue(os.path.islink(os.path.join(folder, "bus")))
                # The shell's single-instance name is on that bus.
                conn = Gio.DBusConnection.new_for_address_sync(
                    "unix:path=" + urllib.parse.quote(socket, safe="/"),
                    Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
                    | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
                names = conn.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                       "org.freedesktop.DBus", "ListNames", None, None,
                                       Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
                conn.close_sync(None)
                self.assertTrue([n for n in names if n.startswith("org.corvane.Shell.")], names)
                self.end(shell, folder)
                self.assertTrue(os.path.exists(socket), "the link removed, not the socket")

    def test_no_runtime_folder_at_all(self):
        shell, folder = self.start(None)
        self.assertIn("not set", shell.log_text())
        self.end(shell, folder)

    def test_a_runtime_folder_that_suits_is_kept(self):
        shell = self.start_shell(extra_env={"CORVANE_LOG": "info"})
        self.assertNotIn("private runtime folder", shell.log_text())


if __name__ == "__main__":
    main()
