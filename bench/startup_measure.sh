#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Start-up of heliox4 under Xvfb: the time from its start to the first frame on screen, next to a
# bare freeglut window started the same way (goal: median at most 1.2 times the bare one). The
# two programs take turns, ROUNDS times each, so both meet the same machine load.
# Usage: bench/startup_measure.sh [BUILD_DIR] [ROUNDS]   (default: build, 9)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
rounds=${2:-9}
cmake --build "$build" --target heliox4 bare_glut_reference e2e_measure >/dev/null
measure=$build/tests/e2e/e2e_measure
value() { sed -n 's/.*first_frame_ms=\([0-9.]*\).*/\1/p' <<<"$1"; }
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

ours=() bare=()
for ((i = 0; i < rounds; i++)); do
  # No printer is wanted here: an unreachable scheduler answers at once.
  ours+=("$(value "$(CUPS_SERVER=/nonexistent/cups.sock "$measure" 0 Untitled "$build/app/heliox4")")")
  bare+=("$(value "$("$measure" 0 Bare "$build/tests/e2e/bare_glut_reference")")")
done
mo=$(printf '%s\n' "${ours[@]}" | median)
mb=$(printf '%s\n' "${bare[@]}" | median)
echo "heliox4 first frame ms: ${ours[*]}"
echo "bare freeglut first frame ms: ${bare[*]}"
awk -v a="$mo" -v b="$mb" 'BEGIN { printf "median %.0f ms vs %.0f ms: ratio %.2f (goal <= 1.2)\n", a, b, (b > 0 ? a / b : 0) }'
