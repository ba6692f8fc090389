#!/usr/bin/env python3
"""Side-by-side cost of the shell and its references on one console-like page.

Runs the candidates interleaved in one desktop session (A B C D, A B C D, ...: a warm-up round
that is not counted, then the measured rounds) and prints, per candidate, the medians with
min-max of: start to load (process spawn to the page's load report reaching the server), PSS of
the whole process tree at load and after the idle window, CPU time of the tree in the idle
window, CPU of the main process alone, and wake-ups per second of the main thread (voluntary +
involuntary context switches). Then the ratios shell/floor and shell/Chromium, and the targets.

Every candidate gets the same page bytes from a server of our own on 127.0.0.1; only the path
differs (/r/<run>/console.html), so each load report names its run. The shell calls
setIdleTime every 2 s, which changes one text node; the floors and Chromium are never called,
so the shell's figures include that work and theirs do not, except floor-tick: the bare window
with compositing off that makes the same call every 2 s through the engine's plain API.

Run it through bench/side-by-side.sh, which starts the private desktop.
"""

import argparse
import ctypes
import http.server
import json
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "tests" / "e2e"))
# This script is a subreaper, so orphans stay below it for descendants().
from harness.procs import descendants  # noqa: E402

PAGE = (HERE / "console.html").read_bytes()
PR_SET_CHILD_SUBREAPER = 36
# The shell's first client area; every candidate gets a window of that size.
WIDTH, HEIGHT = 303, 202


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self):
        super().__init__(("127.0.0.1", 0), Handler)
        self.loaded = {}  # run -> monotonic time of its load report
        self.cond = threading.Condition()

    def wait_loaded(self, run, timeout):
        with self.cond:
            self.cond.wait_for(lambda: run in self.loaded, timeout)
            return self.loaded.get(run)


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        now = time.monotonic()
        parts = self.path.split("?")[0].split("/")
        if len(parts) == 4 and parts[1] == "r" and parts[3] == "console.html":
            self.reply(200, "text/html; charset=utf-8", PAGE)
        elif len(parts) == 4 and parts[1] == "r" and parts[3] == "loaded":
            with self.server.cond:
                self.server.loaded.setdefault(parts[2], now)
                self.server.cond.notify_all()
            self.reply(204, "text/plain", b"")
        else:
            self.reply(404, "text/plain", b"")

    def reply(self, status, kind, body):
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def cpu_ns(pid):
    """CPU time of every thread of pid in ns, from the scheduler (finer than clock ticks)."""
    total = 0
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                total += int(f.read().split()[0])
    except (OSError, IndexError, ValueError):
        pass
    return total


def comm(pid):
    try:
        return Path(f"/proc/{pid}/comm").read_text().strip()
    except OSError:
        return "?"


def process_label(pid, main_pid):
    return "main" if pid == main_pid else comm(pid)


def memory_kb(pid):
    """PSS and USS (private pages) of pid, in kB."""
    pss = uss = 0
    try:
        for line in Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines():
            if line.startswith("Pss:"):
                pss = int(line.split()[1])
            elif line.startswith(("Private_Clean:", "Private_Dirty:")):
                uss += int(line.split()[1])
    except OSError:
        pass
    return pss, uss


def tree_memory_mb(sizes):
    """PSS and USS summed over `sizes`, memory_kb of each process, in MB."""
    return (sum(s[0] for s in sizes.values()) / 1024,
            sum(s[1] for s in sizes.values()) / 1024)


def switches(pid):
    """Context switches of the main thread: each is a wake-up or a preemption."""
    total = 0
    try:
        for line in Path(f"/proc/{pid}/task/{pid}/status").read_text().splitlines():
            if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                total += int(line.split()[1])
    except OSError:
        pass
    return total


