#!/usr/bin/env bash
# Every benchmark of this folder in one run, then one table of their figures, each beside its
# floor or goal as a ratio (README.md). Not a test: it fails only when a benchmark fails.
#
#   bench/run.sh            # the full sizes (several minutes)
#   bench/run.sh --quick    # a token size of each, to keep them working
#   bench/run.sh --token    # the smallest size each has (--token, else --quick): the test stage
#
# A benchmark is a folder with a run.sh; the soak is a stress run, not a figure, and is left
# out. Each benchmark's whole output is kept in the log named at the end.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
quick=''
[[ ${1:-} == --quick || ${1:-} == --token ]] && quick=${1}
skip=' soak '

log=$(mktemp "${TMPDIR:-/tmp}/notewell-bench-log.XXXXXX")
table=()
failed=()
for script in "$here"/*/run.sh; do
  name=$(basename "$(dirname "$script")")
  [[ $skip == *" $name "* ]] && continue
  args=()
  if [[ $quick == --token ]] && grep -q -- '--token' "$script"; then
    args=(--token)
  elif [[ -n $quick ]] && grep -q -- '--quick' "$script"; then
    args=(--quick)
  fi
  echo "bench: $name ${args[*]}" >&2
  started=$SECONDS
  out=$("$script" "${args[@]}" 2>>"$log")
  status=$?
  echo "bench: $name took $((SECONDS - started)) s" >&2
  # shellcheck disable=SC2001 # a regex the parameter expansion does not have
  out=$(sed 's/\x1b\[[0-9;]*m//g' <<<"$out")
  printf '=== %s (exit %d)\n%s\n' "$name" "$status" "$out" >>"$log"
  if ((status != 0)); then
    failed+=("$name")
    continue
  fi
  # Each benchmark titles its table "name (what, units)"; its figures are the rows that carry
  # a ratio.
  table+=("$(grep -m 1 -E '^[a-z][a-z -]* \([^)]*,' <<<"$out")")
  while IFS= read -r row; do table+=("  $row"); done < <(grep '×' <<<"$out")
done

echo
echo "notewell benchmarks${quick:+ (${quick#--})}, $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores"
printf '%s\n' "${table[@]}"
((${#failed[@]} == 0)) || echo "FAILED: ${failed[*]}"
echo "whole output: $log"
((${#failed[@]} == 0))
