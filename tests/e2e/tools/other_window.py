"""Another application on the test desktop: a plain window that appends the name of every key
it receives to a log file, so a test can tell that keys still reach the focused application."""

import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Gtk  # noqa: E402

title, log = sys.argv[1], sys.argv[2]
width, height = (int(n) for n in (sys.argv[3] if len(sys.argv) > 3 else "400x300").split("x"))
out = open(log, "a", buffering=1)
window = Gtk.Window(title=title)
window.set_default_size(width, height)
window.move(200 if width < 1000 else 0, 150 if height < 800 else 0)
window.connect("key-press-event", lambda w, e: out.write(
    "press " + Gtk.accelerator_name(e.keyval, 0) + "\n") and False)
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
