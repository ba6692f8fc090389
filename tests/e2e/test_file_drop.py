"""A file dragged from another program onto the console reaches the page as a file: its drop
event gets dataTransfer.files with the file's name and content."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import procs  # noqa: E402
from harness.case import E2ECase, main  # noqa: E402
from harness.procs import wait_until  # noqa: E402
from harness.x11 import Window, windows_of  # noqa: E402

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "tools")


class FileDrop(E2ECase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.shell = cls.start_class_shell("/drop.html")

    def drag_source(self, *paths):
        log = os.path.join(self.desktop.home, "drags.log")
        proc = procs.spawn([sys.executable, os.path.join(TOOLS, "drag_source.py"), log, *paths],
                           env=self.desktop.env)
        self.addCleanup(procs.stop, proc)
        xid = wait_until(lambda: windows_of(self.desktop, proc.pid)[:1], 15,
                         "the drag source's window")[0]
        source = Window(self.desktop, xid)
        source.activate()
        wait_until(source.is_active, 10, "the drag source in front")
        return source, log

    def drop(self, name, content):
        """Drags a file of that name and content from another program onto the page; what
        the page's drop event got."""
        path = os.path.join(self.desktop.home, name)
        with open(path, "w") as f:
            f.write(content)
        source, log = self.drag_source(path)
        sx, sy, sw, sh = source.client_geometry()
        x, y, w, h = self.shell.window.client_geometry()
        # Somewhere on the page that the source does not cover.
        tx, ty = x + w * 3 // 4, y + h * 3 // 4
        mark = len(self.server.reports)
        steps = [["mousemove", str(sx + sw // 2), str(sy + sh // 2), "sleep", "0.2",
                  "mousedown", "1", "sleep", "0.2"]]
        for i in range(1, 21):
            steps.append(["mousemove", str(sx + sw // 2 + (tx - sx - sw // 2) * i // 20),
                          str(sy + sh // 2 + (ty - sy - sh // 2) * i // 20), "sleep", "0.05"])
        steps.append(["sleep", "0.5", "mouseup", "1"])
        self.desktop.x(["xdotool"] + [arg for step in steps for arg in step])
        dropped = self.server.wait_report(lambda r: r.fn == "dropped", 10, after=mark,
                                          what="the page's drop event")
        wait_until(lambda: "end" in open(log).read(), 5, "the drag ended")
        return path, dropped.args

    def test_a_file_dropped_from_another_program_reaches_the_page(self):
        # Nothing of the shell stands between the drag and the page.
        _, (_, _, types, _, _) = self.drop("ticket notes.txt", "notes")
        self.assertIn("text/uri-list", types)

    # WebKitGTK 2.50 takes a list of file addresses from another program as a link: the page's
    # drop event lists the types text/uri-list and text/html, its files are empty and getData
    # gives empty text (the same with a bare view outside the shell, sandboxed or not). This
    # says so the day the engine hands the files over.
    @unittest.expectedFailure
    def test_a_dropped_file_reaches_the_page_as_a_file(self):
        _, (names, texts, types, _, _) = self.drop("customer photo.txt", "the customer's file")
        self.assertEqual(["customer photo.txt"], names, f"types offered: {types}")
        self.assertEqual(["the customer's file"], texts)
        self.assertIn("Files", types)

if __name__ == "__main__":
    main()
