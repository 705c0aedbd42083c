#!/usr/bin/env bash
# Memory of the running app beside the floor (bench/README.md): PSS summed over notewell and
# every process under it except the simulator, with `notewell --demo` after its first two
# syncs, beside the floor program showing 100 static cards. On a private X display.
#
#   bench/memory/run.sh            # after two syncs (about 75 s)
#   bench/memory/run.sh --quick    # after the first sync only
set -uo pipefail
if [[ -z ${NOTEWELL_BENCH_BUS:-} ]]; then
  NOTEWELL_BENCH_BUS=1 exec dbus-run-session -- "$0" "$@"
fi
syncs=2
[[ ${1:-} == --quick ]] && syncs=1
# shellcheck source=SCRIPTDIR/../lib/desktop_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../lib/desktop_session.sh"

# The demo starts its own simulator; this wrapper records its address for the stats.
wrapper=$bench_scratch/sim-wrapper.sh
ready=$bench_scratch/sim-ready
printf '#!/usr/bin/env bash\nexec "%s" "$@" > >(tee "%s")\n' "$notewell_sim" "$ready" >"$wrapper"
chmod +x "$wrapper"

# Prints "pss_kib dirty_kib name:pss_kib ..." for the tree under $1, skipping names matching $2.
# PSS moves with what else the machine runs: it splits the engine's shared libraries with every
# other WebKit process there. Private dirty pages (heaps, the script engine, drawing buffers)
# are the processes' own, whatever runs beside them.
memory_kib_of_tree() {
  local pss=0 dirty=0 parts='' pid line kib own
  for pid in $(process_tree "$1" "${2:-^$}"); do
    line=$(awk '/^Pss:/ {p = $2} /^Private_Dirty:/ {d = $2} END {if (p != "") print p, d}' \
      "/proc/$pid/smaps_rollup" 2>/dev/null) || continue
    [[ -n $line ]] || continue
    read -r kib own <<<"$line"
    pss=$((pss + kib)) dirty=$((dirty + own))
    parts+=" $(cat "/proc/$pid/comm"):$kib/$own"
  done
  echo "$pss $dirty$parts"
}

list_requests() {
  # shellcheck disable=SC2016 # a script for node
  curl -s "$1/_sim/stats" | node -e '
    let s = ""; process.stdin.on("data", (d) => (s += d)).on("end", () => {
      try { const j = JSON.parse(s); console.log(`${j.routes["GET /notifications"]?.total ?? 0} ${j.total}`); }
      catch { console.log("0 0"); }
    });'
}

"$notewell_bin" --demo --simulator "$wrapper" --profile "$bench_scratch/profile" \
  >"$bench_scratch/app.log" 2>&1 &
app=$!
started=$SECONDS
base=''
for _ in $(seq 200); do
  base=$(grep -o 'http://[0-9.:]*' "$ready" 2>/dev/null | head -n 1)
  [[ -n $base ]] && break
  sleep 0.1
done
[[ -n $base ]] || bench_fail "the demo's simulator did not start: $(tail "$bench_scratch/app.log")"

# A sync has ended once the notification list was asked for and the simulator has then been
# quiet for 3 s (lookups and event lists follow the list).
deadline=$((SECONDS + 60 * syncs + 60))
quiet=0 last=''
while ((SECONDS < deadline)); do
  read -r lists total < <(list_requests "$base")
  if ((lists >= syncs)) && [[ $total == "$last" ]]; then
    ((++quiet >= 3)) && break
  else
    quiet=0
  fi
  last=$total
  sleep 1
done
((quiet >= 3)) || bench_fail "notewell --demo did not finish $syncs syncs in time"
# The demo's own helpers (the simulator, the website it signs in through) are not the app.
read -r app_kib app_dirty app_parts < <(memory_kib_of_tree "$app" '^(notewell-sim|notewell-site|tee)$')
read_after=$((SECONDS - started))
stop_pid "$app"

"$floor_bin" >"$bench_scratch/floor.log" 2>&1 &
floor=$!
sleep 5
read -r floor_kib floor_dirty floor_parts < <(memory_kib_of_tree "$floor")
stop_pid "$floor"

mib() { awk -v k="$1" 'BEGIN {printf "%.1f", k / 1024}'; }
printf 'memory (PSS and private dirty pages, MiB; notewell --demo after %d sync(s), floor: one WebKitGTK window of 100 static cards)\n' "$syncs"
printf '%-44s %8s %8s %7s  %s\n' measure app floor ratio goal
ratio=$(awk -v a="$app_kib" -v f="$floor_kib" 'BEGIN {printf "%.2f", a / f}')
printf '%-44s %8s %8s %6s×  %s\n' "PSS of the process tree" "$(mib "$app_kib")" "$(mib "$floor_kib")" \
  "$ratio" "≤ 160 MiB: $( ((app_kib <= 160 * 1024)) && echo yes || echo NO)"
dirty_ratio=$(awk -v a="$app_dirty" -v f="$floor_dirty" 'BEGIN {printf "%.2f", a / f}')
printf '%-44s %8s %8s %6s×\n' "private dirty pages of the process tree" "$(mib "$app_dirty")" \
  "$(mib "$floor_dirty")" "$dirty_ratio"
echo "app, PSS/private dirty KiB by process (read ${read_after} s after its start):$app_parts"
echo "floor, PSS/private dirty KiB by process:$floor_parts"
