"""The session bus may go away (its daemon ends): the shell loses its tray icon and balloons and
says so, but it keeps running, with its window and hot keys.

The engine's own processes hold connections of their own to the bus (the sandboxed web process
through its proxy) and may end with it; bringing the page back after that is the crash
recovery's job, not looked at here."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness.case import E2ECase, main  # noqa: E402
from harness.procs import holds_for, wait_until  # noqa: E402
from harness.x11 import chord  # noqa: E402


class BusLoss(E2ECase):
    def test_the_shell_outlives_its_session_bus(self):
        shell = self.start_shell()
        self.server.command("balloon,Before,the%20bus%20goes")
        other = self.open_other_window()
        self.desktop.bus_proc.kill()
        self.desktop.bus_proc.wait(5)
        wait_until(lambda: "the session bus went away" in shell.log_tail(100000), 10,
                   "the shell to notice the bus is gone")
        holds_for(shell.running, 1.0, "the shell running without its bus")
        chord(self.desktop, "shift", "alt", "z")
        wait_until(shell.window.is_active, 5, "the pop-up hot key to bring the shell up")
        self.assertFalse(other.is_active())
        self.assertTrue(shell.running())


if __name__ == "__main__":
    main()
