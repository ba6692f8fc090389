"""A native Wayland client for the compositor tests: a plain GTK window that logs "focus" when it
gets the keyboard focus and "press NAME" for every key it receives, one line each."""

import os
import sys

os.environ["GDK_BACKEND"] = "wayland"  # never XWayland: that is the point of this window

import gi  # noqa: E402

gi.require_version("Gtk", "3.0")
from gi.repository import Gtk  # noqa: E402

title, log = sys.argv[1], sys.argv[2]
out = open(log, "a", buffering=1)
window = Gtk.Window(title=title)
window.set_default_size(400, 300)
window.connect("focus-in-event", lambda w, e: out.write("focus\n") and False)
window.connect("key-press-event", lambda w, e: out.write(
    "press " + Gtk.accelerator_name(e.keyval, 0) + "\n") and False)
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
