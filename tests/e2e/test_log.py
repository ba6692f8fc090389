"""What the shell keeps from the page reaches its log, in words an administrator can use, and
never with a secret in it."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness.case import E2ECase, main  # noqa: E402
from harness.procs import holds_for, wait_until  # noqa: E402


class Log(E2ECase):
    def test_dropped_failures_are_logged_at_debug_without_secrets(self):
        shell = self.start_shell(extra_env={"CORVANE_LOG": "debug"})
        self.server.command("balloon,SecretBalloonTitle")  # its text is missing
        wait_until(lambda: "dropped: command argument missing" in shell.log_text(), 5,
                   "the dropped command in the log")
        self.server.command("telecontrol,4711")
        wait_until(shell.rcviewer_lines, 5, "the remote-assistance program started")
        self.server.ping()
        # The shell's own lines (the stand-in rcviewer prints to the same output).
        text = "\n".join(line for line in shell.log_text().splitlines()
                         if line.startswith("corvane:"))
        for secret in ("SecretBalloonTitle", "4711"):
            self.assertNotIn(secret, text)

    def test_without_the_setting_only_errors_are_written(self):
        shell = self.start_shell()
        self.server.command("balloon,x")
        self.server.command("telecontrol,a b")
        self.server.ping()
        holds_for(lambda: "corvane: debug" not in shell.log_text()
                  and "corvane: warning" not in shell.log_text(), 1.0, "no lines below errors")


if __name__ == "__main__":
    main()
