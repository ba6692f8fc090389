"""The environment the shell prepares for its engine reaches the engine's processes: classic
scrollbars (GTK_OVERLAY_SCROLLING=0), whose absence costs a busy console a repaint of the whole
view at frame rate after every change of a list, unless the user chose otherwise."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness.case import E2ECase, main  # noqa: E402
from harness.procs import descendants, wait_until  # noqa: E402

ENGINE_PROGRAMS = ("WebKitWebProces", "WebKitNetworkPr")  # comm holds 15 characters


def environment(pid):
    with open(f"/proc/{pid}/environ", "rb") as f:
        entries = f.read().split(b"\0")
    return dict(e.decode(errors="replace").split("=", 1) for e in entries if b"=" in e)


def engine_processes(pid):
    """{comm: pid} of the engine's web and network processes below the shell."""
    found = {}
    for child in descendants(pid):
        try:
            with open(f"/proc/{child}/comm") as f:
                name = f.read().strip()
        except OSError:
            continue
        if name in ENGINE_PROGRAMS:
            found[name] = child
    return found if len(found) == len(ENGINE_PROGRAMS) else None


class EngineEnvironment(E2ECase):
    def test_the_engine_processes_get_classic_scrollbars_unless_the_user_chose(self):
        # (what the user's environment holds, what the shell and the engine must see)
        cases = [(None, "0"), ("1", "1")]
        for given, expected in cases:
            with self.subTest(given=given):
                env = {} if given is None else {"GTK_OVERLAY_SCROLLING": given}
                if given is None:
                    self.assertNotIn("GTK_OVERLAY_SCROLLING", self.desktop.env,
                                     "the tests' own environment sets it")
                shell = self.start_shell(extra_env=env)  # waits for the page to report
                engine = wait_until(lambda: engine_processes(shell.proc.pid), 10,
                                    "the engine's web and network processes")
                # The shell's own /proc environ is what it was started with; its setenv shows
                # in what its children inherit.
                seen = {name: environment(pid).get("GTK_OVERLAY_SCROLLING")
                        for name, pid in engine.items()}
                shell.stop()  # one shell per display at a time
                self.assertEqual({name: expected for name in ENGINE_PROGRAMS}, seen)

if __name__ == "__main__":
    main()
