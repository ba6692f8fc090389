"""The desktop session ending under the shell: a termination or hang-up signal, logind's shutdown
announcement, the X server going away. Each signs the agent out of the console (the page's
logout runs) and ends the program cleanly, tray item first, within the sign-out's bound."""

import os
import select
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import procs  # noqa: E402
from harness.busservice import BusService  # noqa: E402
from harness.case import E2ECase, main  # noqa: E402
from harness.desktop import Desktop  # noqa: E402
from harness.procs import wait_until  # noqa: E402
from harness.shell import Shell  # noqa: E402

from gi.repository import Gio, GLib  # noqa: E402

LOGOUT_BOUND = 2.0  # what the shell gives the page's logout
SLACK = 3.0  # the rest of the exit on a loaded machine
INFO = {"CORVANE_LOG": "info"}

LOGIND_XML = """
<node>
  <interface name="org.freedesktop.login1.Manager">
    <method name="Inhibit">
      <arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="h" direction="out"/>
    </method>
    <signal name="PrepareForShutdown"><arg type="b"/></signal>
  </interface>
</node>
"""


class StandInLogind(BusService):
    """logind's manager as far as the shell uses it: Inhibit hands out the write end of a pipe
    (as logind does) and keeps the read end, which sees the end of file once it is released."""

    bus_name = "org.freedesktop.login1"
    what = "the stand-in logind"

    def __init__(self, bus_address):
        self.inhibits = []  # (what, who, why, mode, read end)
        super().__init__(bus_address)

    def _export(self, bus):
        info = Gio.DBusNodeInfo.new_for_xml(LOGIND_XML).interfaces[0]
        bus.register_object("/org/freedesktop/login1", info, self._on_call, None, None)

    def _on_call(self, conn, sender, path, iface, method, params, invocation):
        read_end, write_end = os.pipe()
        self.inhibits.append(tuple(params.unpack()) + (read_end,))
        fds = Gio.UnixFDList.new_from_array([write_end])
        invocation.return_value_with_unix_fd_list(GLib.Variant("(h)", (0,)), fds)

    def prepare_for_shutdown(self, starting=True):
        self.in_loop(lambda: self.bus.emit_signal(
            None, "/org/freedesktop/login1", "org.freedesktop.login1.Manager",
            "PrepareForShutdown", GLib.Variant("(b)", (starting,))))

    @staticmethod
    def released(read_end):
        ready, _, _ = select.select([read_end], [], [], 0)
        return bool(ready) and os.read(read_end, 1) == b""


SESSION_MANAGER_XML = """
<node>
  <interface name="org.gnome.SessionManager">
    <method name="RegisterClient">
      <arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="o" direction="out"/>
    </method>
    <method name="UnregisterClient"><arg type="o" direction="in"/></method>
  </interface>
</node>
"""
CLIENT_XML = """
<node>
  <interface name="org.gnome.SessionManager.ClientPrivate">
    <method name="EndSessionResponse">
      <arg type="b" direction="in"/><arg type="s" direction="in"/>
    </method>
    <signal name="QueryEndSession"><arg type="u"/></signal>
    <signal name="EndSession"><arg type="u"/></signal>
  </interface>
</node>
"""
CLIENT_PATH = "/org/gnome/SessionManager/Client1"


class StandInSessionManager(BusService):
    """GNOME's session manager as far as a registered client sees it."""

    bus_name = "org.gnome.SessionManager"
    what = "the stand-in session manager"

    def __init__(self, bus_address):
        self.registered = []  # (app id, startup id)
        self.responses = []  # (is_ok, reason)
        super().__init__(bus_address)

    def _export(self, bus):
        manager = Gio.DBusNodeInfo.new_for_xml(SESSION_MANAGER_XML).interfaces[0]
        bus.register_object("/org/gnome/SessionManager", manager, self._on_manager, None, None)
        client = Gio.DBusNodeInfo.new_for_xml(CLIENT_XML).interfaces[0]
        bus.register_object(CLIENT_PATH, client, self._on_client, None, None)

    def _on_manager(self, conn, sender, path, iface, method, params, invocation):
        if method == "RegisterClient":
            self.registered.append(tuple(params.unpack()))
            invocation.return_value(GLib.Variant("(o)", (CLIENT_PATH,)))
        else:
            invocation.return_value(None)

    def _on_client(self, conn, sender, path, iface, method, params, invocation):
        self.responses.append(tuple(params.unpack()))
        invocation.return_value(None)

    def emit(self, name):
        self.in_loop(lambda: self.bus.emit_signal(
            None, CLIENT_PATH, "org.gnome.SessionManager.ClientPrivate", name,
            GLib.Variant("(u)", (0,))))


