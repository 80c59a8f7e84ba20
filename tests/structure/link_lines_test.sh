#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Checks that a link line names no window, X11, OpenGL, GLUT, GLEW or CUPS library.
#   link_lines_test.sh lib NAME ITEM,ITEM...      everything the library passes on to what links it
#   link_lines_test.sh exe NAME BUILD_DIR GENERATOR   the executable's link command, as the build runs it
# Several checks may follow one another on one command line.
set -u
forbidden='(X11::|Xtst|GLUT::|OpenGL::|GLEW::|Cups::|lib(X11|Xtst|Xext|xcb|GL|GLU|GLX|EGL|OpenGL|glut|GLEW|cups)[.-]|-l(X11|Xtst|GL|GLU|glut|GLEW|cups)( |$))'
failures=0
checked=0

check() {
  local what=$1 line=$2
  checked=$((checked + 1))
  local found
  found=$(grep -oE "$forbidden" <<<"$line" | sort -u | tr '\n' ' ')
  if [[ -n $found ]]; then
    echo "$what names $found"
    failures=$((failures + 1))
  fi
}

while (($# > 0)); do
  case $1 in
    lib)
      echo "$2 links: ${3//,/ }"
      check "the library $2 (what it links, and what they link)" "${3//,/ }"
      shift 3 ;;
    exe)
      name=$2 build=$3 generator=$4
      if [[ $generator == Ninja* ]]; then
        command=$(ninja -C "$build" -t commands "$name" | tail -n 1)
      else
        file=$(find "$build" -path "*/CMakeFiles/$name.dir/link.txt" | head -n 1)
        [[ -n $file ]] || { echo "no link command for $name under $build"; exit 1; }
        command=$(cat "$file")
      fi
      [[ -n $command ]] || { echo "empty link command for $name"; exit 1; }
      echo "$name: $command"
      check "the link command of $name" "$command"
      shift 4 ;;
    *)
      echo "unknown check: $1"; exit 1 ;;
  esac
done

if ((failures > 0)); then
  echo "$failures link lines name a window, X11, OpenGL or CUPS library"
  exit 1
fi
echo "$checked link lines checked: none names a window, X11, OpenGL or CUPS library"
