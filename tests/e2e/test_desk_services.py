"""Idle reports to the page, screen capture into the page, and starting the remote-assistance
program."""

import base64
import os
import struct
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness.case import E2ECase, main  # noqa: E402
from harness.procs import wait_until  # noqa: E402

PNG_URL = "data:image/png;base64,"


def png_size(data_url):
    data = base64.b64decode(data_url[len(PNG_URL):], validate=True)
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise AssertionError("not a PNG image")
    return struct.unpack(">II", data[16:24])


class DeskServices(E2ECase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.shell = cls.start_class_shell()  # these cases do not disturb one another

    def idle_reports(self, count, timeout):
        wait_until(lambda: len(self.server.reports_of("setIdleTime", self.report_mark)) >= count,
                   timeout, f"{count} idle reports")
        return self.server.reports_of("setIdleTime", self.report_mark)[:count]

    def test_idle_time_grows_by_about_2000_every_2_s_and_drops_after_input(self):
        reports = self.idle_reports(3, 10)
        values = [r.args[0] for r in reports]
        self.assertTrue(all(isinstance(v, int) and v >= 0 for v in values), values)
        for (a, b) in zip(reports, reports[1:]):
            self.assertAlmostEqual(2000, b.args[0] - a.args[0], delta=400, msg=values)
            self.assertAlmostEqual(2.0, b.time - a.time, delta=0.5, msg="one report every 2 s")
        self.desktop.x(["xdotool", "mousemove", "300", "300", "sleep", "0.1", "mousemove",
                        "310", "305"])
        moved = time.monotonic()
        after = wait_until(lambda: [r for r in self.server.reports_of(
            "setIdleTime", self.report_mark) if r.time > moved + 0.05], 5, "a report after input")
        self.assertLess(after[0].args[0], 2600, "the idle time starts again after input")

    def test_snapshot_hands_a_png_capture_to_the_page(self):
        self.server.command("snapshot,e2e%20tag,,320,0,true")
        got = self.server.wait_report(lambda r: r.fn == "getSnapshotParam", 10,
                                      after=self.report_mark, what="the capture")
        image, tag, status = got.args
        self.assertEqual(("e2e tag", "ok"), (tag, status))
        self.assertTrue(image.startswith(PNG_URL), image[:40])
        self.assertEqual(320, png_size(image)[0], "scaled to the width asked for")

        self.server.command("snapshot,region,200x100+10+20,,0,true")
        got = self.server.wait_report(
            lambda r: r.fn == "getSnapshotParam" and r.args[1] == "region", 10,
            after=self.report_mark, what="the capture of a region")
        self.assertEqual("ok", got.args[2])
        self.assertEqual((200, 100), png_size(got.args[0]), "the region asked for")

    def test_telecontrol_starts_the_program_beside_the_shell_with_the_code(self):
        lines = self.shell.rcviewer_lines
        self.server.command("telecontrol,AB12cd")
        wait_until(lambda: lines() == ["rcviewer: accesscode=AB12cd"], 5,
                   "the remote-assistance program")
        # The code goes over as written in the address, always as one argument: the engine
        # writes a blank or a quote the page used as %20 or %22, and those stay.
        for code in ("a%20b", 'x y"z', ""):
            self.server.command("telecontrol," + code)
        wait_until(lambda: lines()[1:] == ["rcviewer: accesscode=a%20b",
                                           "rcviewer: accesscode=x%20y%22z",
                                           "rcviewer: accesscode="], 5,
                   "three more starts")
        self.server.command("telecontrol")  # no code: nothing starts
        time.sleep(1.0)
        self.assertEqual(4, len(lines()), lines())


if __name__ == "__main__":
    main()
