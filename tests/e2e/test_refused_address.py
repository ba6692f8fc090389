"""An address the browser engine refuses for good (a port it never connects to, a scheme it
cannot open): the shell's own page says why, the log says so once at warning level, and nothing
is retried, unlike a console that is only away."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness.case import E2ECase, main  # noqa: E402
from harness.procs import holds_for, wait_until  # noqa: E402
from harness.shell import Shell  # noqa: E402


def colours(desktop, window):
    """How many colours the window's picture holds: an empty page is one colour."""
    out = subprocess.run(["import", "-silent", "-window", str(window.xid), "-format", "%k",
                          "info:"], env=desktop.env, capture_output=True, text=True, timeout=20)
    return int(out.stdout.strip() or 0)


class Refused(E2ECase):
    def start_on(self, address):
        shell = Shell(self.desktop, self.server, address, extra_env={"CORVANE_LOG": "debug"})
        self.addCleanup(shell.stop)
        shell.start(wait_loaded=False)
        return shell

    def check_refused(self, address, reason):
        shell = self.start_on(address)
        line = "corvane: warning: browser.refused: the browser engine refuses to open an " \
               f"address with {reason}"
        wait_until(lambda: line in shell.log_text(), 15, lambda: "the line: " + shell.log_text())
        # Past the first two delays of an unreachable console's retries (2 s, then 4 s).
        holds_for(lambda: "browser.retry" not in shell.log_text()
                  and shell.log_text().count("browser.refused") == 1, 6.5,
                  "no retry and one line")
        self.assertGreater(colours(self.desktop, shell.window), 16,
                           "the shell's page, not the engine's empty one")
        self.assertTrue(shell.running())

    def test_a_port_the_engine_never_connects_to(self):
        self.check_refused("http://127.0.0.1:9/", "port 9, which it never connects to")

    def test_a_scheme_the_engine_cannot_open(self):
        self.check_refused("ftp://127.0.0.1/", 'the scheme "ftp", which it cannot open')


if __name__ == "__main__":
    main()
