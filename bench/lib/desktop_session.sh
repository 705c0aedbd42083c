# shellcheck shell=bash
# Sourced by the desktop benchmarks: a private X display (Xvfb), private XDG folders and the
# environment the desktop tests use, all removed on exit. Callers run under dbus-run-session.
# Sets: bench_root, bench_scratch, DISPLAY; defines pss_kib_of_tree and stop_pid.

bench_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
bench_scratch=$(mktemp -d "${TMPDIR:-/tmp}/notewell-bench.XXXXXX")
bench_xvfb_pid=''

bench_cleanup() {
  local status=$?
  [[ -n $bench_xvfb_pid ]] && kill "$bench_xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$bench_scratch"
  exit "$status"
}
trap bench_cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

bench_fail() {
  echo "bench: $*" >&2
  exit 1
}

for program in Xvfb dbus-run-session curl; do
  command -v "$program" >/dev/null || bench_fail "$program is not installed (see scripts/setup.sh)"
done

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$bench_scratch/display" \
  2>"$bench_scratch/xvfb.log" &
bench_xvfb_pid=$!
for _ in $(seq 100); do
  [[ -s $bench_scratch/display ]] && break
  sleep 0.1
done
[[ -s $bench_scratch/display ]] || bench_fail "Xvfb did not start: $(cat "$bench_scratch/xvfb.log")"
DISPLAY=":$(head -n 1 "$bench_scratch/display")"
export DISPLAY

export HOME=$bench_scratch/home
export XDG_CONFIG_HOME=$bench_scratch/config XDG_DATA_HOME=$bench_scratch/data
export XDG_CACHE_HOME=$bench_scratch/cache XDG_STATE_HOME=$bench_scratch/state
export XDG_RUNTIME_DIR=$bench_scratch/runtime
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME" \
  "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# Root in a container: WebKit's bubblewrap sandbox cannot start there.
export WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS=1
export GDK_BACKEND=x11 NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory
unset WAYLAND_DISPLAY
for service in PUBLIC_SITE_URL GITHUB_API_URL GITHUB_WEB_URL GITLAB_DEFAULT_URL; do
  export "$service=http://127.0.0.1:9"
done

notewell_bin=${NOTEWELL_BIN:-$bench_root/build/release/src/notewell}
notewell_sim=${NOTEWELL_SIM:-$bench_root/build/release/sim/notewell-sim}
floor_bin=${NOTEWELL_BENCH_FLOOR:-$bench_root/build/release/bench/floor/notewell-bench-floor}
[[ -x $notewell_bin ]] || bench_fail "$notewell_bin is missing: build the app first"
[[ -x $notewell_sim ]] || bench_fail "$notewell_sim is missing: build the simulator first"
[[ -x $floor_bin ]] || bench_fail "$floor_bin is missing: flock /tmp/notewell-build.lock \
cmake --build --preset release --target notewell-bench-floor"

# The process and all its descendants, except those named in $2 (a regex on the command name).
process_tree() {
  local root=$1 skip=${2:-^$} pid
  local -a queue=("$root")
  while ((${#queue[@]} > 0)); do
    pid=${queue[0]}
    queue=("${queue[@]:1}")
    [[ -r /proc/$pid/comm ]] || continue
    [[ $(cat "/proc/$pid/comm") =~ $skip ]] && continue
    echo "$pid"
    # shellcheck disable=SC2013 # the children files are lists of words
    for child in $(cat /proc/"$pid"/task/*/children 2>/dev/null); do queue+=("$child"); done
  done
}

# Prints "total_kib name:kib name:kib ..." for the tree under $1, skipping names matching $2.
pss_kib_of_tree() {
  local total=0 parts='' pid kib
  for pid in $(process_tree "$1" "${2:-^$}"); do
    kib=$(awk '/^Pss:/ {print $2}' "/proc/$pid/smaps_rollup" 2>/dev/null) || continue
    [[ -n $kib ]] || continue
    total=$((total + kib))
    parts+=" $(cat "/proc/$pid/comm"):$kib"
  done
  echo "$total$parts"
}

stop_pid() {
  kill -TERM "$1" 2>/dev/null
  for _ in $(seq 50); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -KILL "$1" 2>/dev/null
}

median() { sort -n | awk '{a[NR]=$1} END {if (NR%2) print a[(NR+1)/2]; else printf "%.3f\n", (a[NR/2]+a[NR/2+1])/2}'; }
