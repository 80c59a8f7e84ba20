#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The web page's figures beside the native window's, in one run on this machine: first frame,
# idle CPU at the form and key to screen of the window (tests/e2e/e2e_measure under Xvfb), then
# the page's in headless Chromium (bench/web_measure.py) with the site's gzip size; the page's
# idle CPU at the form stands beside a blank tab's in the same browser and run.
# Usage: bench/web_measure.sh [BUILD_DIR] [IDLE_SECONDS]   (default: build, 10)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
seconds=${2:-10}
cmake --build "$build" --target heliox4 e2e_measure >/dev/null
"$root/scripts/web" >/dev/null
measure=$build/tests/e2e/e2e_measure
# No printer is wanted here: an unreachable scheduler answers at once.
echo "window: $(CUPS_SERVER=/nonexistent/cups.sock "$measure" "$seconds" Untitled "$build/app/heliox4")"
echo "window: $(CUPS_SERVER=/nonexistent/cups.sock "$measure" --key-latency 9 "$build/app/heliox4")"
/usr/bin/python3 -B -W ignore "$root/bench/web_measure.py" "$root/build-web/site" 5 "$seconds" 9 | sed 's/^/page: /'
