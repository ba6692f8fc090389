"""The address the shell opens first, and closing while the browser still shows it."""

import os
import sys
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import wmrequest  # noqa: E402
from harness.case import E2ECase, main  # noqa: E402
from harness.procs import holds_for, wait_until  # noqa: E402
from harness.shell import CONSOLE_HOST, SUFFIX  # noqa: E402


class StartAddress(E2ECase):
    def first_page_request(self):
        pages = [r for r in self.server.requests[self.request_mark:] if r.method == "GET"]
        self.assertTrue(pages, "the shell asked for no page")
        return pages[0]

    def test_empty_command_line_opens_the_default_login_address_and_close_there_ends(self):
        shell = self.start_shell(address=None)
        first = self.first_page_request()
        self.assertEqual(f"http://{CONSOLE_HOST}/login.php{SUFFIX}", first.target)
        self.assertEqual(CONSOLE_HOST, first.host)
        self.assertEqual(f"http://{CONSOLE_HOST}/login.php{SUFFIX}", self.server.ping())
        before = len(self.desktop.notifications())
        self.server.command("close")
        self.assertEqual(0, shell.wait_exit(15))
        self.assertEqual([], self.server.reports_of("logout", self.report_mark))
        self.assertEqual(before, len(self.desktop.notifications()), "no balloon")

    def test_the_suffix_joins_the_addresss_own_query_before_its_fragment(self):
        self.start_shell("/console.html?id=5#top")
        version = SUFFIX.lstrip("?")
        # The server sees the version; the fragment stays the page's.
        self.assertEqual(f"/console.html?id=5&{version}", self.first_page_request().target)
        self.assertEqual(f"{self.server.base}/console.html?id=5&{version}#top",
                         self.server.ping())

    def test_closing_the_frame_on_the_start_address_ends_the_shell(self):
        shell = self.start_shell("/login.php")
        before = len(self.desktop.notifications())
        wmrequest.close(self.desktop, shell.window)
        self.assertEqual(0, shell.wait_exit(15))
        self.assertEqual([], self.server.reports_of("logout", self.report_mark))
        self.assertEqual(before, len(self.desktop.notifications()), "no balloon")

    def test_an_address_differing_only_in_letter_case_counts_as_left(self):
        shell = self.start_shell("/login.php")
        # The server's files are case-sensitive; a query in other letters names the same file.
        self.server.navigate("/login.php" + SUFFIX.upper())
        wmrequest.close(self.desktop, shell.window)
        wait_until(lambda: shell.window.wm_state() == "Withdrawn", 5, "the window hidden")
        holds_for(shell.running, 1.0, "the shell running")
        self.assertTrue(urllib.parse.unquote(self.server.ping()).endswith(SUFFIX.upper()))


if __name__ == "__main__":
    main()
