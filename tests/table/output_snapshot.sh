#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Writes what heliox4-table prints for a fixed list of runs (the README's examples, every weather
# fixture, synthetic years in each weather format, sweeps, charts as SVG) into a folder, one file
# a run holding its standard output, standard error and exit status. Two builds' folders compared
# with diff -r show whether a change moved any output byte:
#   tests/table/output_snapshot.sh OLD/heliox4-table OLD/make_weather_year /tmp/before
#   tests/table/output_snapshot.sh NEW/heliox4-table NEW/make_weather_year /tmp/after
#   diff -r /tmp/before /tmp/after
set -uo pipefail
[ $# -eq 3 ] || { echo "usage: $0 HELIOX4_TABLE MAKE_WEATHER_YEAR OUTDIR" >&2; exit 2; }
table=$(realpath "$1") maker=$(realpath "$2") out=$3
fixtures=$(cd "$(dirname "$0")/../weather/fixtures" && pwd)
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for f in epw pvgis-epw pvgis-csv pvgis-json tmy3; do "$maker" "$f" >"$work/year.$f" || exit 1; done

n=0
# run ARGS...: one run of the table tool, from the work folder (charts land there).
run() {
  n=$((n + 1))
  local file
  file=$(printf '%s/%03d.txt' "$out" "$n")
  {
    printf '$ heliox4-table %s\n' "$*"
    (cd "$work" && "$table" "$@" 2>"$work/stderr")
    printf -- '-- status %d\n-- stderr\n' $?
    cat "$work/stderr"
  } >"$file"
  for chart in "$work"/*.svg; do
    [ -f "$chart" ] || continue
    { printf -- '-- %s\n' "$(basename "$chart")"; cat "$chart"; } >>"$file"
    rm -f "$chart"
  done
}

kt12=0.45,0.5,0.52,0.55,0.58,0.62,0.68,0.66,0.6,0.52,0.47,0.44
day=(--latitude 40 --day 21 --month 6 --azimuth 0 --slope 30 --reflectance 0.2 --kt 0.5)
run "${day[@]}"
run "${day[@]}" --json
run "${day[@]}" --plot day.svg
run --json --latitude -33.9 --day 21 --month 12 --azimuth 180 --slope 35 --reflectance 0.2 --kt 0.6
run --year --latitude 40.4 --azimuth 0 --slope 30 --reflectance 0.2 --kt $kt12 --plot year.svg
run --year --latitude 40.4 --azimuth 0 --slope 30 --reflectance 0.2 --kt $kt12 --json --month 2
run --year --latitude 40.4 --reflectance 0.2 --kt 0.6 --sweep slope=0:90:5,azimuth=-90:90:15 --best
run --year --latitude 40.4 --reflectance 0.2 --kt 0.6 --sweep slope=0:90:15,azimuth=-90:90:45 --plot sweep.svg
run --latitude 40 --day 21 --month 6 --azimuth 0 --reflectance 0.2 --kt 0.5 --sweep slope=0:90:10 --json
for f in epw pvgis-epw pvgis-csv pvgis-json tmy3; do
  run --weather "year.$f" --slope 30 --azimuth 0 --reflectance 0.2
  run --weather "year.$f" --slope 30 --azimuth 0 --reflectance 0.2 --json --month 6
  run --weather "year.$f" --slope 90 --azimuth -90 --reflectance 0.2 --diffuse measured
  run --weather "year.$f" --reflectance 0.2 --sweep slope=0:90:5,azimuth=-90:90:15 --best
  run --kt-from "year.$f"
done
run --weather year.epw --slope 30 --azimuth 0 --reflectance 0.2 --hourly --month 3
run --weather year.epw --slope 30 --azimuth 0 --reflectance 0.2 --hourly --json --month 7
run --weather year.epw --slope 30 --azimuth 0 --reflectance 0.2 --plot wyear.svg
run --weather year.epw --reflectance 0.2 --sweep slope=0:90:30,azimuth=-90:90:90 --json --plot wsweep.svg
cp "$fixtures"/* "$work/"
for f in "$fixtures"/*; do
  run --weather "$(basename "$f")" --slope 30 --azimuth 0 --reflectance 0.2
done
echo "$n runs written to $out"
