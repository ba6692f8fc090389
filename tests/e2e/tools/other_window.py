"""Another application on the test desktop: a plain window that appends the name of every key
it receives to a log file, so a test can tell that keys still reach the focused application."""

import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Gtk  # noqa: E402

title, log = sys.argv[1], sys.argv[2]
out = open(log, "a", buffering=1)
window = Gtk.Window(title=title)
window.set_default_size(400, 300)
window.move(200, 150)
window.connect("key-press-event", lambda w, e: out.write(
    "press " + Gtk.accelerator_name(e.keyval, 0) + "\n") and False)
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
