#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Measures one printer send: one full page to an A4 queue at 600 dpi on a private CUPS
# scheduler (scripts/cups-pdf-queue), the wall time of sendPageToPrinter and the peak memory
# above the idle process, three runs. Goals: at most 0.5 s and 16 MB.
#   bench/printer_send_measure.sh [BUILD_DIR]     (default: build)
# Needs root, like the PDF queue.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
state=/tmp/heliox-bench-cups

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" --target printer_send_driver -j2 >/dev/null
driver="$build/bench/printer_send_driver"

trap '"$root/scripts/cups-pdf-queue" stop "$state" >/dev/null 2>&1 || true' EXIT
settings=$("$root/scripts/cups-pdf-queue" start "$state")
server=$(sed -n 's/^CUPS_SERVER=//p' <<<"$settings")
queue=$(sed -n 's/^QUEUE=//p' <<<"$settings")
CUPS_SERVER="$server" lpadmin -p "$queue" -o Resolution=600dpi -o PageSize=A4 2> >(grep -v "drivers are deprecated" >&2)

echo "build: $(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$build/CMakeCache.txt")"
for run in 1 2 3; do
  out=$(CUPS_SERVER="$server" /usr/bin/time -v "$driver" 2>&1)
  [ "$run" = 1 ] && grep -E '^(printable_area|whole_image_mb)' <<<"$out"
  send=$(sed -n 's/^send_seconds=//p' <<<"$out")
  above=$(sed -n 's/.*above_idle_kb=//p' <<<"$out")
  maxrss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' <<<"$out")
  printf 'run %d: send %s s, peak above idle %s kB (%.1f MB), process max RSS %s kB\n' \
    "$run" "$send" "$above" "$(awk -v k="$above" 'BEGIN { print k / 1024 }')" "$maxrss"
done
