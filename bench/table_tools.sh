# SPDX-License-Identifier: GPL-2.0-or-later
# What the heliox4-table benchmark scripts share: the built tool and the synthetic-year maker of
# a build folder (need_maker checks the maker), a work folder removed on exit, and the mean time
# of a command. Sourced:
#   . "$(dirname "$0")/table_tools.sh" BUILD_DIR
# shellcheck shell=bash
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$here/build}"
tool="$build/app/heliox4-table"
maker="$build/tests/table/make_weather_year"
[ -x "$tool" ] || { echo "no $tool: build heliox4-table first" >&2; exit 1; }
# The scripts that write weather years call this first.
need_maker() {
  [ -x "$maker" ] || { echo "no $maker: build make_weather_year first" >&2; exit 1; }
}
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

now() { date +%s%N; }
# Mean milliseconds of one run of the command, over n runs (its output, stderr too, dropped).
per_run_ms() {
  local n=$1; shift
  local start end
  start=$(now)
  for ((i = 0; i < n; i++)); do "$@" >/dev/null 2>&1; done
  end=$(now)
  awk -v s="$start" -v e="$end" -v n="$n" 'BEGIN { printf "%.3f", (e - s) / n / 1e6 }'
}
