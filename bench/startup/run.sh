#!/usr/bin/env bash
# Start-up beside the floor (bench/README.md): from exec to the painted board, on a profile that
# already holds the demo account's items, beside the floor program's first painted page of 100
# static cards. Both end the same way: the page reports its first painted frame, the program
# saves a picture of the window and prints its path. On a private X display.
#
#   bench/startup/run.sh            # medians of 5 runs each, app and floor taking turns
#   bench/startup/run.sh --quick    # 1 run each
set -uo pipefail
if [[ -z ${NOTEWELL_BENCH_BUS:-} ]]; then
  NOTEWELL_BENCH_BUS=1 exec dbus-run-session -- "$0" "$@"
fi
runs=5
[[ ${1:-} == --quick ]] && runs=1
# shellcheck source=SCRIPTDIR/../lib/desktop_session.sh
source "$(dirname "${BASH_SOURCE[0]}")/../lib/desktop_session.sh"

"$notewell_sim" --port 0 >"$bench_scratch/sim.log" 2>&1 &
sim=$!
# The simulator would outlive a failure and keep the session open.
fail() {
  stop_pid "$sim"
  bench_fail "$@"
}
base=''
for _ in $(seq 100); do
  base=$(grep -o 'http://[0-9.:]*' "$bench_scratch/sim.log" | head -n 1)
  [[ -n $base ]] && break
  sleep 0.1
done
[[ -n $base ]] || fail "notewell-sim did not start"

# --demo signs the profile in against this simulator (the stand-in only announces it), syncs
# and saves its first picture; the timed runs then start on the stored items.
wrapper=$bench_scratch/sim-wrapper.sh
printf '#!/usr/bin/env bash\necho "notewell-sim listening on %s"\nexec sleep infinity\n' \
  "$base" >"$wrapper"
chmod +x "$wrapper"
profile=$bench_scratch/profile
# The demo sets every service address itself (its website's among them).
env -u PUBLIC_SITE_URL -u GITHUB_API_URL -u GITHUB_WEB_URL -u GITLAB_DEFAULT_URL \
  "$notewell_bin" --demo --simulator "$wrapper" --profile "$profile" \
  --screenshot "$bench_scratch/signed-in.png" >>"$bench_scratch/app.log" 2>&1 ||
  fail "the signed-in first run failed: $(tail "$bench_scratch/app.log")"
grep -q 'reported no painted screen' "$bench_scratch/app.log" &&
  fail "the signed-in first run never painted its board: $(tail "$bench_scratch/app.log")"

app_args=(--profile "$profile" --set "PUBLIC_SITE_URL=$base/site" --set "GITHUB_API_URL=$base/"
  --set "GITHUB_WEB_URL=$base/web/github" --set "GITLAB_DEFAULT_URL=$base")

# Seconds from exec to the line the program prints once its PNG is saved.
time_to_picture() {
  local start=$EPOCHREALTIME end
  end=$("$@" 2>>"$bench_scratch/run.log" | {
    read -r _ && echo "$EPOCHREALTIME"
    cat >/dev/null
  })
  [[ -n $end ]] || fail "$1 saved no picture: $(tail "$bench_scratch/run.log")"
  awk -v a="$start" -v b="$end" 'BEGIN {printf "%.3f", b - a}'
}

app_times=() floor_times=()
for i in $(seq "$runs"); do
  app_times+=("$(time_to_picture "$notewell_bin" "${app_args[@]}" --screenshot "$bench_scratch/app-$i.png")")
  floor_times+=("$(time_to_picture "$floor_bin" --screenshot "$bench_scratch/floor-$i.png")")
done
[[ -n ${NOTEWELL_BENCH_KEEP:-} ]] && cp "$bench_scratch"/signed-in.png "$bench_scratch"/app-1.png "$bench_scratch"/floor-1.png "$NOTEWELL_BENCH_KEEP"/
[[ -n ${NOTEWELL_BENCH_KEEP:-} ]] && cp -r "$profile" "$NOTEWELL_BENCH_KEEP"/
stop_pid "$sim"

app_median=$(printf '%s\n' "${app_times[@]}" | median)
floor_median=$(printf '%s\n' "${floor_times[@]}" | median)
ratio=$(awk -v a="$app_median" -v f="$floor_median" 'BEGIN {printf "%.2f", a / f}')
ok=$(awk -v r="$ratio" 'BEGIN {print (r <= 1.5) ? "yes" : "NO"}')
printf 'startup (exec → painted board, saved as a picture, s; median of %d, a profile holding the demo items)\n' "$runs"
printf '%-44s %8s %8s %7s  %s\n' measure app floor ratio goal
printf '%-44s %8s %8s %6s×  %s\n' "exec → painted board (floor: 100 cards)" "$app_median" \
  "$floor_median" "$ratio" "≤ 1.5× floor: $ok"
echo "each run: app ${app_times[*]}; floor ${floor_times[*]}"
timeouts=$(grep -c 'reported no painted screen' "$bench_scratch/run.log")
((timeouts == 0)) || echo "NOTE: $timeouts app run(s) reported no painted board and were saved at the time limit"