class SessionEnd(E2ECase):
    def start(self, extra_env=None):
        shell = self.start_shell(extra_env=dict(INFO, **(extra_env or {})))
        item = wait_until(self.desktop.tray.live_item, 10, "the tray item")
        return shell, item

    def make_logout_hang(self):
        """The console's logout runs for 20 s: its script call does not come back by itself."""
        self.server.run_in_page(
            "window.logout = function(a) { report('logout', [a]);"
            " var t = Date.now(); while (Date.now() - t < 20000) {} }; report('slow', []);")
        self.server.wait_report(lambda r: r.fn == "slow", 10, after=self.report_mark,
                                what="the slow logout in place")

    def assert_signed_out_and_ended(self, shell, item, since, bound=LOGOUT_BOUND + SLACK):
        status = shell.wait_exit(bound + 5)
        took = time.monotonic() - since
        self.assertEqual(0, status, shell.log_tail())
        self.assertLess(took, bound, "the shell took too long to end")
        logouts = self.server.reports_of("logout", self.report_mark)
        self.assertEqual(1, len(logouts), logouts)
        self.assertEqual(["noConfirm"], logouts[0].args)
        wait_until(lambda: item.gone_at is not None, 5, "the tray item to go")
        self.assertTrue(item.removed_before_disconnect,
                        "the tray item was still there when the program ended")

    def test_a_termination_or_hang_up_signal_signs_out_and_ends(self):
        for sig in (signal.SIGTERM, signal.SIGHUP):
            with self.subTest(signal=sig.name):
                self.report_mark = len(self.server.reports)
                shell, item = self.start()
                since = time.monotonic()
                os.kill(shell.proc.pid, sig)  # the shell alone, not its engine's processes
                self.assert_signed_out_and_ended(shell, item, since)
                self.assertIn("the desktop session is ending", shell.log_text())

    def test_a_second_signal_during_a_slow_logout_ends_at_once(self):
        shell, item = self.start()
        self.make_logout_hang()
        first = time.monotonic()
        os.kill(shell.proc.pid, signal.SIGTERM)
        self.server.wait_report(lambda r: r.fn == "logout", 5, after=self.report_mark,
                                what="the logout started")
        os.kill(shell.proc.pid, signal.SIGTERM)
        self.assertEqual(0, shell.wait_exit(5))
        # Waiting out the logout would have taken the whole bound from the first signal.
        self.assertLess(time.monotonic() - first, LOGOUT_BOUND, "ended at once")
        self.assertIn("ending without waiting", shell.log_text())
        wait_until(lambda: item.gone_at is not None, 5, "the tray item to go")
        self.assertTrue(item.removed_before_disconnect)

    def test_a_hanging_logout_is_given_up_after_the_bound(self):
        shell, item = self.start()
        self.make_logout_hang()
        since = time.monotonic()
        os.kill(shell.proc.pid, signal.SIGTERM)
        self.assertEqual(0, shell.wait_exit(10))
        took = time.monotonic() - since
        self.assertGreaterEqual(took, LOGOUT_BOUND - 0.2, "the logout had its time")
        self.assertLess(took, LOGOUT_BOUND + SLACK, "but no more")
        wait_until(lambda: item.gone_at is not None, 5, "the tray item to go")

    def test_logind_announcing_a_shutdown_signs_out_within_a_delay_lock(self):
        bus, address = procs.spawn_quiet_bus(self.desktop.env)
        self.addCleanup(procs.stop, bus)
        logind = StandInLogind(address)
        self.addCleanup(logind.close)
        shell, item = self.start({"DBUS_SYSTEM_BUS_ADDRESS": address})
        wait_until(lambda: logind.inhibits, 10, "the shell to take a shutdown delay")
        what, who, why, mode, read_end = logind.inhibits[0]
        self.assertEqual(("shutdown", "delay"), (what, mode))
        self.assertEqual("Corvane", who)
        self.assertFalse(logind.released(read_end), "held while the shell runs")
        since = time.monotonic()
        logind.prepare_for_shutdown(True)
        wait_until(lambda: self.server.reports_of("logout", self.report_mark), LOGOUT_BOUND + 1,
                   "the logout")
        wait_until(lambda: logind.released(read_end), LOGOUT_BOUND + SLACK, "the delay released")
        self.assert_signed_out_and_ended(shell, item, since)
        self.assertEqual(1, len(logind.inhibits), "one lock only")

    def test_logind_calling_a_shutdown_off_keeps_the_shell_running(self):
        bus, address = procs.spawn_quiet_bus(self.desktop.env)
        self.addCleanup(procs.stop, bus)
        logind = StandInLogind(address)
        self.addCleanup(logind.close)
        shell, _ = self.start({"DBUS_SYSTEM_BUS_ADDRESS": address})
        wait_until(lambda: logind.inhibits, 10, "the shell to take a shutdown delay")
        logind.prepare_for_shutdown(False)
        procs.holds_for(shell.running, 1.5, "the shell running")
        self.assertEqual([], self.server.reports_of("logout", self.report_mark))


    def test_the_session_managers_end_session_signs_out_and_is_answered(self):
        manager = StandInSessionManager(self.desktop.env["DBUS_SESSION_BUS_ADDRESS"])
        self.addCleanup(manager.close)
        shell, item = self.start({"DESKTOP_AUTOSTART_ID": "e2e-startup-id"})
        wait_until(lambda: manager.registered, 10, "the shell to register")
        self.assertEqual([("org.corvane.Shell", "e2e-startup-id")], manager.registered)
        manager.emit("QueryEndSession")
        wait_until(lambda: manager.responses, 5, "the answer to the query")
        self.assertEqual([(True, "")], manager.responses)
        self.assertTrue(shell.running())
        self.assertEqual([], self.server.reports_of("logout", self.report_mark))
        since = time.monotonic()
        manager.emit("EndSession")
        wait_until(lambda: len(manager.responses) == 2, LOGOUT_BOUND + SLACK, "the answer")
        self.assert_signed_out_and_ended(shell, item, since)


