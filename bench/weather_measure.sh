#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Whole-process costs of heliox4-table on a weather year (the synthetic clear-sky year that
# make_weather_year writes), each beside a reference measured in the same run:
#   --weather FILE.epw for one plane (goal <= 30 ms wall), against the tool's --help (process
#   start) and the day model's --year;
#   --weather with --sweep slope=0:90:5,azimuth=-90:90:15 --best (goal <= 0.5 s).
# Usage: bench/weather_measure.sh [BUILD_DIR]   (default build)
set -euo pipefail
. "$(dirname "$0")/table_tools.sh" "${1:-}"
need_maker
"$maker" epw > "$work/year.epw"
"$maker" pvgis-json > "$work/year.json"


plane=(--slope 30 --azimuth 0 --reflectance 0.2)
runs=100
ref=$(per_run_ms $runs "$tool" --help)
model=$(per_run_ms $runs "$tool" --year --latitude 40 --kt 0.5 "${plane[@]}")
epw=$(per_run_ms $runs "$tool" --weather "$work/year.epw" "${plane[@]}")
json=$(per_run_ms 20 "$tool" --weather "$work/year.json" "${plane[@]}")
echo "process start (--help):              $ref ms per run"
echo "--year of the day model:             $model ms per run"
echo "--weather EPW year, one plane:       $epw ms per run (goal <= 30 ms)"
echo "--weather PVGIS JSON year:           $json ms per run"
sweep=$(per_run_ms 5 "$tool" --weather "$work/year.epw" --reflectance 0.2 \
  --sweep slope=0:90:5,azimuth=-90:90:15 --best)
echo "--weather --sweep 19 x 13 --best:    $sweep ms per run (goal <= 500 ms)"
