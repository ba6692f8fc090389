"""The session bus may go away (its daemon ends): the shell loses its tray icon and balloons and
says so, but it keeps running, with its window, its hot keys and the console page as it was.

A desktop portal is on the bus, as on a real desktop: GIO in the engine's sandboxed web process
would otherwise watch the power-saver mode through it, on a bus connection whose end ends that
process (and the page with it)."""

import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness.case import E2ECase, main  # noqa: E402
from harness.netportal import NetworkPortal  # noqa: E402
from harness.procs import holds_for, wait_until  # noqa: E402
from harness.x11 import chord  # noqa: E402

KEPT = "set before the bus went"


class BusLoss(E2ECase):
    def test_the_shell_and_its_page_outlive_the_session_bus(self):
        portal = NetworkPortal(self.desktop.env["DBUS_SESSION_BUS_ADDRESS"])
        self.addCleanup(portal.close)
        shell = self.start_shell(extra_env={"CORVANE_LOG": "debug"})
        web = wait_until(shell.web_processes, 10, "the web process")
        mark = len(self.server.reports)
        self.server.run_in_page("window.kept = %s; report('set', [])" % json.dumps(KEPT))
        self.server.wait_report(lambda r: r.fn == "set", 10, after=mark, what="the page's state")
        self.server.command("balloon,Before,the%20bus%20goes")
        other = self.open_other_window()
        mark = len(self.server.reports)
        self.desktop.bus_proc.kill()
        self.desktop.bus_proc.wait(5)
        wait_until(lambda: "the session bus went away" in shell.log_text(), 10,
                   "the shell to notice the bus is gone")
        # A web process that ends with the bus does so within milliseconds.
        holds_for(lambda: shell.running() and shell.web_processes() == web, 1.5,
                  "the shell and its web process running without the bus")
        chord(self.desktop, "shift", "alt", "z")
        wait_until(shell.window.is_active, 5, "the pop-up hot key to bring the shell up")
        self.assertFalse(other.is_active())

        self.server.run_in_page("report('kept', [String(window.kept)])")
        kept = self.server.wait_report(lambda r: r.fn == "kept", 10, after=mark,
                                       what="the page to answer")
        self.assertEqual([KEPT], kept.args, "the page from before the bus went")
        self.assertEqual([], self.server.reports_of("loaded", mark), "no reload")
        self.assertEqual(web, shell.web_processes())
        self.assertNotIn("web process crashed", shell.log_text())


if __name__ == "__main__":
    main()
