#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Idle cost of the display host under Xvfb, side by side in one run: whole-process CPU time over
# SECONDS and the window's redraws per second (DAMAGE reports) of
#   - heliox4 waiting at its first prompt, the cursor blinking (goal: at most 0.3 times the bare
#     window's CPU),
#   - the demo program (the known page, cursor hidden, nothing moving),
#   - a bare freeglut program with the same display mode that re-presents one texture every 32 ms,
# with the time from start to the first frame of each, and heliox4's key-to-screen latency
# (e2e_measure --key-latency). Given an earlier heliox4 (another build, for a before and after),
# it is measured the same way in the same run.
# Usage: bench/idle_cpu_measure.sh [BUILD_DIR] [SECONDS] [EARLIER_HELIOX4]   (default: build, 10)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
seconds=${2:-10}
earlier=${3:-}
cmake --build "$build" --target heliox4 heliox_demo bare_glut_reference e2e_measure >/dev/null
measure=$build/tests/e2e/e2e_measure
keys=10

value() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p" <<<"$2"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }

bare=$("$measure" "$seconds" Bare "$build/tests/e2e/bare_glut_reference")
prompt=$("$measure" "$seconds" Untitled "$build/app/heliox4" --window)
demo=$("$measure" "$seconds" Untitled "$build/tests/e2e/heliox_demo")
latency=$("$measure" --key-latency "$keys" "$build/app/heliox4" --window)
echo "bare freeglut, every 32 ms:       $bare"
echo "heliox4 at its first prompt:      $prompt"
echo "heliox demo, still page:          $demo"
echo "heliox4 key to screen:            $latency"
echo "idle CPU ratio to the bare window: first prompt $(ratio "$(value cpu_seconds "$prompt")" "$(value cpu_seconds "$bare")") (goal <= 0.3), demo $(ratio "$(value cpu_seconds "$demo")" "$(value cpu_seconds "$bare")")"
if [ -n "$earlier" ]; then
  before=$("$measure" "$seconds" Untitled "$earlier" --window)
  beforeLatency=$("$measure" --key-latency "$keys" "$earlier" --window)
  echo "earlier heliox4 at first prompt:  $before"
  echo "earlier heliox4 key to screen:    $beforeLatency"
  echo "idle CPU ratio to the bare window: earlier first prompt $(ratio "$(value cpu_seconds "$before")" "$(value cpu_seconds "$bare")")"
fi
