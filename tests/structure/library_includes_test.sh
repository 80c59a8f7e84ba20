#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Checks that every library includes downward only: a header or source of a library may include
# its own library's headers and those of the libraries beneath it, nothing above or beside it.
#   library_includes_test.sh SOURCE_ROOT NAME|BENEATH...
# BENEATH is a comma-separated list of library names. Every quoted include of a file in one of
# our library folders ("folder/file.h") is checked; system headers are not ours to place.
set -u
root=$1
shift

declare -A beneath
names=()
for arg in "$@"; do
  IFS='|' read -r name below <<<"$arg"
  names+=("$name")
  beneath[$name]=",$below,"
done
ours="|$(IFS='|'; echo "${names[*]}")|"

failures=0
checked=0
for name in "${names[@]}"; do
  dir=$root/$name
  [[ -d $dir ]] || { echo "missing folder for $name: $dir"; exit 1; }
  while IFS= read -r -d '' file; do
    checked=$((checked + 1))
    while IFS=: read -r line folder; do
      [[ $ours == *"|$folder|"* ]] || continue
      [[ $folder == "$name" || ${beneath[$name]} == *",$folder,"* ]] && continue
      echo "${file#"$root"/}:$line includes a header of $folder, which is not beneath $name"
      failures=$((failures + 1))
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[A-Za-z0-9_]+/' "$file" |
             sed -E 's/^([0-9]+):[^"]*"([A-Za-z0-9_]+)\/.*/\1:\2/')
  done < <(find "$dir" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
done

if ((failures > 0)); then
  echo "$failures upward includes"
  exit 1
fi
echo "$checked files of ${#names[@]} libraries checked: each includes only what lies beneath it"
