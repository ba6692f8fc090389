"""Another application that drags files: a window whose whole area is a drag source offering
the given files as a text/uri-list (as file managers do), placed at the left of the screen. It
logs how each drag ended."""

import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

log, paths = sys.argv[1], sys.argv[2:]
out = open(log, "a", buffering=1)
uris = [GLib.filename_to_uri(path, None) for path in paths]

window = Gtk.Window(title="e2e drag source")
window.set_default_size(200, 200)
window.move(0, 0)
box = Gtk.EventBox()
box.add(Gtk.Label(label="drag me"))
box.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY)
box.drag_source_add_uri_targets()
box.connect("drag-data-get", lambda w, ctx, data, info, time: data.set_uris(uris))
box.connect("drag-begin", lambda w, ctx: out.write("begin\n"))
box.connect("drag-end", lambda w, ctx: out.write("end\n"))
box.connect("drag-failed", lambda w, ctx, result: out.write(f"failed {int(result)}\n") and False)
window.add(box)
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
