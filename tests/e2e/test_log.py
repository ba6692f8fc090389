"""What the shell keeps from the page reaches its log, in words an administrator can use, at the
level asked for, marked with its priority on the journal's stream, and never with a secret in it."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness.case import E2ECase, main  # noqa: E402
from harness.procs import holds_for, wait_until  # noqa: E402
from harness.shell import Shell  # noqa: E402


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

    def test_without_the_setting_info_and_debug_lines_are_not_written(self):
        shell = self.start_shell()
        self.server.command("balloon,x")
        self.server.command("telecontrol,a b")
        self.server.ping()
        holds_for(lambda: "corvane: debug" not in shell.log_text()
                  and "corvane: info" not in shell.log_text(), 1.0, "no lines below warnings")

    def start_on_unreachable_console(self, extra_env=None, journal=None):
        """A shell started while the console's server is away; `journal(output)` may give the
        JOURNAL_STREAM text for the file its standard error goes to."""
        self.server.go_down()
        self.addCleanup(lambda: self.server._httpd or self.server.come_back())
        shell = Shell(self.desktop, self.server, "/console.html", extra_env=extra_env)
        self.addCleanup(shell.stop)
        if journal is not None:
            open(shell.output, "wb").close()  # start() writes into this same file
            shell.env["JOURNAL_STREAM"] = journal(os.stat(shell.output))
        shell.start(wait_loaded=False)
        return shell

    def test_at_the_default_level_an_unreachable_console_is_a_warning(self):
        shell = self.start_on_unreachable_console()
        wait_until(lambda: "corvane: warning: browser.unreachable: the console cannot be reached"
                   in shell.log_text(), 10, lambda: "the warning line: " + shell.log_text())
        self.assertNotIn("<4>", shell.log_text(), "a plain line off the journal")

    def test_error_asks_for_errors_only(self):
        shell = self.start_on_unreachable_console({"CORVANE_LOG": "error"})
        # Past the first failed load and the first retry.
        holds_for(lambda: "browser.unreachable" not in shell.log_text(), 3.0, "no warning")
        self.assertTrue(shell.running())

    def test_on_the_journals_stream_each_line_carries_its_priority(self):
        shell = self.start_on_unreachable_console(
            journal=lambda stat: f"{stat.st_dev}:{stat.st_ino}")
        wait_until(lambda: "<4>corvane: warning: browser.unreachable: "
                   in shell.log_text(), 10, lambda: "the prefixed line: " + shell.log_text())
        lines = [line for line in shell.log_text().splitlines() if "corvane: " in line]
        self.assertTrue(all(line.startswith(("<3>corvane: ", "<4>corvane: ")) for line in lines),
                        lines)

    def test_another_stream_of_the_journal_gets_plain_lines(self):
        # Standard error redirected away from the stream the service manager handed over.
        shell = self.start_on_unreachable_console(
            journal=lambda stat: f"{stat.st_dev}:{stat.st_ino + 1}")
        wait_until(lambda: "\ncorvane: warning: browser.unreachable: " in "\n" + shell.log_text(),
                   10, lambda: "the plain line: " + shell.log_text())


if __name__ == "__main__":
    main()
