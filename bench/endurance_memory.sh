#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Memory over a long run of calculator cycles (the endurance test's driver, without a window):
# resident memory and the string store's heap and slot list at cycle 10 and every STEP cycles, as
# a table (+RSS: above cycle 10, after the first cycles have set up the pages and the printer). The
# store reclaims freed strings only by compaction: the heap's bytes when a new string does not
# fit (first near cycle 3,000), its slot list only when all 65,536 slots are used. A cycle leaves
# 6 to 8 vacated slots (about 6 on this build), so the list first fills between cycles 8,500 and
# 11,000. Memory climbs while the 1 MB heap and the 512 kB list are touched for the first time
# (the list's pages count only if the allocator handed them over untouched): at most about
# +1.5 MB, and flat after the list's first compaction. The default 14,000 cycles show both sides.
# Not run by the tests: it takes about half an hour (the key waits, not the CPU).
#   bench/endurance_memory.sh [BUILD_DIR] [CYCLES] [STEP]     (default: build, 14000, 500)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
cycles=${2:-14000}
step=${3:-500}
. "$root/scripts/lib.sh"
ensure_packages "${RUN_PACKAGES[@]}"
HELIOX_BUILD_TARGET=calculator_endurance_test build_tree "$build" Release

log=$(mktemp "${TMPDIR:-/tmp}/heliox-endurance.XXXXXX")
trap 'rm -f "$log"' EXIT
status=0
HELIOX_CYCLES=$cycles HELIOX_SAMPLE_EVERY=$step "$build/tests/endurance/calculator_endurance_test" >"$log" 2>&1 || status=$?

# The plateau: the cycle at which the slot list was first compacted (its count drops).
awk -v cycles="$cycles" '
  /^sample / {
    for (i = 2; i <= NF; ++i) { split($i, kv, "="); v[kv[1]] = kv[2] }
    n++; cycle[n] = v["cycle"]; rss[n] = v["rss_kb"]; heap[n] = v["heap_used"]; slots[n] = v["slots"]
    if (n > 1 && !plateau && slots[n] < slots[n - 1]) plateau = n
  }
  END {
    if (n == 0) { print "no samples: the run failed before its first cycle"; exit 1 }
    printf "%8s %10s %10s %12s %8s\n", "cycle", "RSS kB", "+RSS kB", "heap used", "slots"
    for (i = 1; i <= n; ++i)
      printf "%8d %10d %10d %12d %8d%s\n", cycle[i], rss[i], rss[i] - rss[1], heap[i], slots[i], \
        (i == plateau ? "   <- slot list compacted: the plateau" : "")
    if (!plateau) { print "the slot list was not compacted within " cycles " cycles: no plateau to show"; exit 0 }
    lo = hi = rss[plateau]
    for (i = plateau; i <= n; ++i) { if (rss[i] < lo) lo = rss[i]; if (rss[i] > hi) hi = rss[i] }
    printf "after the plateau (cycles %d-%d): RSS %d-%d kB, spread %d kB; +%d kB over cycle %d\n", \
      cycle[plateau], cycle[n], lo, hi, hi - lo, hi - rss[1], cycle[1]
  }' "$log"
grep -E '^(resident memory|strings|designed plateau):' "$log" || true
grep -E '^\[  (PASSED|FAILED)' "$log" || true
[ "$status" = 0 ] || { echo "the endurance run failed (status $status):"; grep -B2 -A6 'Failure' "$log" | head -40; }
exit "$status"
