#!/usr/bin/env python3
"""Side-by-side cost of the shell and its references on one console-like page.

Runs the candidates interleaved in one desktop session (A B C D, A B C D, ...: a warm-up round
that is not counted, then the measured rounds) in four scenes and prints, per scene and
candidate, the medians with min-max:

  first window   the still page in the shell's first client size, 303 x 202: start to load
                 (process spawn to the page's load report reaching the server), PSS and private
                 memory of the whole process tree at load and after the idle window, CPU time of
                 the tree in the idle window, CPU of the main process alone, and wake-ups per
                 second of the main thread (voluntary + involuntary context switches).
  still, live,   the same page at 1280 x 900, the size agents work at (the shell's window is
  busy           brought to it as soon as it appears): still as it is; live with a clock and
                 counters changing every 2 s; busy with a message every 3 s in a conversation
                 hundreds of messages long, scrolled into view, and a queue that moves. CPU of
                 the tree and of the main process in two windows: the first 20 s after the load,
                 and 20 s of steady state from 15 s after the load.

Then the ratios of the shell to each reference, and the targets. With --shift it runs the busy
page instead for --minutes (default 30) and records PSS and private memory of the tree every
minute, for the shell and Chromium.

Every candidate gets the same page bytes from a server of our own on 127.0.0.1; only the path
differs (/r/<run>/<scene>.html), so each report names its run and the page its scene. The shell
calls setIdleTime every 2 s, which changes one text node; the floors and Chromium are never
called, so the shell's figures include that work and theirs do not, except floor-tick: the bare
window with compositing off that makes the same call every 2 s through the engine's plain API.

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
from urllib.parse import parse_qs

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "tests" / "e2e"))
# This script is a subreaper, so orphans stay below it for descendants().
from harness.procs import descendants  # noqa: E402

PAGE = (HERE / "console.html").read_bytes()
PR_SET_CHILD_SUBREAPER = 36
# The shell's first client area.
FIRST_SIZE = (303, 202)
# A maximised console on the agents' screens.
FULL_SIZE = (1280, 900)


class Scene:
    """One page at one size, and the CPU windows measured on it: (label, from, to) in s after
    the load report."""

    def __init__(self, key, title, page, size, windows):
        self.key, self.title, self.page, self.size, self.windows = key, title, page, size, windows


def make_scenes(args):
    steady = [("first", 0, 20), ("steady", 15, 35)]
    return [
        Scene("first-window", f"the still page at the shell's first size, {FIRST_SIZE[0]} x "
              f"{FIRST_SIZE[1]}", "console.html", FIRST_SIZE,
              [("idle", args.settle, args.settle + args.idle)]),
        Scene("still", f"the still page at {FULL_SIZE[0]} x {FULL_SIZE[1]}", "console.html",
              FULL_SIZE, steady),
        Scene("live", f"the live page (clock and counters every 2 s) at {FULL_SIZE[0]} x "
              f"{FULL_SIZE[1]}", "live.html", FULL_SIZE, steady),
        Scene("busy", f"the busy page (a message every 3 s, autoscroll, a moving queue) at "
              f"{FULL_SIZE[0]} x {FULL_SIZE[1]}", "busy.html", FULL_SIZE, steady),
    ]


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self):
        super().__init__(("127.0.0.1", 0), Handler)
        self.loaded = {}  # run -> monotonic time of its load report
        self.views = {}  # run -> the page's last reported view size, "WxH"
        self.cond = threading.Condition()

    def wait_loaded(self, run, timeout):
        with self.cond:
            self.cond.wait_for(lambda: run in self.loaded, timeout)
            return self.loaded.get(run)


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        now = time.monotonic()
        path, _, query = self.path.partition("?")
        parts = path.split("/")
        if len(parts) == 4 and parts[1] == "r" and parts[3] in ("console.html", "live.html",
                                                                "busy.html"):
            self.reply(200, "text/html; charset=utf-8", PAGE)
        elif len(parts) == 4 and parts[1] == "r" and parts[3] in ("loaded", "size"):
            size = parse_qs(query)
            with self.server.cond:
                if parts[3] == "loaded":
                    self.server.loaded.setdefault(parts[2], now)
                if "w" in size and "h" in size:
                    self.server.views[parts[2]] = f"{size['w'][0]}x{size['h'][0]}"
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


def read_text(path):
    try:
        return Path(path).read_text()
    except OSError:
        return ""


def comm(pid):
    return read_text(f"/proc/{pid}/comm").strip() or "?"


def process_label(pid, main_pid):
    return "main" if pid == main_pid else comm(pid)


def thread_sample(pid, tid):
    """(CPU time in ns from the scheduler, finer than clock ticks; context switches: each is
    a wake-up or a preemption) of one thread."""
    cpu = read_text(f"/proc/{pid}/task/{tid}/schedstat").split()
    switched = 0
    for line in read_text(f"/proc/{pid}/task/{tid}/status").splitlines():
        if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
            switched += int(line.split()[1])
    return (int(cpu[0]) if cpu else 0), switched


def snapshot(main_pid):
    """{(pid, tid): (process label, thread name, cpu ns, switches)} over the whole tree."""
    taken = {}
    for pid in descendants(os.getpid()):
        label = process_label(pid, main_pid)
        try:
            tids = os.listdir(f"/proc/{pid}/task")
        except OSError:
            continue
        for tid in tids:
            cpu, switched = thread_sample(pid, tid)
            taken[(pid, int(tid))] = (label, comm(f"{pid}/task/{tid}"), cpu, switched)
    return taken


def window_figures(before, after, main_pid, seconds):
    """CPU per process and per thread (ms) and wake-ups per thread (per s) between two
    snapshots. A thread that ends within the window takes its time along (the scheduler's
    figures are per live thread); one born in it counts from zero."""
    per_process, per_thread, wakes = {}, {}, {}
    for key, (label, thread, cpu, switched) in after.items():
        _, _, cpu0, switched0 = before.get(key, (label, thread, 0, 0))
        spent = max(0.0, (cpu - cpu0) / 1e6)
        per_process[label] = per_process.get(label, 0) + spent
        name = f"{label}/{thread}"
        per_thread[name] = per_thread.get(name, 0) + spent
        wakes[name] = wakes.get(name, 0) + max(0, switched - switched0) / seconds
    main_wakes = 0.0
    if (main_pid, main_pid) in after:
        main_wakes = (after[(main_pid, main_pid)][3] - before.get((main_pid, main_pid),
                                                                  (0, 0, 0, 0))[3]) / seconds
    return per_process, per_thread, wakes, main_wakes


def memory_kb(pid):
    """PSS, USS (private pages) and anonymous memory of pid, in kB."""
    pss = uss = anon = 0
    for line in read_text(f"/proc/{pid}/smaps_rollup").splitlines():
        if line.startswith("Pss:"):
            pss = int(line.split()[1])
        elif line.startswith(("Private_Clean:", "Private_Dirty:")):
            uss += int(line.split()[1])
        elif line.startswith("Anonymous:"):
            anon = int(line.split()[1])
    return pss, uss, anon


class TreeMemory:
    """Memory of the tree in MB. Anonymous memory, unlike private pages, does not move when
    another program maps the same libraries (the shell's file pages turn shared while a test or
    a second shell runs beside it)."""

    def __init__(self, main_pid):
        sizes = {p: memory_kb(p) for p in descendants(os.getpid())}
        self.pss, self.uss, self.anon = (sum(s[i] for s in sizes.values()) / 1024
                                         for i in range(3))
        self.pss_by_process, self.uss_by_process = {}, {}
        for p, (pss, uss, _) in sizes.items():
            name = process_label(p, main_pid)
            self.pss_by_process[name] = self.pss_by_process.get(name, 0) + pss / 1024
            self.uss_by_process[name] = self.uss_by_process.get(name, 0) + uss / 1024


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


def bring_to_size(size, stop):
    """Gives the shell's window `size` as soon as it appears, as an agent maximising it would;
    the shell has no option of its own for its first size."""
    while not stop.is_set():
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "corvane"],
                               capture_output=True, text=True).stdout.split()
        if found:
            subprocess.run(["xdotool", "windowsize", found[0], str(size[0]), str(size[1])],
                           check=False)
            return
        time.sleep(0.02)


def screenshot(path):
    window = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "corvane"],
                            capture_output=True, text=True).stdout.split()
    if window:
        subprocess.run(["import", "-window", window[0], path], check=False)


class Candidate:
    def __init__(self, name, command, env=None, scenes=None, sized_after_start=False):
        """command(url, profile, (width, height)) gives the argv. `scenes`: the keys of the
        scenes it runs in, all when None."""
        self.name, self.command, self.env = name, command, env or {}
        self.scenes, self.sized_after_start = scenes, sized_after_start
        self.samples = {}  # scene key -> [sample]


def wait_until_time(moment):
    delay = moment - time.monotonic()
    if delay > 0:
        time.sleep(delay)


def measure(candidate, scene, server, base, run, args, work):
    url = f"{base}/r/{run}/{scene.page}"
    env = dict(os.environ, **candidate.env)
    log = open(work / f"{run}-{candidate.name}.log", "wb")
    start = time.monotonic()
    proc = subprocess.Popen(candidate.command(url, work / f"profile-{run}", scene.size), env=env,
                            stdout=log, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
    stop_sizing = threading.Event()
    if candidate.sized_after_start and scene.size != FIRST_SIZE:
        threading.Thread(target=bring_to_size, args=(scene.size, stop_sizing),
                         daemon=True).start()
    try:
        loaded = server.wait_loaded(run, 30)
        if loaded is None:
            raise RuntimeError(f"{candidate.name}: no load report within 30 s (see {log.name})")
        sample = {"load_ms": (loaded - start) * 1000}
        memory = TreeMemory(proc.pid)
        sample["pss_load_mb"], sample["uss_load_mb"] = memory.pss, memory.uss
        sample["pss_load_by_process"] = memory.pss_by_process
        sample["uss_load_by_process"] = memory.uss_by_process
        if args.screenshot and candidate.name == "shell" and run.startswith("0-"):
            # In the warm-up, off the measuring thread: the windows start at the load report.
            threading.Timer(3, screenshot, args=(args.screenshot,)).start()
        bounds = sorted({t for _, a, b in scene.windows for t in (a, b)})
        taken = {}
        for t in bounds:
            wait_until_time(loaded + t)
            taken[t] = snapshot(proc.pid)
        sample["windows"] = {}
        for label, a, b in scene.windows:
            per_process, per_thread, wakes, main_wakes = window_figures(taken[a], taken[b],
                                                                        proc.pid, b - a)
            sample["windows"][label] = {
                "cpu_ms": sum(per_process.values()), "main_cpu_ms": per_process.get("main", 0),
                "wakeups_per_s": main_wakes, "processes": per_process, "threads": per_thread,
                "thread_wakeups_per_s": wakes}
        memory = TreeMemory(proc.pid)
        sample["pss_end_mb"], sample["uss_end_mb"] = memory.pss, memory.uss
        sample["view"] = server.views.get(run, "?")
        if scene.key == "first-window":  # the names of the runs saved before the other scenes
            idle = sample["windows"]["idle"]
            sample.update(cpu_ms=idle["cpu_ms"], main_cpu_ms=idle["main_cpu_ms"],
                          wakeups_per_s=idle["wakeups_per_s"], processes=idle["processes"],
                          pss_idle_mb=sample["pss_end_mb"], uss_idle_mb=sample["uss_end_mb"])
        return sample
    finally:
        stop_sizing.set()
        end_tree(proc)
        log.close()


def flat(sample, key):
    """A figure of a sample: "window.figure" for the CPU windows, else a top-level key."""
    if "." in key:
        window, figure = key.split(".")
        return sample["windows"][window][figure]
    return sample[key]


FIRST_WINDOW_METRICS = [
    ("load_ms", "start to load (ms)", "{:.0f}"),
    ("pss_load_mb", "PSS at load (MB)", "{:.0f}"),
    ("pss_idle_mb", "PSS after idle (MB)", "{:.0f}"),
    ("uss_load_mb", "private memory at load (MB)", "{:.0f}"),
    ("uss_idle_mb", "private memory after idle (MB)", "{:.0f}"),
    ("cpu_ms", "idle CPU of the tree (ms)", "{:.0f}"),
    ("main_cpu_ms", "idle CPU of the main process (ms)", "{:.0f}"),
    ("wakeups_per_s", "main-thread wake-ups/s", "{:.1f}"),
]
FULL_METRICS = [
    ("load_ms", "start to load (ms)", "{:.0f}"),
    ("pss_load_mb", "PSS at load (MB)", "{:.0f}"),
    ("uss_load_mb", "private memory at load (MB)", "{:.0f}"),
    ("uss_end_mb", "private memory after 35 s (MB)", "{:.0f}"),
    ("first.cpu_ms", "CPU of the tree, first 20 s (ms)", "{:.0f}"),
    ("steady.cpu_ms", "CPU of the tree, steady 20 s (ms)", "{:.0f}"),
    ("first.main_cpu_ms", "CPU of the main process, first 20 s (ms)", "{:.0f}"),
    ("steady.main_cpu_ms", "CPU of the main process, steady 20 s (ms)", "{:.0f}"),
    ("steady.wakeups_per_s", "main-thread wake-ups/s, steady", "{:.1f}"),
]
REFERENCES = ("floor", "floor-nocomp", "floor-tick", "chromium", "chromium-tick",
              "shell-baseline", "shell-overlay")


def median(samples, key):
    return statistics.median(flat(s, key) for s in samples)


def cell(samples, key, fmt):
    if not samples:
        return "skipped"
    values = [flat(s, key) for s in samples]
    return f"{fmt.format(statistics.median(values))} ({fmt.format(min(values))}–" \
           f"{fmt.format(max(values))})"


def table(scene_key, by_name, metrics):
    names = list(by_name)
    print("| | " + " | ".join(names) + " |")
    print("|---" * (len(names) + 1) + "|")
    for key, label, fmt in metrics:
        print(f"| {label} | " + " | ".join(cell(by_name[n], key, fmt) for n in names) + " |")
    views = {n: sorted({s.get("view", "?") for s in by_name[n]}) for n in names}
    if any(v != ["?"] for v in views.values()):
        print("| view at the end (px) | " + " | ".join(", ".join(views[n]) for n in names) + " |")
    shell = by_name.get("shell")
    refs = [n for n in REFERENCES if n in by_name]
    if shell is None or not refs:
        return
    print("\n| shell / … | " + " | ".join(refs) + " |")
    print("|---" * (len(refs) + 1) + "|")
    for key, label, _ in metrics:
        row = []
        for n in refs:
            ref = median(by_name[n], key)
            row.append(f"{median(shell, key) / ref:.2f}×" if ref else "–")
        print(f"| {label} | " + " | ".join(row) + " |")


def check(checks, label, value, limit):
    checks.append((label, value, limit))


def first_window_checks(by_name, args):
    shell, checks = by_name["shell"], []
    if "chromium" in by_name:
        check(checks, "tree idle CPU ≤ Chromium's", median(shell, "cpu_ms"),
              median(by_name["chromium"], "cpu_ms"))
    if "chromium-tick" in by_name:
        # Not a target: the same work on both sides, for reading the one above.
        print(f"(like for like: tree idle CPU {median(shell, 'cpu_ms'):.0f} ms, Chromium with "
              f"the page ticking itself {median(by_name['chromium-tick'], 'cpu_ms'):.0f} ms)")
    check(checks, "shell process idle CPU ≤ 50 ms per 20 s",
          median(shell, "main_cpu_ms") * 20 / args.idle, 50)
    if "floor-tick" in by_name:
        # The tick itself wakes the main thread several times (the engine's round trip and the
        # repaint); floor-tick makes the same call, so the difference is what the shell adds.
        check(checks, "main-thread wake-ups/s beyond floor-tick's ≤ 1",
              median(shell, "wakeups_per_s") - median(by_name["floor-tick"], "wakeups_per_s"), 1)
        check(checks, "tree idle CPU ≤ floor-tick's (the engine's own cost of the tick)",
              median(shell, "cpu_ms"), median(by_name["floor-tick"], "cpu_ms"))
    if "floor" in by_name:
        check(checks, "start to load ≤ 0.9× floor", median(shell, "load_ms"),
              0.9 * median(by_name["floor"], "load_ms"))
        check(checks, "PSS at load ≤ 0.6× floor", median(shell, "pss_load_mb"),
              0.6 * median(by_name["floor"], "pss_load_mb"))
    if "chromium" in by_name:
        check(checks, "private memory at load ≤ 0.7× Chromium's", median(shell, "uss_load_mb"),
              0.7 * median(by_name["chromium"], "uss_load_mb"))
    return checks


def full_checks(scene_key, by_name):
    shell, checks = by_name["shell"], []
    if "chromium" in by_name:
        chromium = by_name["chromium"]
        # Where the console is busy the shell must be clearly cheaper, not merely as cheap.
        factor = 0.8 if scene_key == "busy" else 1.0
        for window, words in (("first", "first 20 s"), ("steady", "steady 20 s")):
            key = f"{window}.cpu_ms"
            check(checks, f"tree CPU, {words} ≤ {factor:g}× Chromium's", median(shell, key),
                  factor * median(chromium, key))
        check(checks, "private memory at load ≤ 0.7× Chromium's", median(shell, "uss_load_mb"),
              0.7 * median(chromium, "uss_load_mb"))
    if "chromium-tick" in by_name:
        # Not a target: Chromium with the page making the shell's 2-second change itself.
        for window in ("first", "steady"):
            key = f"{window}.cpu_ms"
            print(f"(like for like, {window} 20 s: tree CPU {median(shell, key):.0f} ms, "
                  f"Chromium with the page ticking itself "
                  f"{median(by_name['chromium-tick'], key):.0f} ms)")
    if "floor" in by_name and scene_key == "still":
        check(checks, "start to load ≤ 0.9× floor", median(shell, "load_ms"),
              0.9 * median(by_name["floor"], "load_ms"))
    return checks


def thread_table(by_name, window, names, top=12):
    """Median CPU (ms) and wake-ups/s per thread in `window`, the costliest first."""
    for n in names:
        samples = by_name.get(n)
        if not samples:
            continue
        threads = {}
        for s in samples:
            w = s["windows"][window]
            for t in set(w["threads"]) | set(threads):
                threads.setdefault(t, []).append((w["threads"].get(t, 0.0),
                                                  w["thread_wakeups_per_s"].get(t, 0.0)))
        rows = sorted(threads.items(), key=lambda kv: -statistics.median(v[0] for v in kv[1]))
        print(f"  {n}, the {window} 20 s, per thread: median CPU, wake-ups (context switches) "
              "per s, CPU per wake-up")
        for t, values in rows[:top]:
            cpu = statistics.median(v[0] for v in values)
            wakes = statistics.median(v[1] for v in values)
            each = f"{cpu * 1000 / (wakes * 20):6.0f} µs" if wakes else ""
            print(f"    {t:40} {cpu:7.1f} ms {wakes:6.1f}/s {each}")


def report(results, scenes, args):
    """results: {scene key: {candidate name: [sample]}}, in the order run."""
    print(f"\n{args.rounds} measured rounds after 1 warm-up; medians (min–max)")
    missed_any = []
    for scene in scenes:
        by_name = {n: v for n, v in results.get(scene.key, {}).items() if v}
        if not by_name:
            continue
        windows = ", ".join(f"{label} {b - a:g} s from {a:g} s after load"
                            for label, a, b in scene.windows)
        print(f"\n### {scene.key}: {scene.title}; CPU windows: {windows}\n")
        table(scene.key, by_name, FIRST_WINDOW_METRICS if scene.key == "first-window"
              else FULL_METRICS)
        if "shell" not in by_name:
            continue
        print("\nTargets:")
        checks = (first_window_checks(by_name, args) if scene.key == "first-window"
                  else full_checks(scene.key, by_name))
        for label, value, limit in checks:
            met = value <= limit
            print(f"  {'met   ' if met else 'MISSED'} {label}: {value:.1f} vs {limit:.1f}")
            if not met and "CPU" in label and scene.key != "first-window":
                missed_any.append((scene.key, "first" if "first" in label else "steady"))
    if args.verbose:
        missed_any = [(s.key, w) for s in scenes if s.key != "first-window"
                      and s.key in results for w in ("first", "steady")]
    for scene_key, window in dict.fromkeys(missed_any):
        print(f"\nWhere the CPU goes, {scene_key} page:")
        thread_table(results[scene_key], window, ("shell", "chromium"))


def run_shift(candidates, server, base, args, work):
    """The busy page at full size for args.minutes per candidate, one after the other; memory
    of the tree at the load and then every minute."""
    page = "busy.html"
    records = {}
    for candidate in candidates:
        run = f"shift-{candidate.name}"
        url = f"{base}/r/{run}/{page}"
        log = open(work / f"{run}.log", "wb")
        proc = subprocess.Popen(candidate.command(url, work / f"profile-{run}", FULL_SIZE),
                                env=dict(os.environ, **candidate.env), stdout=log,
                                stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        stop_sizing = threading.Event()
        if candidate.sized_after_start:
            threading.Thread(target=bring_to_size, args=(FULL_SIZE, stop_sizing),
                             daemon=True).start()
        try:
            loaded = server.wait_loaded(run, 30)
            if loaded is None:
                raise RuntimeError(f"{candidate.name}: no load report within 30 s")
            rows = []
            for minute in range(args.minutes + 1):
                wait_until_time(loaded + 60 * minute)
                memory = TreeMemory(proc.pid)
                pss, uss, anon = memory.pss, memory.uss, memory.anon
                cpu = sum(v[2] for v in snapshot(proc.pid).values()) / 1e6
                rows.append({"minute": minute, "pss_mb": pss, "uss_mb": uss, "anon_mb": anon,
                             "cpu_ms": cpu})
                print(f"{candidate.name} minute {minute}: PSS {pss:.0f} MB, private {uss:.0f} "
                      f"MB, anonymous {anon:.0f} MB", flush=True)
            records[candidate.name] = rows
        finally:
            stop_sizing.set()
            end_tree(proc)
            log.close()
    shift_report(records)
    return records


def shift_report(records):
    names = list(records)
    print(f"\nThe busy page at {FULL_SIZE[0]} x {FULL_SIZE[1]}: memory of the tree (MB) at the "
          "load and every minute after, PSS / private / anonymous\n")
    print("| minute | " + " | ".join(names) + " |")
    print("|---" * (len(names) + 1) + "|")
    for i in range(max(len(r) for r in records.values())):
        cells = []
        for n in names:
            r = records[n][i] if i < len(records[n]) else None
            anon = f" / {r['anon_mb']:.0f}" if r and "anon_mb" in r else ""
            cells.append(f"{r['pss_mb']:.0f} / {r['uss_mb']:.0f}{anon}" if r else "")
        print(f"| {i} | " + " | ".join(cells) + " |")
    print()
    for n in names:
        # From the first minute: at the load report some programs are still starting helpers
        # (Chromium's private memory doubles in its first minute).
        first, last = records[n][1 if len(records[n]) > 2 else 0], records[n][-1]
        minutes = max(1, last["minute"] - first["minute"])
        growth = last["uss_mb"] - first["uss_mb"]
        line = (f"{n}: private memory {growth:+.1f} MB from minute {first['minute']} to "
                f"{last['minute']} ({growth * 60 / minutes:+.1f} MB per hour)")
        if "anon_mb" in first:  # runs saved before it was recorded have none
            anon = last["anon_mb"] - first["anon_mb"]
            line += f", anonymous {anon:+.1f} MB ({anon * 60 / minutes:+.1f} MB per hour)"
        print(line + f", CPU of the tree {(last['cpu_ms'] - first['cpu_ms']) / 1000:.1f} s in "
              "that time")


def load_results(path, scenes):
    """Runs saved before the other scenes were {candidate: [sample]}, the first window only."""
    saved = json.loads(Path(path).read_text())
    if saved.get("shift"):
        return saved
    keys = {s.key for s in scenes}
    if not set(saved) <= keys:
        saved = {"first-window": saved}
    for samples in saved.get("first-window", {}).values():
        for sample in samples:  # runs saved before negative sums were held at 0
            sample["processes"] = {k: max(0.0, v) for k, v in sample["processes"].items()}
            sample["cpu_ms"] = sum(sample["processes"].values())
            sample["main_cpu_ms"] = sample["processes"].get("main", 0)
    return saved


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--rounds", type=int, default=3, help="measured rounds (default 3)")
    parser.add_argument("--idle", type=float, default=20,
                        help="first window: idle window in s (default 20)")
    parser.add_argument("--settle", type=float, default=5,
                        help="first window: s from the load report to the idle window (default 5)")
    parser.add_argument("--scenes", default="first-window,still,live,busy",
                        help="comma-separated scenes to run (default all four)")
    parser.add_argument("--shift", action="store_true",
                        help="instead: memory over a shift on the busy page, shell and Chromium")
    parser.add_argument("--minutes", type=int, default=30, help="length of --shift (default 30)")
    parser.add_argument("--shell", default="build/bin/corvane")
    parser.add_argument("--baseline", help="another build of the shell, run as shell-baseline")
    parser.add_argument("--floor", help="the built floor program")
    parser.add_argument("--only", help="comma-separated candidates to run")
    parser.add_argument("--screenshot",
                        help="PNG of the shell's window 3 s after load in the warm-up")
    parser.add_argument("--json", help="write every sample here")
    parser.add_argument("--verbose", action="store_true",
                        help="CPU and PSS per process too")
    parser.add_argument("--report", metavar="JSON", help="print the tables of a --json file again")
    args = parser.parse_args()
    wanted_scenes = args.scenes.split(",")
    scenes = [s for s in make_scenes(args) if s.key in wanted_scenes]
    if args.report:
        results = load_results(args.report, make_scenes(args))
        if results.get("shift"):
            shift_report(results["shift"])
            return
        args.rounds = max(len(v) for per in results.values() for v in per.values())
        report(results, make_scenes(args), args)
        return

    libc = ctypes.CDLL(None, use_errno=True)
    libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)

    if not args.floor:
        parser.error("--floor is needed to measure")
    floor = str(Path(args.floor).resolve())
    shell = str(Path(args.shell).resolve())

    def size(wh):
        return ["--size", f"{wh[0]}x{wh[1]}"]

    candidates = [
        Candidate("floor", lambda url, _, wh: [floor, *size(wh), url]),
        Candidate("floor-nocomp", lambda url, _, wh: [floor, "--no-compositing", *size(wh), url],
                  scenes={"first-window"}),
        # What the engine itself spends on the shell's 2-second script call and the text it
        # changes, with the shell's engine settings (compositing off, classic scrollbars): the
        # least the shell can cost on each page.
        Candidate("floor-tick", lambda url, _, wh: [floor, "--no-compositing", "--idle-tick",
                                                    *size(wh), url],
                  env={"GTK_OVERLAY_SCROLLING": "0"}),
    ]
    chromium = shutil.which("chromium")
    if chromium:
        def chromium_flags(wh):
            flags = ["--disable-gpu", "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync", "--disable-quic",
                     f"--window-size={wh[0]},{wh[1]}"]
            if os.geteuid() == 0:
                # Chromium refuses to start as root with its sandbox; without it, it shows a
                # warning bar above the page (56 px less view) unless told it runs a test.
                flags += ["--no-sandbox", "--test-type"]
            return flags
        candidates.append(Candidate(
            "chromium", lambda url, profile, wh: [chromium, *chromium_flags(wh),
                                                  f"--user-data-dir={profile}", f"--app={url}"]))
        # The same page changing its text every 2 s by itself, as the shell's report makes it.
        # The live and busy pages change far more by themselves.
        candidates.append(Candidate(
            "chromium-tick", lambda url, profile, wh: [chromium, *chromium_flags(wh),
                                                       f"--user-data-dir={profile}",
                                                       f"--app={url}?tick"],
            scenes={"first-window", "still"}))
    else:
        print("chromium is not installed: skipping it (this script installs nothing)")
    if args.baseline:
        baseline = str(Path(args.baseline).resolve())
        candidates.append(Candidate("shell-baseline", lambda url, _, wh: [baseline, url],
                                    sized_after_start=True))
    candidates.append(Candidate("shell", lambda url, _, wh: [shell, url],
                                sized_after_start=True))
    # On demand only: the shell with the overlay scrollbars a user may ask for, to see what
    # their fade costs.
    overlay = Candidate("shell-overlay", lambda url, _, wh: [shell, url],
                        env={"GTK_OVERLAY_SCROLLING": "1"}, sized_after_start=True)
    if args.only:
        wanted = args.only.split(",")
        candidates = [c for c in candidates + [overlay] if c.name in wanted]
    elif args.shift:
        candidates = [c for c in candidates if c.name in ("shell", "chromium")]

    server = Server()
    threading.Thread(target=server.serve_forever, daemon=True).start()
    base = f"http://127.0.0.1:{server.server_address[1]}"
    work = Path(tempfile.mkdtemp(prefix="corvane-side-by-side."))
    try:
        if args.shift:
            records = run_shift(candidates, server, base, args, work)
            if args.json:
                Path(args.json).write_text(json.dumps({"shift": records}, indent=1))
            return
        results = {s.key: {c.name: [] for c in candidates
                           if c.scenes is None or s.key in c.scenes} for s in scenes}
        for round_no in range(args.rounds + 1):
            label = "warm-up" if round_no == 0 else f"round {round_no}/{args.rounds}"
            # The warm-up starts each program once, in the first scene only: it fills the page
            # cache with the programs and libraries, which later scenes share.
            for scene in scenes[:1] if round_no == 0 else scenes:
                for candidate in candidates:
                    if candidate.name not in results[scene.key]:
                        continue
                    run = f"{round_no}-{scene.key}-{candidate.name}"
                    sample = measure(candidate, scene, server, base, run, args, work)
                    figures = [f"load {sample['load_ms']:.0f} ms",
                               f"private {sample['uss_load_mb']:.0f} MB",
                               f"view {sample['view']}"]
                    figures += [f"{w} CPU {v['cpu_ms']:.0f} ms (main {v['main_cpu_ms']:.0f})"
                                for w, v in sample["windows"].items()]
                    print(f"{label} {scene.key} {candidate.name}: " + ", ".join(figures),
                          flush=True)
                    if args.verbose:
                        for w, v in sample["windows"].items():
                            print(f"   {w}: " + ", ".join(
                                f"{k} {ms:.0f} ms" for k, ms in sorted(v["processes"].items())))
                        pss = sorted(sample["pss_load_by_process"].items())
                        print("   PSS at load: " + ", ".join(f"{k} {v:.0f} MB" for k, v in pss))
                        uss = sorted(sample["uss_load_by_process"].items())
                        print("   private at load: " +
                              ", ".join(f"{k} {v:.0f} MB" for k, v in uss))
                    if round_no > 0:
                        results[scene.key][candidate.name].append(sample)
        if args.json:  # first: a fault in the report keeps the samples
            Path(args.json).write_text(json.dumps(results, indent=1))
        report(results, scenes, args)
    finally:
        server.shutdown()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
