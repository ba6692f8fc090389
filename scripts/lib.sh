# Shell functions shared by the scripts: sourced, never run. Every wait is bounded.
#
#   install_missing_packages [--no-install-recommends] PACKAGE...
#   stop_processes PID...     ends them, killing what is left after 5 s
#   descendants_of PID        the PIDs of every process below PID, deepest first

install_missing_packages() {
  local options=()
  [ "${1:-}" = "--no-install-recommends" ] && { options+=("$1"); shift; }
  local p missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0

  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  # A package of another architecture (wine32:i386) needs that architecture known first.
  local arch
  for arch in $(printf '%s\n' "${missing[@]}" | sed -n 's/.*:\([a-z0-9]*\)$/\1/p' | sort -u); do
    dpkg --print-foreign-architectures | grep -qx "$arch" || $sudo dpkg --add-architecture "$arch"
  done
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${options[@]}" "${missing[@]}"
}

stop_processes() {
  local pid
  [ $# -eq 0 ] && return 0
  kill "$@" 2>/dev/null || true
  for pid in "$@"; do
    for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}

descendants_of() {
  # One look at the process table, then a walk down from PID in it.
  ps -e -o pid=,ppid= | awk -v root="$1" '
    { children[$2] = children[$2] " " $1 }
    function walk(p,   n, list, i) {
      n = split(children[p], list, " ")
      for (i = 1; i <= n; i++) { walk(list[i]); printf "%s ", list[i] }
    }
    END { walk(root) }'
}
