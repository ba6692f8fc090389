"""A D-Bus service of the test's own on a desktop's session bus: its own connection and GLib
main loop on a thread, so the test can keep polling from outside. Subclasses export their
objects in `_export` and name the bus name they own."""

import threading

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402


class BusService:
    bus_name = None  # the well-known name the service owns
    what = "the service"

    def __init__(self, bus_address, timeout=10):
        self._ready = threading.Event()
        self._error = None
        self._address = bus_address
        self._context = GLib.MainContext()
        self._loop = GLib.MainLoop(self._context)
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()
        if not self._ready.wait(timeout):
            raise RuntimeError(f"{self.what} did not start")
        if self._error:
            raise RuntimeError(f"{self.what} did not start: {self._error}")

    def _export(self, bus):
        """Registers the service's objects (and subscriptions) on `bus`."""
        raise NotImplementedError

    def _run(self):
        self._context.push_thread_default()
        try:
            flags = (Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
                     | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
            self.bus = Gio.DBusConnection.new_for_address_sync(self._address, flags, None, None)
            self._export(self.bus)
            reply = self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                       "org.freedesktop.DBus", "RequestName",
                                       GLib.Variant("(su)", (self.bus_name, 4)), None,
                                       Gio.DBusCallFlags.NONE, 5000, None)
            if reply.unpack()[0] != 1:
                raise RuntimeError(f"the name {self.bus_name} is taken")
        except Exception as e:  # reported to the starting thread
            self._error = str(e)
            self._ready.set()
            return
        self._ready.set()
        self._loop.run()
        self._context.pop_thread_default()

    def in_loop(self, call, timeout=5):
        """Runs `call` on the service's own loop and waits until it has run."""
        done = threading.Event()

        def run():
            call()
            done.set()
            return False

        self._context.invoke_full(GLib.PRIORITY_DEFAULT, run)
        if not done.wait(timeout):
            raise RuntimeError(f"{self.what} did not answer")

    def close(self):
        self._context.invoke_full(GLib.PRIORITY_DEFAULT, self._loop.quit)
        self._thread.join(5)
