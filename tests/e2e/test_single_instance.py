"""One shell per desktop session: a second start brings the running shell's window to the front
and ends at once, without a second tray item."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import procs  # noqa: E402
from harness.case import E2ECase, main  # noqa: E402
from harness.procs import wait_until  # noqa: E402
from harness.shell import BIN_DIR  # noqa: E402


class SingleInstance(E2ECase):
    def second_start(self, env):
        """Starts the program again on this desktop; (exit status, stderr lines)."""
        proc = procs.spawn([os.path.join(BIN_DIR, "corvane"), self.server.base + "/start"],
                           env=env, stderr=subprocess.PIPE)
        self.addCleanup(procs.stop, proc)  # and its whole group, should it have started a shell
        _, err = proc.communicate(timeout=15)
        return proc.returncode, err.decode(errors="replace").splitlines()

    def test_a_second_start_brings_the_hidden_window_up_and_ends(self):
        shell = self.start_shell()
        wait_until(self.desktop.tray.live_item, 10, "the tray item")
        self.server.command("close")
        wait_until(lambda: shell.window.wm_state() == "Withdrawn", 5, "the window hidden")
        items_before = len(self.desktop.tray.items())

        status, lines = self.second_start(shell.env)
        self.assertEqual(0, status)
        self.assertEqual(1, len(lines), lines)
        self.assertIn("already running", lines[0])
        wait_until(lambda: shell.window.viewable() and shell.window.is_active(), 5,
                   "the first window shown and in front")
        self.assertTrue(shell.running())
        self.assertEqual(items_before, len(self.desktop.tray.items()))
        self.assertEqual(1, len([i for i in self.desktop.tray.items() if i.gone_at is None]))

    def test_without_a_session_bus_nothing_is_checked_and_both_run(self):
        no_bus = {"DBUS_SESSION_BUS_ADDRESS": "unix:path=" + os.path.join(self.desktop.home,
                                                                           "no-bus")}
        first = self.start_shell(extra_env=no_bus)
        second = self.start_shell(extra_env=no_bus)
        self.assertTrue(first.running() and second.running())
        self.assertNotEqual(first.window.xid, second.window.xid)


if __name__ == "__main__":
    main()
