#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Whole-process costs of heliox4-table, each beside a reference measured in the same run:
#   --year for one plane (goal <= 20 ms a process), against the tool's --help (process start);
#   --input streaming 200,000 site-days from a file (goal >= 200,000 rows/s), with the peak
#   memory of 200,000 rows against 20,000 rows (flat: streaming keeps no rows);
#   the 19 x 13 sweep over the year (goal <= 0.5 s).
# Usage: bench/table_measure.sh [BUILD_DIR]   (default build-table, then build). Needs GNU time
# (/usr/bin/time, Debian package time, in TEST_PACKAGES).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$here/build-table}"
[ -x "$build/app/heliox4-table" ] || build="$here/build"
. "$(dirname "$0")/table_tools.sh" "$build"

year=(--year --latitude 40 --azimuth 0 --slope 30 --reflectance 0.2 --kt 0.5)
runs=200
ref=$(per_run_ms $runs "$tool" --help)
yr=$(per_run_ms $runs "$tool" "${year[@]}")
echo "process start (--help):        $ref ms per run"
echo "--year, one plane:             $yr ms per run (goal <= 20 ms)"

sweep_ms=$(per_run_ms 5 "$tool" --year --latitude 40 --reflectance 0.2 --kt 0.5 \
  --sweep slope=0:90:5,azimuth=-90:90:15)
echo "--year --sweep 19 x 13:        $sweep_ms ms per run (goal <= 500 ms)"

make_sites() {  # rows file
  awk -v n="$1" 'BEGIN { print "place,latitude,day,month,azimuth,slope,reflectance,kt";
    for (i = 0; i < n; i++) printf "Site %d,%.2f,%d,%d,%d,%d,0.2,%.2f\n", i, -60 + (i % 1200) * 0.1,
      1 + i % 28, 1 + i % 12, (i % 13) * 15 - 90, (i % 19) * 5, 0.3 + (i % 50) * 0.01 }' > "$2"
}
make_sites 200000 "$work/big.csv"
make_sites 20000 "$work/small.csv"
start=$(now)
"$tool" --input "$work/big.csv" >/dev/null
end=$(now)
echo "--input 200,000 site-days:     $(awk -v s="$start" -v e="$end" 'BEGIN { printf "%d", 200000 * 1e9 / (e - s) }') rows/s (goal >= 200,000)"
small_kb=$(/usr/bin/time -f %M "$tool" --input "$work/small.csv" 2>&1 >/dev/null | tail -1)
big_kb=$(/usr/bin/time -f %M "$tool" --input "$work/big.csv" 2>&1 >/dev/null | tail -1)
echo "--input peak memory:           ${small_kb} kB for 20,000 rows, ${big_kb} kB for 200,000 rows"