def end_tree(proc):
    pids = descendants(os.getpid())
    for pid in pids:
        try:
            os.kill(pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
    deadline = time.monotonic() + 5
    while time.monotonic() < deadline and descendants(os.getpid()):
        reap()
        time.sleep(0.05)
    for pid in descendants(os.getpid()):
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
    proc.wait(timeout=5)
    time.sleep(0.1)
    reap()


def reap():
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            return
        if pid == 0:
            return


class Candidate:
    def __init__(self, name, command, env=None):
        self.name, self.command, self.env = name, command, env or {}
        self.samples = []


def measure(candidate, server, base, run, args, work):
    url = f"{base}/r/{run}/console.html"
    env = dict(os.environ, **candidate.env)
    log = open(work / f"{run}-{candidate.name}.log", "wb")
    start = time.monotonic()
    proc = subprocess.Popen(candidate.command(url, work / f"profile-{run}"), env=env,
                            stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
    try:
        loaded = server.wait_loaded(run, 30)
        if loaded is None:
            raise RuntimeError(f"{candidate.name}: no load report within 30 s (see {log.name})")
        sample = {"load_ms": (loaded - start) * 1000}
        sizes = {p: memory_kb(p) for p in descendants(os.getpid())}
        sample["pss_load_mb"], sample["uss_load_mb"] = tree_memory_mb(sizes)
        pss_by_process = {}
        for p, (pss, _) in sizes.items():
            name = process_label(p, proc.pid)
            pss_by_process[name] = pss_by_process.get(name, 0) + pss / 1024
        if args.screenshot and candidate.name == "shell":
            time.sleep(0.3)
            window = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "corvane"],
                                    capture_output=True, text=True).stdout.split()
            if window:
                subprocess.run(["import", "-window", window[0], args.screenshot], check=False)
        time.sleep(args.settle)
        tree = descendants(os.getpid())
        before = {p: cpu_ns(p) for p in tree}
        wakes = switches(proc.pid)
        time.sleep(args.idle)
        tree = descendants(os.getpid())
        after = {p: cpu_ns(p) for p in tree}
        per_process = {}
        for p, ticks in after.items():
            name = process_label(p, proc.pid)
            # A thread that ends within the window takes its time along (the scheduler's
            # figures are per live thread), which could make a process's sum go down.
            spent = max(0.0, (ticks - before.get(p, 0)) / 1e6)
            per_process[name] = per_process.get(name, 0) + spent
        sample["cpu_ms"] = sum(per_process.values())
        sample["main_cpu_ms"] = per_process.get("main", 0)
        sample["wakeups_per_s"] = (switches(proc.pid) - wakes) / args.idle
        idle_sizes = {p: memory_kb(p) for p in tree}
        sample["pss_idle_mb"], sample["uss_idle_mb"] = tree_memory_mb(idle_sizes)
        sample["processes"] = per_process
        sample["pss_load_by_process"] = pss_by_process
        return sample
    finally:
        end_tree(proc)
        log.close()


METRICS = [
    ("load_ms", "start to load (ms)", "{:.0f}"),
    ("pss_load_mb", "PSS at load (MB)", "{:.0f}"),
    ("pss_idle_mb", "PSS after idle (MB)", "{:.0f}"),
    ("uss_load_mb", "private memory at load (MB)", "{:.0f}"),
    ("uss_idle_mb", "private memory after idle (MB)", "{:.0f}"),
    ("cpu_ms", "idle CPU of the tree (ms)", "{:.0f}"),
    ("main_cpu_ms", "idle CPU of the main process (ms)", "{:.0f}"),
    ("wakeups_per_s", "main-thread wake-ups/s", "{:.1f}"),
]


def median(candidate, key):
    return statistics.median(s[key] for s in candidate.samples)


def cell(candidate, key, fmt):
    values = [s[key] for s in candidate.samples]
    if not values:
        return "skipped"
    return f"{fmt.format(statistics.median(values))} ({fmt.format(min(values))}–" \
           f"{fmt.format(max(values))})"


