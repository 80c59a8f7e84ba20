#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Whole-process cost of --pv on a weather year (the synthetic clear-sky EPW year that
# make_weather_year writes), each beside the same run without --pv, the two taken in turn so a
# busy machine slows both alike:
#   --weather FILE one plane, with --pv 5 against without (goal: at most 1.5 times);
#   --weather --hourly, with and without;
#   --weather --sweep slope=0:90:5,azimuth=-90:90:15 --best, with and without (for the record).
# Usage: bench/pv_measure.sh [BUILD_DIR] [RUNS]   (default build, 40 runs)
set -euo pipefail
runs="${2:-40}"
. "$(dirname "$0")/table_tools.sh" "${1:-}"
need_maker
"$maker" epw > "$work/year.epw"

# Runs the two commands (split by --) n times in turn; prints the mean milliseconds of each and
# their ratio.
pair() {
  local n=$1; shift
  local a=() b=()
  while [ "$1" != "--" ]; do a+=("$1"); shift; done
  shift
  b=("$@")
  local ta=0 tb=0 s
  for ((i = 0; i < n; i++)); do
    s=$(now); "${a[@]}" >/dev/null; ta=$((ta + $(now) - s))
    s=$(now); "${b[@]}" >/dev/null; tb=$((tb + $(now) - s))
  done
  awk -v a="$ta" -v b="$tb" -v n="$n" 'BEGIN { printf "%.2f ms without, %.2f ms with --pv: %.2f times\n", a / n / 1e6, b / n / 1e6, b / a }'
}

year=("$tool" --weather "$work/year.epw" --slope 30 --azimuth 0 --reflectance 0.2)
sweep=("$tool" --weather "$work/year.epw" --reflectance 0.2 --sweep slope=0:90:5,azimuth=-90:90:15 --best)
echo "--weather year, one plane:   $(pair "$runs" "${year[@]}" -- "${year[@]}" --pv 5) (goal <= 1.5)"
echo "--weather --hourly:          $(pair "$runs" "${year[@]}" --hourly -- "${year[@]}" --hourly --pv 5)"
echo "--weather --sweep 19 x 13:   $(pair 3 "${sweep[@]}" -- "${sweep[@]}" --pv 5)"
