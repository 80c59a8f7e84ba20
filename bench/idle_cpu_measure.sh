#!/usr/bin/env bash
# Idle cost of the display host under Xvfb: whole-process CPU time of the demo program (the
# known page, then nothing to do) over SECONDS, next to a bare freeglut program with the same
# display mode that re-presents one texture every 32 ms (goal: at most 1.2 times its CPU), and
# the time from start to the first frame of each.
# Usage: bench/idle_cpu_measure.sh [BUILD_DIR] [SECONDS]   (default: build, 10)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
seconds=${2:-10}
cmake --build "$build" --target heliox_demo bare_glut_reference e2e_measure >/dev/null
measure=$build/tests/e2e/e2e_measure

ours=$("$measure" "$seconds" Untitled "$build/tests/e2e/heliox_demo")
bare=$("$measure" "$seconds" Bare "$build/tests/e2e/bare_glut_reference")
echo "heliox demo: $ours"
echo "bare freeglut: $bare"
value() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p" <<<"$2"; }
awk -v a="$(value cpu_seconds "$ours")" -v b="$(value cpu_seconds "$bare")" \
    -v fa="$(value first_frame_ms "$ours")" -v fb="$(value first_frame_ms "$bare")" \
    'BEGIN { printf "idle CPU ratio %.2f (goal <= 1.2); first frame %.0f ms vs %.0f ms\n", (b > 0 ? a / b : 0), fa, fb }'
