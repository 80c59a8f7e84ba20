#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# What the sky models cost and give, whole processes of heliox4-table on a weather year (the
# synthetic clear-sky year that make_weather_year writes, or the file given), each beside a
# reference measured in the same run:
#   a Perez year on one plane against the isotropic year (goal: at most 1.5 times as long);
#   --sweep slope=0:90:5,azimuth=-90:90:15 --sky perez --horizon LIST (goal: at most 100 ms);
#   then the year's kWh/m2 on three planes under each sky, and each against the isotropic sky:
#   the table the README gives.
# Usage: bench/sky_measure.sh [BUILD_DIR] [WEATHER_FILE]   (default build, synthetic year)
set -euo pipefail
. "$(dirname "$0")/table_tools.sh" "${1:-}"
need_maker
if [ $# -ge 2 ]; then
  year="$2"
else
  year="$work/year.epw"
  "$maker" epw > "$year"
fi


# Mean milliseconds of processor time (user + system) of one run, over n runs: on a shared
# machine the wall time holds the other users' load, this does not.
cpu_ms() {
  local n=$1; shift
  for ((i = 0; i < n; i++)); do /usr/bin/time -a -o "$work/cpu" -f "%U %S" "$@" >/dev/null 2>&1; done
  awk -v n="$n" '{ t += $1 + $2 } END { printf "%.1f", t / n * 1000 }' "$work/cpu"
  rm -f "$work/cpu"
}

plane=(--slope 30 --azimuth 0 --reflectance 0.2)
horizon=5,8,12,15,10,6,4,3,2,2,3,5,7,9,6,4
runs=40
iso=$(per_run_ms $runs "$tool" --weather "$year" "${plane[@]}")
perez=$(per_run_ms $runs "$tool" --weather "$year" "${plane[@]}" --sky perez)
iso2=$(per_run_ms $runs "$tool" --weather "$year" "${plane[@]}")
echo "--weather year, isotropic sky:       $iso ms, again $iso2 ms per run"
echo "--weather year, --sky perez:         $perez ms per run ($(awk -v a="$perez" -v b="$iso" -v c="$iso2" \
  'BEGIN { printf "%.2f", 2 * a / (b + c) }') times the isotropic; goal <= 1.5)"
sweep=$(per_run_ms 10 "$tool" --weather "$year" --reflectance 0.2 --sweep slope=0:90:5,azimuth=-90:90:15 \
  --sky perez --horizon "$horizon")
plain=$(per_run_ms 10 "$tool" --weather "$year" --reflectance 0.2 --sweep slope=0:90:5,azimuth=-90:90:15)
echo "--sweep 19 x 13 --sky perez --horizon: $sweep ms per run (goal <= 100 ms; isotropic, no horizon: $plain ms)"
echo "processor time per run: isotropic year $(cpu_ms 20 "$tool" --weather "$year" "${plane[@]}") ms," \
  "Perez year $(cpu_ms 20 "$tool" --weather "$year" "${plane[@]}" --sky perez) ms, Perez sweep with the horizon" \
  "$(cpu_ms 10 "$tool" --weather "$year" --reflectance 0.2 --sweep slope=0:90:5,azimuth=-90:90:15 --sky perez \
  --horizon "$horizon") ms"

echo
echo "| sky | 30° south roof, kWh/m² | south façade | east façade |"
echo "|---|---|---|---|"
declare -A base
for sky in isotropic haydavies perez; do
  row="| $sky"
  for p in "30 0" "90 0" "90 -90"; do
    set -- $p
    kwh=$("$tool" --weather "$year" --slope "$1" --azimuth "$2" --reflectance 0.2 --sky "$sky" 2>/dev/null |
      awk -F, '$1 == "year" { print $10 }')
    if [ "$sky" = isotropic ]; then
      base[$p]=$kwh
      row="$row | $(printf '%.0f' "$kwh")"
    else
      row="$row | $(awk -v k="$kwh" -v b="${base[$p]}" 'BEGIN { printf "%.0f (%+.1f%%)", k, (k / b - 1) * 100 }')"
    fi
  done
  echo "$row |"
done
