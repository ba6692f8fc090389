#!/usr/bin/python3
"""What floods of page commands cost the shell, on a private desktop (needs a build):

  memory    RSS of the shell's own process before and after N "setwndtitle" commands (default
            20,000), each sent from a hidden frame as the console does; prints KB per command.
  captures  N "snapshot" commands (default 5,000) at once, while the shell's D-Bus tray item is
            asked for a property every 20 ms: the longest answer, the longest stretch of answers
            over 100 ms, and the time until every capture reported back.

    bench/command-flood.py memory [N]
    bench/command-flood.py memory-top [N]    the same, sent by the top page, 20 ms apart
    bench/command-flood.py captures [N]
"""

import json
import os
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from harness import procs  # noqa: E402
from harness.desktop import Desktop  # noqa: E402
from harness.pageserver import PageServer  # noqa: E402
from harness.shell import Shell  # noqa: E402

from gi.repository import Gio, GLib  # noqa: E402


def rss_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def frames_script(commands, frames=100, spacing_ms=50):
    """Page script: the commands from `frames` hidden frames, each frame sending every
    `frames`-th command `spacing_ms` after its previous one (navigations of one frame closer
    together replace each other inside the engine); reports 'flooded' at the end. The frames stay,
    so what grows with the count is what each command costs."""
    return """
        const commands = %s, count = %d, spacing = %d;
        const frames = [];
        for (let i = 0; i < count; i++) {
          const f = document.createElement('iframe');
          f.style.display = 'none';
          document.body.appendChild(f);
          frames.push(f);
        }
        (async () => {
          for (let i = 0; i < commands.length; i += count) {
            commands.slice(i, i + count).forEach((c, k) => { frames[k].src = '[CMD]' + c; });
            await new Promise(r => setTimeout(r, spacing));
          }
          await new Promise(r => setTimeout(r, 500));
          frames.forEach(f => f.remove());
          report('flooded', [commands.length]);
        })();""" % (json.dumps(commands), frames, spacing_ms)


def top_page_script(commands, spacing_ms=20):
    """Page script: the commands as navigations of the console's top page itself."""
    return """
        const commands = %s;
        (async () => {
          for (const c of commands) {
            location.href = '[CMD]' + c;
            await new Promise(r => setTimeout(r, %d));
          }
          report('flooded', [commands.length]);
        })();""" % (json.dumps(commands), spacing_ms)


def memory(desktop, server, count, sender=frames_script):
    shell = Shell(desktop, server).start()
    try:
        warm = [f"setwndtitle,w{i}" for i in range(500)]
        mark = len(server.reports)
        server.run_in_page(sender(warm))
        server.wait_report(lambda r: r.fn == "flooded", 120, after=mark, what="the warm-up")
        time.sleep(2)
        before = rss_kb(shell.proc.pid)
        started = time.monotonic()
        mark = len(server.reports)
        server.run_in_page(sender([f"setwndtitle,c{i}" for i in range(count)]))
        server.wait_report(lambda r: r.fn == "flooded", 1200, after=mark, what="the commands")
        took = time.monotonic() - started
        time.sleep(2)
        after = rss_kb(shell.proc.pid)
        print(f"memory: {count} commands in {took:.1f} s; shell RSS {before} KB -> {after} KB: "
              f"{(after - before) / count:.3f} KB per command; title {shell.window.title()!r}")
    finally:
        shell.stop()


def tray_item(bus, pid):
    names = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                          "ListNames", None, None, Gio.DBusCallFlags.NONE, 2000, None)[0]
    found = [n for n in names if n.startswith(f"org.kde.StatusNotifierItem-{pid}-")]
    return found[0] if found else None


def captures(desktop, server, count):
    shell = Shell(desktop, server).start()
    try:
        bus = Gio.DBusConnection.new_for_address_sync(
            desktop.env["DBUS_SESSION_BUS_ADDRESS"],
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
            Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        item = procs.wait_until(lambda: tray_item(bus, shell.proc.pid), 10, "the tray item")
        answers = []  # (sent, seconds)
        stop = threading.Event()

        def probe():
            while not stop.is_set():
                sent = time.monotonic()
                try:
                    bus.call_sync(item, "/StatusNotifierItem", "org.freedesktop.DBus.Properties",
                                  "Get", GLib.Variant("(ss)", ("org.kde.StatusNotifierItem",
                                                               "Title")),
                                  None, Gio.DBusCallFlags.NONE, 30000, None)
                except GLib.Error:
                    pass
                answers.append((sent, time.monotonic() - sent))
                time.sleep(0.02)
        thread = threading.Thread(target=probe, daemon=True)
        thread.start()
        mark = len(server.reports)
        started = time.monotonic()
        server.run_in_page(frames_script([f"snapshot,t{i},,16,0,true" for i in range(count)]))
        procs.wait_until(lambda: len(server.reports_of("getSnapshotParam", mark)) >= count, 1800,
                         f"{count} captures", interval=0.2)
        took = time.monotonic() - started
        stop.set()
        thread.join()
        worst = max(a for _, a in answers)
        stretch, longest = None, 0.0
        for sent, answer in answers:
            if answer > 0.1:
                stretch = sent if stretch is None else stretch
                longest = max(longest, sent + answer - stretch)
            else:
                stretch = None
        print(f"captures: {count} results in {took:.1f} s; {len(answers)} tray answers, "
              f"longest {worst * 1000:.0f} ms; longest stretch of answers over 100 ms: "
              f"{longest:.2f} s; shell running: {shell.running()}")
    finally:
        shell.stop()


def main():
    kind = sys.argv[1] if len(sys.argv) > 1 else "memory"
    count = int(sys.argv[2]) if len(sys.argv) > 2 else (20000 if kind == "memory" else 5000)
    desktop = Desktop(tray="sni").start()
    server = PageServer()
    try:
        {"memory": memory, "captures": captures,
         "memory-top": lambda *a: memory(*a, sender=top_page_script)}[kind](desktop, server, count)
    finally:
        server.close()
        desktop.stop()
        procs.stop_all()


if __name__ == "__main__":
    main()
