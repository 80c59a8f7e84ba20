#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The model's grid (model_grid.cpp) from the native build and from the web build, run by node,
# must be the same line for line. usage: model_bit_exact_test.sh NATIVE_MODEL_GRID WEB_MODEL_GRID_JS
set -uo pipefail
native=$1 web=$2
[ -f "$web" ] || { echo "no web build of the grid at $web (scripts/web builds it)" >&2; exit 1; }
command -v node >/dev/null || { echo "node is not installed (scripts/web installs it)" >&2; exit 1; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$native" >"$dir/native.txt" || { echo "the native grid failed" >&2; exit 1; }
# Emscripten 3.1.6's loader takes a node with fetch for a browser: fetch is turned off.
node --no-experimental-fetch "$web" >"$dir/web.txt" || { echo "the web grid failed" >&2; exit 1; }
lines=$(wc -l <"$dir/native.txt")
[ "$lines" -gt 100000 ] || { echo "the native grid has only $lines lines" >&2; exit 1; }
if ! diff -q "$dir/native.txt" "$dir/web.txt" >/dev/null; then
  echo "the web build's model differs from the native one:" >&2
  diff "$dir/native.txt" "$dir/web.txt" | head -10 >&2
  exit 1
fi
echo "$lines states, the same bits in both builds"
