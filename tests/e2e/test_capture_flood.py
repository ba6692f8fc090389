"""Many captures started at once: each start still gets its result, one at a time, and the shell
still carries out the next command afterwards. (How fast the window answers meanwhile is
measured by bench/capture-flood.py.)"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness.case import E2ECase, main  # noqa: E402

COUNT = 300


class CaptureFlood(E2ECase):
    def test_every_one_of_many_delayed_captures_reports_back_and_exit_still_works(self):
        shell = self.start_shell()
        # One hidden frame per command: every one reaches the shell (navigations of one frame
        # in one script task would replace each other inside the engine).
        self.server.run_in_page("""
            for (let i = 0; i < %d; i++) {
              const f = document.createElement('iframe');
              f.style.display = 'none';
              f.src = '[CMD]snapshot,t' + i + ',,16,100,true';
              document.body.appendChild(f);
            }""" % COUNT)
        expected = {f"t{i}" for i in range(COUNT)}

        def tags():
            return [r.args[1] for r in self.server.reports_of("getSnapshotParam",
                                                                self.report_mark)]
        self.server.wait_report(lambda r: set(tags()) >= expected, 90, after=self.report_mark,
                                what=f"{COUNT} captures")
        self.assertEqual(COUNT, len(tags()), "each start reports exactly once")
        self.assertTrue(all(r.args[2] == "ok" for r in self.server.reports_of(
            "getSnapshotParam", self.report_mark)))
        self.server.command("exit")
        self.assertEqual(0, shell.wait_exit(10))


if __name__ == "__main__":
    main()