class DisplayGone(E2ECase):
    def test_the_x_server_going_away_signs_out_and_ends_without_a_crash(self):
        # A desktop of this case's own: its X server is killed.
        desktop = Desktop(tray="sni").start()
        self.addCleanup(desktop.stop)
        shell = Shell(desktop, self.server, "/start", extra_env=INFO)
        self.addCleanup(shell.stop)
        shell.start()
        item = wait_until(desktop.tray.live_item, 10, "the tray item")
        xvfb = desktop._procs[0]
        since = time.monotonic()
        xvfb.kill()
        status = shell.wait_exit(LOGOUT_BOUND + SLACK + 5)
        self.assertLess(time.monotonic() - since, LOGOUT_BOUND + SLACK)
        # No crash: no signal ended it, and it did not give up in the toolkit's handler.
        self.assertEqual(0, status, shell.log_tail())
        self.assertIn("connection to the X display was lost", shell.log_text())
        self.assertIn("signing out of the console", shell.log_text())
        # The page's engine process uses the display too and may be gone with it; when it was
        # not, its logout reached the server once.
        self.assertLessEqual(len(self.server.reports_of("logout", self.report_mark)), 1)
        wait_until(lambda: item.gone_at is not None, 5, "the tray item to go")


if __name__ == "__main__":
    main()
