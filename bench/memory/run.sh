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
read -r app_kib app_parts < <(pss_kib_of_tree "$app" '^(notewell-sim|tee)$')
read_after=$((SECONDS - started))
stop_pid "$app"

"$floor_bin" >"$bench_scratch/floor.log" 2>&1 &
floor=$!
sleep 5
read -r floor_kib floor_parts < <(pss_kib_of_tree "$floor")
stop_pid "$floor"

mib() { awk -v k="$1" 'BEGIN {printf "%.1f", k / 1024}'; }
printf 'memory (PSS, MiB; notewell --demo after %d sync(s), floor: one WebKitGTK window of 100 static cards)\n' "$syncs"
printf '%-44s %8s %8s %7s  %s\n' measure app floor ratio goal
ratio=$(awk -v a="$app_kib" -v f="$floor_kib" 'BEGIN {printf "%.2f", a / f}')
printf '%-44s %8s %8s %6s×  %s\n' "PSS of the process tree" "$(mib "$app_kib")" "$(mib "$floor_kib")" \
  "$ratio" "≤ 160 MiB: $( ((app_kib <= 160 * 1024)) && echo yes || echo NO)"
echo "app, KiB by process (read ${read_after} s after its start):$app_parts"
echo "floor, KiB by process:$floor_parts"
