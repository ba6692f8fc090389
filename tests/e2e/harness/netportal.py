"""A stand-in desktop portal on a test desktop's session bus with the two interfaces GIO uses
once told to use portals (GTK_USE_PORTAL=1): the network monitor, whose "changed" signal the
test sends, and the proxy resolver, which answers "direct" for every address."""

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

from .busservice import BusService  # noqa: E402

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


class NetworkPortal(BusService):
    bus_name = NAME
    what = "the stand-in portal"

    def _export(self, bus):
        for info in Gio.DBusNodeInfo.new_for_xml(_XML).interfaces:
            bus.register_object(PATH, info, self._on_call, self._on_get, None)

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
        def emit():
            self.bus.emit_signal(None, PATH, MONITOR, "changed", GLib.Variant("(b)", (available,)))
            self.bus.flush_sync(None)

        self.in_loop(emit)
