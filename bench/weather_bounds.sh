#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# How long and how much memory heliox4-table takes to refuse weather inputs no year can be
# (/dev/zero, a 100 GB sparse file, a 200 MB file, a 200 MB stream), beside a normal year:
#   bench/weather_bounds.sh build/app/heliox4-table build/tests/table/make_weather_year
set -uo pipefail
[ $# -eq 2 ] || { echo "usage: $0 HELIOX4_TABLE MAKE_WEATHER_YEAR" >&2; exit 2; }
table=$(realpath "$1") maker=$(realpath "$2")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$maker" epw >"$work/year.epw"
{ printf 'LOCATION,X,-,-,-,0,45,8,1,250\n'; } >"$work/sparse.epw" && truncate -s 100G "$work/sparse.epw"
{ head -c 2000000 "$work/year.epw"; head -c 200000000 /dev/zero; } >"$work/big.epw"
plane=(--slope 30 --azimuth 0 --reflectance 0.2)
# measure NAME COMMAND...: elapsed seconds, peak resident KiB and the exit status.
measure() {
  local name=$1; shift
  /usr/bin/time -f "%e %M" -o "$work/time" "$@" >/dev/null 2>"$work/err"
  local status=$?
  read -r seconds kib < <(tail -n 1 "$work/time")
  printf '%-22s %6ss %8s KiB  status %s  %s\n' "$name" "$seconds" "$kib" "$status" "$(head -c 100 "$work/err" | tail -n 1)"
}
measure "a year (EPW)" "$table" --weather "$work/year.epw" "${plane[@]}"
measure "/dev/zero" "$table" --weather /dev/zero "${plane[@]}"
measure "100 GB sparse" "$table" --weather "$work/sparse.epw" "${plane[@]}"
measure "200 MB file" "$table" --weather "$work/big.epw" "${plane[@]}"
measure "200 MB stream" sh -c 'cat "$1" | "$2" --weather - --slope 30 --azimuth 0 --reflectance 0.2' _ "$work/big.epw" "$table"
