"""A stand-in desktop portal on a test desktop's session bus with the two interfaces GIO uses
once told to use portals (GTK_USE_PORTAL=1): the network monitor, whose "changed" signal the
test sends, and the proxy resolver, which answers "direct" for every address."""

import threading

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

NAME = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
MONITOR = "org.freedesktop.portal.NetworkMonitor"

_XML = """
<node>
  <interface name="org.freedesktop.portal.NetworkMonitor">
    <method name="GetStatus"><arg type="a{sv}" direction="out"/></method>
    <method name="GetAvailable"><arg type="b" direction="out"/></method>
    <method name="GetMetered"><arg type="b" direction="out"/></method>
    <method name="GetConnectivity"><arg type="u" direction="out"/></method>
    <method name="CanReach">
      <arg type="s" direction="in"/><arg type="u" direction="in"/>
      <arg type="b" direction="out"/>
    </method>
    <signal name="changed"><arg type="b"/></signal>
    <property name="version" type="u" access="read"/>
  </interface>
  <interface name="org.freedesktop.portal.ProxyResolver">
    <method name="Lookup">
      <arg type="s" direction="in"/><arg type="as" direction="out"/>
    </method>
    <property name="version" type="u" access="read"/>
  </interface>
</node>
"""


class NetworkPortal:
    def __init__(self, bus_address, timeout=10):
        self._address = bus_address
        self._ready = threading.Event()
        self._error = None
        self._context = GLib.MainContext()
        self._loop = GLib.MainLoop(self._context)
        self._thread = threading.Thread(target=self._run, daemon=True)
        self._thread.start()
        if not self._ready.wait(timeout) or self._error:
            raise RuntimeError(f"the stand-in portal did not start: {self._error}")

    def _run(self):
        self._context.push_thread_default()
        try:
            flags = (Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
                     | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
            self.bus = Gio.DBusConnection.new_for_address_sync(self._address, flags, None, None)
            for info in Gio.DBusNodeInfo.new_for_xml(_XML).interfaces:
                self.bus.register_object(PATH, info, self._on_call, self._on_get, None)
            reply = self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                       "org.freedesktop.DBus", "RequestName",
                                       GLib.Variant("(su)", (NAME, 4)), None,
                                       Gio.DBusCallFlags.NONE, 5000, None)
            if reply.unpack()[0] != 1:
                raise RuntimeError("the portal name is taken")
        except Exception as e:  # reported to the starting thread
            self._error = str(e)
            self._ready.set()
            return
        self._ready.set()
        self._loop.run()
        self._context.pop_thread_default()

    def _on_call(self, conn, sender, path, iface, method, params, invocation):
        answers = {
            "GetStatus": GLib.Variant("(a{sv})", ({
                "available": GLib.Variant("b", True), "metered": GLib.Variant("b", False),
                "connectivity": GLib.Variant("u", 4)},)),
            "GetAvailable": GLib.Variant("(b)", (True,)),
            "GetMetered": GLib.Variant("(b)", (False,)),
            "GetConnectivity": GLib.Variant("(u)", (4,)),
            "CanReach": GLib.Variant("(b)", (True,)),
            "Lookup": GLib.Variant("(as)", (["direct://"],)),
        }
        if method in answers:
            invocation.return_value(answers[method])
        else:
            invocation.return_dbus_error("org.freedesktop.DBus.Error.UnknownMethod", method)

    def _on_get(self, conn, sender, path, iface, name):
        return GLib.Variant("u", 1) if name == "version" else None

    def network_changed(self, available=True):
        """Says the network changed, as the portal does when a connection comes or goes."""
        done = threading.Event()

        def emit():
            self.bus.emit_signal(None, PATH, MONITOR, "changed", GLib.Variant("(b)", (available,)))
            self.bus.flush_sync(None)
            done.set()
            return False

        self._context.invoke_full(GLib.PRIORITY_DEFAULT, emit)
        if not done.wait(5):
            raise RuntimeError("the portal did not send its signal")

    def close(self):
        self._context.invoke_full(GLib.PRIORITY_DEFAULT, lambda: self._loop.quit() or False)
        self._thread.join(5)