def report(candidates, args):
    measured = [c for c in candidates if c.samples]
    names = [c.name for c in measured]
    print(f"\n{args.rounds} measured rounds after 1 warm-up; idle window {args.idle:g} s from "
          f"{args.settle:g} s after load; medians (min–max)\n")
    print("| | " + " | ".join(names) + " |")
    print("|---" * (len(names) + 1) + "|")
    for key, label, fmt in METRICS:
        print(f"| {label} | " + " | ".join(cell(c, key, fmt) for c in measured) + " |")
    by_name = {c.name: c for c in measured}
    shell = by_name.get("shell")
    if shell is None:
        return
    refs = [n for n in ("floor", "floor-nocomp", "floor-tick", "chromium", "chromium-tick",
                        "shell-baseline")
            if n in by_name]
    if refs:
        print("\n| shell / … | " + " | ".join(refs) + " |")
        print("|---" * (len(refs) + 1) + "|")
        for key, label, _ in METRICS:
            row = []
            for n in refs:
                ref = median(by_name[n], key)
                row.append(f"{median(shell, key) / ref:.2f}×" if ref else "–")
            print(f"| {label} | " + " | ".join(row) + " |")
    print("\nTargets:")
    checks = []
    if "chromium" in by_name:
        checks.append(("tree idle CPU ≤ Chromium's", median(shell, "cpu_ms"),
                       median(by_name["chromium"], "cpu_ms")))
    if "chromium-tick" in by_name:
        # Not a target: the same work on both sides, for reading the one above.
        print(f"(like for like: tree idle CPU {median(shell, 'cpu_ms'):.0f} ms, Chromium with "
              f"the page ticking itself {median(by_name['chromium-tick'], 'cpu_ms'):.0f} ms)")
    checks.append(("shell process idle CPU ≤ 50 ms per 20 s",
                   median(shell, "main_cpu_ms") * 20 / args.idle, 50))
    if "floor-tick" in by_name:
        # The tick itself wakes the main thread several times (the engine's round trip and the
        # repaint); floor-tick makes the same call, so the difference is what the shell adds.
        checks.append(("main-thread wake-ups/s beyond floor-tick's ≤ 1",
                       median(shell, "wakeups_per_s") - median(by_name["floor-tick"],
                                                               "wakeups_per_s"), 1))
        checks.append(("tree idle CPU ≤ floor-tick's (the engine's own cost of the tick)",
                       median(shell, "cpu_ms"), median(by_name["floor-tick"], "cpu_ms")))
    if "floor" in by_name:
        checks.append(("start to load ≤ 0.9× floor", median(shell, "load_ms"),
                       0.9 * median(by_name["floor"], "load_ms")))
        checks.append(("PSS at load ≤ 0.6× floor", median(shell, "pss_load_mb"),
                       0.6 * median(by_name["floor"], "pss_load_mb")))
    for label, value, limit in checks:
        print(f"  {'met   ' if value <= limit else 'MISSED'} {label}: {value:.1f} vs {limit:.1f}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--rounds", type=int, default=3, help="measured rounds (default 3)")
    parser.add_argument("--idle", type=float, default=20, help="idle window in s (default 20)")
    parser.add_argument("--settle", type=float, default=5,
                        help="s from the load report to the idle window (default 5)")
    parser.add_argument("--shell", default="build/bin/corvane")
    parser.add_argument("--baseline", help="another build of the shell, run as shell-baseline")
    parser.add_argument("--floor", help="the built floor program")
    parser.add_argument("--only", help="comma-separated candidates to run")
    parser.add_argument("--screenshot", help="PNG of the shell's window just after load")
    parser.add_argument("--json", help="write every sample here")
    parser.add_argument("--verbose", action="store_true",
                        help="CPU and PSS per process too")
    parser.add_argument("--report", metavar="JSON", help="print the tables of a --json file again")
    args = parser.parse_args()
    if args.report:
        candidates = []
        for name, samples in json.loads(Path(args.report).read_text()).items():
            candidates.append(Candidate(name, None))
            for sample in samples:  # runs saved before negative sums were held at 0
                sample["processes"] = {k: max(0.0, v) for k, v in sample["processes"].items()}
                sample["cpu_ms"] = sum(sample["processes"].values())
                sample["main_cpu_ms"] = sample["processes"].get("main", 0)
            candidates[-1].samples = samples
        args.rounds = max(len(c.samples) for c in candidates)
        report(candidates, args)
        return

    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)

    if not args.floor:
        parser.error("--floor is needed to measure")
    floor = str(Path(args.floor).resolve())
    shell = str(Path(args.shell).resolve())
    size = ["--size", f"{WIDTH}x{HEIGHT}"]
    candidates = [
        Candidate("floor", lambda url, _: [floor, *size, url]),
        Candidate("floor-nocomp", lambda url, _: [floor, "--no-compositing", *size, url]),
        # What the engine itself spends on the shell's 2-second script call and the text it
        # changes, with the shell's compositing setting: the least the shell's tick can cost.
        Candidate("floor-tick", lambda url, _: [floor, "--no-compositing", "--idle-tick", *size,
                                                url]),
    ]
    chromium = shutil.which("chromium")
    if chromium:
        flags = ["--disable-gpu", "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--disable-quic",
                 f"--window-size={WIDTH},{HEIGHT}"]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")  # Chromium refuses to start as root with its sandbox
        candidates.append(Candidate(
            "chromium", lambda url, profile: [chromium, *flags, f"--user-data-dir={profile}",
                                              f"--app={url}"]))
        # The same page changing its text every 2 s by itself, as the shell's report makes it.
        candidates.append(Candidate(
            "chromium-tick", lambda url, profile: [chromium, *flags, f"--user-data-dir={profile}",
                                                   f"--app={url}?tick"]))
    else:
        print("chromium is not installed: skipping it (this script installs nothing)")
    if args.baseline:
        baseline = str(Path(args.baseline).resolve())
        candidates.append(Candidate("shell-baseline", lambda url, _: [baseline, url]))
    candidates.append(Candidate("shell", lambda url, _: [shell, url]))
    if args.only:
        wanted = args.only.split(",")
        candidates = [c for c in candidates if c.name in wanted]

    server = Server()
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = f"http://127.0.0.1:{server.server_address[1]}"
    work = Path(tempfile.mkdtemp(prefix="corvane-side-by-side."))
    try:
        for round_no in range(args.rounds + 1):
            label = "warm-up" if round_no == 0 else f"round {round_no}/{args.rounds}"
            for candidate in candidates:
                run = f"{round_no}-{candidate.name}"
                sample = measure(candidate, server, base, run, args, work)
                figures = {k: v for k, v in sample.items() if not isinstance(v, dict)}
                print(f"{label} {candidate.name}: " + ", ".join(
                    f"{k} {v:.1f}" for k, v in figures.items()), flush=True)
                if args.verbose:
                    print("   " + ", ".join(f"{k} {v:.0f} ms"
                                           for k, v in sorted(sample["processes"].items())))
                    pss = sorted(sample["pss_load_by_process"].items())
                    print("   PSS at load: " + ", ".join(f"{k} {v:.0f} MB" for k, v in pss))
                if round_no > 0:
                    candidate.samples.append(sample)
        report(candidates, args)
        if args.json:
            Path(args.json).write_text(json.dumps(
                {c.name: c.samples for c in candidates}, indent=1))
    finally:
        server.shutdown()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
