#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Installs the build tree into a temporary prefix and checks what a user's system sees there:
# the programs, the desktop entry, the icons and the manual pages.
#
#   install_tree_test.sh BUILD_DIR BINDIR DATADIR MANDIR HAS_HELIOX4
#
# BINDIR, DATADIR and MANDIR are GNUInstallDirs' folders, relative to the prefix; HAS_HELIOX4 is
# 1 when the tree defines the heliox4 program. Without it the table tool and the data files are
# still checked, and the output says what was left out. Every check prints one line; the test
# fails when any check fails.
set -u

if [ $# -ne 5 ]; then
  echo "usage: $0 BUILD_DIR BINDIR DATADIR MANDIR HAS_HELIOX4" >&2
  exit 2
fi
build=$1 bindir=$2 datadir=$3 mandir=$4 has_heliox4=$5

passed=0
failed=0
pass() { echo "ok:   $*"; passed=$((passed + 1)); }
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }
finish() {
  echo "install_tree: $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
  exit
}

for d in "$bindir" "$datadir" "$mandir"; do
  case $d in
    /*) fail "install folder $d is absolute: it would not land under the test's prefix"; finish ;;
  esac
done

root=$(mktemp -d "${TMPDIR:-/tmp}/heliox4-install.XXXXXX") || { fail "no temporary folder"; finish; }
trap 'rm -rf "$root"' EXIT

# --- cmake --install ---------------------------------------------------------------------------
if out=$(cmake --install "$build" --prefix "$root" 2>&1); then
  pass "cmake --install $build --prefix <temp>"
else
  echo "$out"
  fail "cmake --install failed (is the whole tree built? run cmake --build first)"
  finish
fi
echo "installed files:"
(cd "$root" && find . -type f | sort | sed 's/^\./    /')

bin=$root/$bindir
apps=$root/$datadir/applications
icons=$root/$datadir/icons/hicolor
man1=$root/$mandir/man1

check_file() {  # path, what it is
  if [ -f "$1" ] && [ -s "$1" ]; then pass "$2: ${1#"$root"/}"; else fail "$2 missing or empty: ${1#"$root"/}"; fi
}
check_file "$apps/heliox4.desktop" "desktop entry"
check_file "$icons/scalable/apps/heliox4.svg" "scalable icon"
check_file "$icons/48x48/apps/heliox4.png" "48x48 icon"
check_file "$man1/heliox4.1" "manual page"
check_file "$man1/heliox4-table.1" "manual page"

# --- the programs --------------------------------------------------------------------------------
if [ -x "$bin/heliox4-table" ]; then
  pass "executable ${bindir}/heliox4-table"
else
  fail "executable ${bindir}/heliox4-table missing"
fi

if [ "$has_heliox4" = 1 ]; then
  if [ -x "$bin/heliox4" ]; then
    pass "executable ${bindir}/heliox4"
    # No display: a program that ignored the option would try to open its window and end
    # with an error instead of printing the text.
    version=$(env -u DISPLAY timeout 20 "$bin/heliox4" --version 2>&1)
    rc=$?
    first=${version%%$'\n'*}
    if [ $rc -eq 0 ] && [ "$first" = "heliox4 2.1/95 (Linux)" ]; then
      pass "heliox4 --version: $first"
    else
      fail "heliox4 --version gave exit $rc and '$first' (is handleInformationOption called first in main?)"
    fi
    help=$(env -u DISPLAY timeout 20 "$bin/heliox4" --help 2>&1)
    rc=$?
    if [ $rc -eq 0 ] && [[ $help == "Usage: heliox4"* ]]; then
      pass "heliox4 --help prints its usage"
    else
      fail "heliox4 --help gave exit $rc and '${help%%$'\n'*}'"
    fi
  else
    fail "executable ${bindir}/heliox4 missing"
  fi
else
  echo "NOTE: this tree defines no heliox4 target: its executable, --help and --version were not checked"
fi

# The table tool does what its manual page says: the documented options are the ones it takes,
# the CSV has the documented columns and rows, and a bad option ends with status 2.
table=$bin/heliox4-table
if [ -x "$table" ]; then
  page_options=$(grep -o '\\-\\-[a-z]*' "$man1/heliox4-table.1" | sed 's/\\//g' | sort -u)
  # The tool's options are the words that start a line of its help's option list.
  tool_options=$("$table" --help | grep -o -E '^ +--[a-z]+' | tr -d ' ' | sort -u)
  if [ -n "$page_options" ] && [ "$page_options" = "$tool_options" ]; then
    pass "heliox4-table.1 documents exactly the options of heliox4-table --help:" $page_options
  else
    fail "options differ: manual page [$(echo $page_options)] vs --help [$(echo $tool_options)]"
  fi
  csv=$("$table" --latitude -34.6 --day 21 --month 12 --azimuth 0 --slope 30 --reflectance 0.2 --kt 0.7)
  rc=$?
  lines=$(printf '%s\n' "$csv" | wc -l)
  header=$(printf '%s\n' "$csv" | head -1)
  last=$(printf '%s\n' "$csv" | tail -1)
  sumrow=$(printf '%s\n' "$csv" | sed -n 26p)
  if [ $rc -eq 0 ] && [ "$lines" -eq 27 ] && [ "$header" = hour,direct,diffuse,reflected,total ] \
     && [[ $sumrow == sum,* ]] && [[ $last == daily_mj,* ]]; then
    pass "heliox4-table CSV: header, 24 hours, sum row, ${last}"
  else
    fail "heliox4-table CSV: exit $rc, $lines lines, header '$header', row 26 '$sumrow', last '$last'"
  fi
  "$table" --latitude 40 --day 1 --month 1 --azimuth 0 --slope 0 --reflectance 0.2 --kt 0.5 --json \
    | grep -q '"daily_mj"' && pass "heliox4-table --json" || fail "heliox4-table --json printed no daily_mj"
  "$table" --latitude 40 --bogus 1 >/dev/null 2>&1
  rc=$?
  [ $rc -eq 2 ] && pass "heliox4-table --bogus: exit 2" || fail "heliox4-table --bogus: exit $rc, not 2"
fi

# --- the desktop entry ---------------------------------------------------------------------------
entry=$apps/heliox4.desktop
if [ -f "$entry" ]; then
  if ! command -v desktop-file-validate >/dev/null; then
    fail "desktop-file-validate not found (Debian package desktop-file-utils)"
  else
    report=$(desktop-file-validate "$entry" 2>&1)
    rc=$?
    # Not even a hint: one main category keeps the entry in one place of the menu.
    if [ $rc -eq 0 ] && [ -z "$report" ]; then
      pass "desktop-file-validate accepts the entry without a hint"
    else
      echo "$report"
      fail "desktop-file-validate rejects the entry (exit $rc)"
    fi
  fi
  for line in 'Type=Application' 'Name=HELIOX4' 'Exec=heliox4' 'Icon=heliox4' 'Terminal=false' \
              'Categories=Science;Engineering;'; do
    grep -q -x -F "$line" "$entry" && pass "entry has $line" || fail "entry lacks $line"
  done
  for key in 'Comment' 'Comment\[es\]'; do
    grep -q -E "^$key=.+" "$entry" && pass "entry has ${key//\\/}" || fail "entry lacks ${key//\\/}"
  done
fi

# --- the icons -----------------------------------------------------------------------------------
png=$icons/48x48/apps/heliox4.png
if [ -f "$png" ]; then
  # PNG signature, then the IHDR chunk: width and height as big-endian 32-bit numbers.
  signature=$(od -A n -t x1 -N 8 "$png" | tr -d ' \n')
  size=$(od -A n -t u1 -j 16 -N 8 "$png" | awk '{ print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8 }')
  if [ "$signature" = 89504e470d0a1a0a ] && [ "$size" = 48x48 ]; then
    pass "48x48 icon is a 48x48 PNG"
  else
    fail "48x48 icon: signature $signature, size $size"
  fi
fi
svg=$icons/scalable/apps/heliox4.svg
if [ -f "$svg" ]; then
  if grep -q '<svg ' "$svg" && grep -q '</svg>' "$svg" && grep -q 'viewBox=' "$svg"; then
    pass "scalable icon is an SVG document with a viewBox"
  else
    fail "scalable icon is not an SVG document with a viewBox"
  fi
fi

# --- the manual pages ----------------------------------------------------------------------------
if ! command -v man >/dev/null; then
  fail "man not found (Debian package man-db)"
else
  for page in heliox4 heliox4-table; do
    file=$man1/$page.1
    [ -f "$file" ] || continue
    warnings=$(MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null)
    text=$(MANWIDTH=80 man -l "$file" 2>/dev/null)
    if [ -z "$warnings" ] && grep -q '^NAME' <<<"$text" && grep -q -E "^ *$page +- " <<<"$text"; then
      pass "man -l $page.1 renders without warnings ($(wc -l <<<"$text") lines)"
    else
      echo "$warnings"
      fail "man -l $page.1: warnings or no NAME section"
    fi
    # The layout is the one man searches: `man heliox4` finds the page under the prefix.
    found=$(MANPATH=$root/$mandir man -w "$page" 2>/dev/null)
    [ "$found" = "$file" ] && pass "man -w $page finds the installed page" \
      || fail "man -w $page with MANPATH=<prefix>/$mandir found '$found'"
  done
fi

finish
