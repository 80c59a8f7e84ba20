#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Checks that every library links downward only. Each argument describes one library:
#   NAME|ARCHIVE|BENEATH|DECLARED
# BENEATH and DECLARED are comma-separated library names: the libraries beneath NAME, and the
# ones its CMakeLists links. A declared link to a library not beneath it fails, and so does an
# undefined symbol of the archive whose only strong definition is in a library not beneath it
# (a library above it or beside it). Symbols defined in none of our archives (the C++ library,
# X11, CUPS...) are not ours to place.
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

declare -A archive beneath declared
names=()
for arg in "$@"; do
  IFS='|' read -r name file below links <<<"$arg"
  names+=("$name")
  archive[$name]=$file
  beneath[$name]=",$below,"
  declared[$name]=$links
  if [[ ! -f $file ]]; then
    echo "missing archive for $name: $file (build the tree first)"
    exit 1
  fi
  # Strong definitions (text, data, bss, read-only); weak ones are inline code every user emits.
  nm -g -P --defined-only "$file" 2>/dev/null | awk 'NF >= 2 && $2 ~ /^[TDBRGSV]$/ { print $1 }' |
    sort -u >"$work/$name.strong"
  nm -g -P --defined-only "$file" 2>/dev/null | awk 'NF >= 2 && $2 !~ /^[Uw]$/ { print $1 }' |
    sort -u >"$work/$name.defined"
  nm -g -P --undefined-only "$file" 2>/dev/null | awk 'NF >= 2 && $2 == "U" { print $1 }' | sort -u |
    comm -23 - "$work/$name.defined" >"$work/$name.needs"
done

failures=0
for name in "${names[@]}"; do
  IFS=',' read -r -a links <<<"${declared[$name]}"
  for link in "${links[@]}"; do
    [[ -z $link ]] && continue
    if [[ ${beneath[$name]} != *",$link,"* ]]; then
      echo "$name declares a link to $link, which is not beneath it"
      failures=$((failures + 1))
    fi
  done
  for other in "${names[@]}"; do
    [[ $other == "$name" || ${beneath[$name]} == *",$other,"* ]] && continue
    upward=$(comm -12 "$work/$name.needs" "$work/$other.strong")
    if [[ -n $upward ]]; then
      echo "$name needs from $other, which is not beneath it:"
      c++filt <<<"$upward" | sed 's/^/  /'
      failures=$((failures + 1))
    fi
  done
done

if ((failures > 0)); then
  echo "$failures upward needs"
  exit 1
fi
echo "${#names[@]} libraries checked: each needs only what lies beneath it"
