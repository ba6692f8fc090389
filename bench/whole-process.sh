#!/usr/bin/env bash
# Whole-process cost of the shell on the demo console, summed over its process tree (the shell
# and the engine's web and network processes): time from start to the console's first idle
# report, memory (PSS) once loaded, and CPU time spent in 20 s of idling. Runs on a private
# desktop; needs a build (cmake --preset default && cmake --build --preset default).
set -euo pipefail
cd "$(dirname "$0")/.."

work=$(mktemp -d "${TMPDIR:-/tmp}/corvane-bench.XXXXXX")
server_pid="" shell_pid=""
cleanup() {
  set +e
  [ -n "$shell_pid" ] && kill "$shell_pid" 2>/dev/null && wait "$shell_pid" 2>/dev/null
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
  stop_desktop_session
  rm -rf "$work"
}
source scripts/desktop-session.sh
trap cleanup EXIT
start_desktop_session

# The server logs each request on its standard error.
/usr/bin/python3 demo/server.py --port-file "$work/port" >/dev/null 2>"$work/requests" &
server_pid=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
base="http://127.0.0.1:$(cat "$work/port")"

tree() {  # the shell and every descendant
  local pid=$1 child
  echo "$pid"
  for child in $(pgrep -P "$pid"); do tree "$child"; done
}
cpu_ms() {  # user + system CPU of the tree, in ms
  local total=0 pid ticks
  for pid in $(tree "$shell_pid"); do
    ticks=$(awk '{print $14 + $15}' "/proc/$pid/stat" 2>/dev/null || echo 0)
    total=$((total + ticks))
  done
  echo $((total * 1000 / $(getconf CLK_TCK)))
}
pss_mb() {
  local total=0 pid kb
  for pid in $(tree "$shell_pid"); do
    kb=$(awk '/^Pss:/ {print $2}' "/proc/$pid/smaps_rollup" 2>/dev/null || echo 0)
    total=$((total + kb))
  done
  echo $((total / 1024))
}

start=$(date +%s%N)
build/bin/corvane "$base/console.html" >"$work/shell.log" 2>&1 &
shell_pid=$!
# The console's script is the last thing its page asks for.
for _ in $(seq 300); do
  grep -q "console.js" "$work/requests" 2>/dev/null && break
  sleep 0.05
done
loaded=$(date +%s%N)
sleep 2
echo "start to the console page's last request: $(((loaded - start) / 1000000)) ms"
echo "memory once loaded (PSS of the tree): $(pss_mb) MB"
before=$(cpu_ms)
sleep 20
echo "CPU while idle for 20 s: $(($(cpu_ms) - before)) ms"
