#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The typing end-to-end tests run RUNS times in a row beside HOGS CPU hogs (stress-ng --cpu), the
# load of a shared CI machine or a busy laptop, and the passes and failures counted: a test that
# fails only under load fails here. Each run is one ctest pass over the tests matching
# HELIOX_TYPING_TESTS (default: the typing tests of the window and of the calculator on a
# Spanish layout); the output of a failed run is kept and its path printed.
# Usage: bench/typing_under_load.sh [BUILD_DIR] [RUNS] [HOGS]   (default: build, 20, 4)
# Exit status 0 when every run passed, 1 otherwise.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
runs=${2:-20}
hogs=${3:-4}
tests=${HELIOX_TYPING_TESTS:-'^(Typing|AccentTyping)\.'}
# shellcheck source=../scripts/lib.sh
. "$root/scripts/lib.sh"
ensure_packages "${BENCH_PACKAGES[@]}"
nice -n 10 cmake --build "$build" -j2 --target input_e2e_test accent_typing_e2e_test >/dev/null

logs=$(mktemp -d "${TMPDIR:-/tmp}/heliox-typing-load.XXXXXX")
# The hogs end with this script however it ends, and on their own after a generous time.
stress-ng --cpu "$hogs" --timeout "$((runs * 600))s" --quiet &
hogsPid=$!
trap 'kill "$hogsPid" 2>/dev/null; wait "$hogsPid" 2>/dev/null || true' EXIT
sleep 1
kill -0 "$hogsPid" 2>/dev/null || { echo "stress-ng did not start" >&2; exit 1; }

echo "tests matching $tests, $runs runs beside stress-ng --cpu $hogs on $(nproc) cores"
echo "load average before the runs: $(cut -d' ' -f1-3 /proc/loadavg)"
passedRuns=0 testRuns=0 testFailures=0
declare -A failuresOf=()
for ((i = 1; i <= runs; i++)); do
  log=$logs/run-$i.log
  start=$(date +%s.%N)
  (cd "$build" && ctest -R "$tests" --output-on-failure) >"$log" 2>&1 || true
  seconds=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.1f", e - s }')
  total=$(grep -cE 'Test +#[0-9]+: ' "$log" || true)
  # ctest lists the failed tests after "The following tests FAILED:" as "  17 - NAME (Failed)".
  failed=$(sed -n '/The following tests FAILED:/,$ s/^[[:space:]]*[0-9]\+ - \([^ ]*\) (.*/\1/p' "$log")
  failedCount=$(grep -c . <<<"$failed" || true)
  testRuns=$((testRuns + total))
  testFailures=$((testFailures + failedCount))
  if [ "$total" -gt 0 ] && [ "$failedCount" -eq 0 ]; then
    passedRuns=$((passedRuns + 1))
    echo "run $i/$runs: $total of $total passed (${seconds} s)"
    rm -f "$log"
  else
    echo "run $i/$runs: $((total - failedCount)) of $total passed (${seconds} s);" \
      "failed: $(tr '\n' ' ' <<<"$failed")(log: $log)"
    for name in $failed; do failuresOf[$name]=$((${failuresOf[$name]:-0} + 1)); done
  fi
  kill -0 "$hogsPid" 2>/dev/null || echo "warning: stress-ng ended before run $i finished" >&2
done
echo "load average after the runs:  $(cut -d' ' -f1-3 /proc/loadavg)"
echo "result: $passedRuns of $runs runs passed; $((testRuns - testFailures)) of $testRuns test runs passed"
for name in "${!failuresOf[@]}"; do echo "  $name failed ${failuresOf[$name]} times"; done
rmdir "$logs" 2>/dev/null || echo "logs of the failed runs: $logs"
[ "$passedRuns" -eq "$runs" ]
