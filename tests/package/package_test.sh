#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The Debian packages as a user and a packager get them: scripts/package builds them from the
# source package in debian/ (dpkg-buildpackage), lintian, hardening-check and appstreamcli check
# them, dpkg installs them into an empty root folder, the tests of debian/tests/ run the
# installed programs from there, and dpkg purges them again.
#
#   package_test.sh SOURCE_DIR VERSION TABLE_PROGRAM
#
# VERSION is the project version of the CMake project, which the packages, the changelog, the
# AppStream release and `heliox4 --version` must all carry; TABLE_PROGRAM is the build tree's
# heliox4-table, whose table the packaged one (built with other flags) must repeat. The empty
# root has none of the libraries the packages depend on, so dpkg installs them with
# --force-depends; the programs then run from the root's /usr/bin with this machine's
# libraries, which are the ones the Depends lines name (checked below). A missing tool is a
# failure, not a skip. Every check prints one line; everything temporary lives in one folder
# removed at the end.
set -u

if [ $# -ne 3 ]; then
  echo "usage: $0 SOURCE_DIR VERSION TABLE_PROGRAM" >&2
  exit 2
fi
source_dir=$1 version=$2 reference=$3

passed=0
failed=0
pass() { echo "ok:   $*"; passed=$((passed + 1)); }
fail() { echo "FAIL: $*"; failed=$((failed + 1)); }
finish() {
  echo "package: $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
  exit
}

# --- tools ---------------------------------------------------------------------------------------
missing=()
for tool in dpkg dpkg-deb dpkg-buildpackage dpkg-source dpkg-parsechangelog dh lintian \
    hardening-check appstreamcli apt-cache file readelf gzip script; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
# dpkg needs root to set file owners; fakeroot stands in for it when the test is not root.
as_owner=()
if [ "$(id -u)" != 0 ]; then
  command -v fakeroot >/dev/null || missing+=(fakeroot)
  as_owner=(fakeroot)
fi
if [ ${#missing[@]} -ne 0 ]; then
  fail "missing tools: ${missing[*]} (scripts/test installs them: PACKAGE_PACKAGES in scripts/lib.sh)"
  finish
fi
pass "tools present"

tmp=$(mktemp -d "${TMPDIR:-/tmp}/heliox4-package-test.XXXXXX") || { fail "no temporary folder"; finish; }
trap 'rm -rf "$tmp"' EXIT

# --- build the packages ------------------------------------------------------------------------
out=$tmp/out
mkdir "$out"
started=$(date +%s)
if ! made=$(bash "$source_dir/scripts/package" "$out" 2>&1); then
  printf '%s\n' "$made" | tail -40 | sed 's/^/    /'
  fail "scripts/package"
  finish
fi
pass "scripts/package made $(ls "$out" | wc -l) files in $(($(date +%s) - started)) s"
arch=$(dpkg --print-architecture)
for name in heliox4 heliox4-table heliox4-dbgsym heliox4-table-dbgsym; do
  [ -f "$out/${name}_${version}_${arch}.deb" ] || fail "no ${name}_${version}_${arch}.deb"
done
for name in "heliox4_$version.dsc" "heliox4_$version.tar.xz" "heliox4_${version}_$arch.changes"; do
  [ -f "$out/$name" ] || fail "no $name"
done
[ "$failed" -eq 0 ] || { ls "$out" | sed 's/^/    /'; finish; }
pass "both packages, their -dbgsym packages and the source package are there"
table_deb=$out/heliox4-table_${version}_$arch.deb
main_deb=$out/heliox4_${version}_$arch.deb

# --- control fields ----------------------------------------------------------------------------
for deb in "$table_deb" "$main_deb"; do
  package=$(dpkg-deb -f "$deb" Package)
  for expected in "Version=$version" "Architecture=$arch" "Section=science" "Priority=optional" \
      "Multi-Arch=foreign" "Source=heliox4"; do
    name=${expected%%=*} want=${expected#*=}
    got=$(dpkg-deb -f "$deb" "$name")
    # A binary package named like its source leaves the Source field out.
    [ "$name" = Source ] && [ "$package" = heliox4 ] && [ -z "$got" ] && got=heliox4
    if [ "$got" = "$want" ]; then pass "$package $name: $got"; else fail "$package $name is '$got', not '$want'"; fi
  done
  if [ "$(dpkg-deb -f "$deb" Description | wc -l)" -gt 5 ] && [ -n "$(dpkg-deb -f "$deb" Maintainer)" ]; then
    pass "$package has a maintainer and a long description"
  else
    fail "$package lacks a maintainer or a long description"
  fi
done
# List fields as sorted package names without versions.
names() { printf '%s\n' "$1" | tr ',|' '\n\n' | sed 's/ *(.*//; s/^ *//; s/ *$//' | sed '/^$/d' | LC_ALL=C sort -u; }
table_depends=$(dpkg-deb -f "$table_deb" Depends)
echo "heliox4-table Depends: $table_depends"
if [ "$(names "$table_depends" | tr '\n' ' ')" = "libc6 libgcc-s1 libstdc++6 " ]; then
  pass "heliox4-table depends only on libc6, libgcc-s1 and libstdc++6"
else
  fail "heliox4-table depends on more than the C and C++ libraries: $table_depends"
fi
# The charts of heliox4-table load cairo when drawn, out of dpkg-shlibdeps' sight.
if [ "$(dpkg-deb -f "$table_deb" Recommends)" = libcairo2 ]; then
  pass "heliox4-table recommends libcairo2 for the charts"
else
  fail "heliox4-table Recommends is '$(dpkg-deb -f "$table_deb" Recommends)', not libcairo2"
fi
echo "heliox4 Depends: $(dpkg-deb -f "$main_deb" Depends)"
if [ "$(names "$(dpkg-deb -f "$main_deb" Recommends)" | tr '\n' ' ')" = "heliox4-table ncurses-term " ]; then
  pass "heliox4 recommends heliox4-table and ncurses-term"
else
  fail "heliox4 Recommends is '$(dpkg-deb -f "$main_deb" Recommends)'"
fi
console_data=$(dpkg-query -W -f='${Version}' console-data 2>/dev/null)
if [ "$(dpkg-deb -f "$main_deb" Built-Using)" = "console-data (= $console_data)" ]; then
  pass "heliox4 Built-Using: console-data (= $console_data)"
else
  fail "heliox4 Built-Using is '$(dpkg-deb -f "$main_deb" Built-Using)', not console-data (= $console_data)"
fi

# Every shared library a program needs belongs to a package named in its Depends: the line is
# dpkg-shlibdeps' work, so a library left out of it is a package that would not run.
for deb in "$table_deb" "$main_deb"; do
  package=$(dpkg-deb -f "$deb" Package)
  dpkg-deb -x "$deb" "$tmp/contents-$package"
  depends=$(names "$(dpkg-deb -f "$deb" Depends)")
  program=$tmp/contents-$package/usr/bin/$package
  for soname in $(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
    path=$(ldconfig -p | awk -v s="$soname" '$1 == s && $NF ~ /^\// {print $NF; exit}')
    owner=
    if [ -n "$path" ]; then
      # With a merged /usr, dpkg knows a library under either /lib or /usr/lib.
      real=$(realpath "$path")
      for candidate in "$path" "$real" "${real#/usr}" "/usr$real"; do
        owner=$(dpkg -S "$candidate" 2>/dev/null | head -1 | cut -d: -f1) && [ -n "$owner" ] && break
      done
    fi
    if [ -z "$owner" ]; then
      fail "$package needs $soname, which no installed package provides here"
    elif printf '%s\n' "$depends" | grep -qx "$owner"; then
      pass "$package: $soname from $owner, in Depends"
    else
      fail "$package needs $soname from $owner, which Depends does not name"
    fi
  done
done

# A headless server: what heliox4-table's Depends pull in holds no GL, GLUT, X11 or CUPS
# library, and with the recommended cairo (which needs the X11 client libraries) still no GL,
# GLUT or CUPS one. apt-cache follows every dependency down from the packages named.
closure() {
  apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
    --no-replaces --no-enhances "$@" 2>/dev/null | grep -v '^ ' | grep -v '^<' | LC_ALL=C sort -u
}
graphics='^(libgl|libglx|libegl|libgles|libglu|libglut|freeglut|libglew|libllvm|libdrm|mesa|libgbm)'
x11='^(libx11|libxcb|libxext|libxi|libxtst|libxrender|libxau|libxdmcp)'
cups='^(libcups|cups)'
needed=$(closure $(names "$table_depends"))
if [ -z "$needed" ]; then
  fail "apt-cache knows nothing of heliox4-table's Depends ($table_depends)"
elif found=$(printf '%s\n' "$needed" | grep -E "$graphics|$x11|$cups"); then
  fail "heliox4-table would install $(echo $found)"
else
  pass "heliox4-table's Depends reach $(printf '%s\n' "$needed" | wc -l) packages, no GL, GLUT, X11 or CUPS library among them"
fi
with_recommends=$(closure $(names "$table_depends") libcairo2)
if found=$(printf '%s\n' "$with_recommends" | grep -E "$graphics|$cups"); then
  fail "heliox4-table with libcairo2 would install $(echo $found)"
else
  pass "with libcairo2 they reach $(printf '%s\n' "$with_recommends" | wc -l) packages, no GL, GLUT or CUPS library among them"
fi

# --- contents ----------------------------------------------------------------------------------
metainfo=usr/share/metainfo/org.example.heliox4.metainfo.xml
expected_table="usr/bin/heliox4-table
usr/share/doc/heliox4-table/changelog.gz
usr/share/doc/heliox4-table/copyright
usr/share/man/man1/heliox4-table.1.gz"
expected_main="usr/bin/heliox4
usr/share/applications/heliox4.desktop
usr/share/doc/heliox4/changelog.gz
usr/share/doc/heliox4/copyright
usr/share/icons/hicolor/48x48/apps/heliox4.png
usr/share/icons/hicolor/scalable/apps/heliox4.svg
usr/share/man/man1/heliox4.1.gz
$metainfo"
expected_files() { if [ "$1" = heliox4 ]; then printf '%s\n' "$expected_main"; else printf '%s\n' "$expected_table"; fi | LC_ALL=C sort; }
for package in heliox4-table heliox4; do
  contents=$tmp/contents-$package
  files=$(cd "$contents" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
  if [ "$files" = "$(expected_files "$package")" ]; then
    pass "$package holds exactly the $(printf '%s\n' "$files" | wc -l) expected files"
  else
    diff <(expected_files "$package") <(printf '%s\n' "$files") | sed 's/^/    /'
    fail "$package's files differ from the expected ones (< expected, > packaged)"
  fi
  description=$(file -b "$contents/usr/bin/$package")
  case $description in
    *"not stripped"*) fail "$package is not stripped: $description" ;;
    *ELF*stripped*) pass "$package is a stripped ELF executable" ;;
    *) fail "$package is not an ELF executable: $description" ;;
  esac
  # Every hardening feature: PIE, stack protector, FORTIFY_SOURCE, RELRO, BIND_NOW, stack
  # clash protection and control-flow protection. Two lines cannot say yes on Debian 12 and are
  # read from the compiler's own record instead (DW_AT_producer in the -dbgsym package): stack
  # clash probes appear only in a function whose frame passes a page, which neither program
  # has ("unknown"); and the linker marks a program IBT/SHSTK only when every object it links
  # is, which Debian 12's start files (Scrt1.o, crti.o, crtn.o) are not ("no").
  failed_before=$failed
  report=$(hardening-check "$contents/usr/bin/$package" 2>&1)
  dpkg-deb -x "$out/$package-dbgsym_${version}_$arch.deb" "$tmp/dbgsym-$package"
  producers=$(find "$tmp/dbgsym-$package" -name '*.debug' -exec readelf --debug-dump=info {} + 2>/dev/null \
    | sed -n 's/.*DW_AT_producer.*: \(GNU C.*\)/\1/p' | LC_ALL=C sort -u)
  all_units() { [ -n "$producers" ] && ! printf '%s\n' "$producers" | grep -v -q -e "$1"; }
  while IFS= read -r line; do
    case $line in
      /*:) ;;
      *": yes"*) ;;
      " Stack clash protection: unknown, no -fstack-clash-protection instructions found")
        all_units ' -fstack-clash-protection' \
          || fail "$package: stack clash protection not in every compile unit's flags" ;;
      " Control flow integrity: no, not found!")
        all_units ' -fcf-protection=full' \
          || fail "$package: -fcf-protection=full not in every compile unit's flags" ;;
      *) fail "hardening-check $package:$line" ;;
    esac
  done <<<"$report"
  if ! printf '%s\n' "$report" | grep -q -v -e ': yes' -e '^/'; then
    pass "hardening-check $package: every line yes"
  elif [ "$failed" -eq "$failed_before" ]; then
    pass "hardening-check $package: every line yes but stack clash and CFI, whose flags every compile unit was built with"
  fi
  # gzip -n: no file name (flag bit 3 of byte 3) and a zero time stamp (bytes 4-7).
  for gz in $(cd "$contents" && find . -name '*.gz' | sed 's|^\./||'); do
    header=$(od -An -tu1 -N8 "$contents/$gz" | tr -s ' ' | sed 's/^ //')
    read -r _ _ _ flags t0 t1 t2 t3 <<<"$header"
    if gzip -t "$contents/$gz" && [ $((flags & 8)) -eq 0 ] && [ $((t0 + t1 + t2 + t3)) -eq 0 ]; then
      pass "$gz: gzip without name or time stamp"
    else
      fail "$gz: not compressed as gzip -9n (header $header)"
    fi
  done
done

# --- version in every place ------------------------------------------------------------------
changelog_version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version 2>&1)
if [ "$changelog_version" = "$version" ]; then
  pass "changelog's newest entry: $changelog_version"
else
  fail "changelog's newest entry is '$changelog_version', not $version (debian/changelog)"
fi
release=$(grep -o '<release [^>]*version="[^"]*"' "$tmp/contents-heliox4/$metainfo" 2>/dev/null | head -1 \
  | sed 's/.*version="\([^"]*\)"/\1/')
if [ "$release" = "$version" ]; then
  pass "AppStream's newest release: $release"
else
  fail "AppStream's newest release is '$release', not $version (data/metainfo)"
fi

# --- lintian and appstreamcli ------------------------------------------------------------------
# Every tag at every level counts (errors, warnings, information, pedantic and experimental
# ones): an accepted tag needs an override in debian/ with its reason.
for target in "$out/heliox4_$version.dsc" "$out/heliox4_${version}_$arch.changes"; do
  lintian -EvIL +pedantic "$target" >"$tmp/lintian.txt" 2>&1
  lintian_status=$?
  tags=$(grep -E '^[EWIPX]: ' "$tmp/lintian.txt")
  if [ "$lintian_status" -eq 0 ] && [ -z "$tags" ]; then
    pass "lintian -EvIL +pedantic $(basename "$target"): no tag"
  else
    grep -v 'running with root privileges' "$tmp/lintian.txt" | sed 's/^/    /'
    fail "lintian -EvIL +pedantic $(basename "$target"): status $lintian_status, $(printf '%s' "$tags" | grep -c .) tags"
  fi
done
# The installed tree: the metainfo file itself, and its launchable desktop file beside it.
if report=$(appstreamcli validate-tree --no-net --pedantic "$tmp/contents-heliox4" 2>&1); then
  pass "appstreamcli validate-tree: $(printf '%s\n' "$report" | tail -1)"
else
  printf '%s\n' "$report" | sed 's/^/    /'
  fail "appstreamcli validate-tree"
fi

# --- install into an empty root, run, purge ----------------------------------------------------
root=$tmp/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
dpkg_root() { "${as_owner[@]}" dpkg --root="$root" --force-not-root --force-depends "$@"; }
installed() { dpkg --root="$root" -s "$1" 2>/dev/null | grep -qx 'Status: install ok installed'; }
if report=$(dpkg_root -i "$table_deb" "$main_deb" 2>&1) && installed heliox4-table && installed heliox4; then
  pass "dpkg --root installs heliox4-table and heliox4"
else
  printf '%s\n' "$report" | sed 's/^/    /'
  fail "dpkg --root -i"
  finish
fi
for package in heliox4-table heliox4; do
  listed=$(dpkg --root="$root" -L "$package" | while read -r p; do [ -f "$root$p" ] && echo "${p#/}"; done | LC_ALL=C sort)
  if [ "$listed" = "$(expected_files "$package")" ]; then
    pass "dpkg -L $package: its files are in the root"
  else
    fail "dpkg -L $package lists other files: $(echo $listed)"
  fi
done

# No display: a program that ignored the option would try to open its window and fail.
if text=$(env -u DISPLAY timeout 20 "$root/usr/bin/heliox4" --version 2>&1) \
    && printf '%s\n' "$text" | grep -q "$version"; then
  pass "installed heliox4 --version: $(echo $text)"
else
  fail "installed heliox4 --version does not print $version: $text"
fi
# The packaged build (Debian's flags, stripped) must not change a number.
inputs=(--latitude 40 --day 21 --month 6 --azimuth 0 --slope 30 --reflectance 0.2 --kt 0.5)
table=$(timeout 20 "$root/usr/bin/heliox4-table" "${inputs[@]}" 2>&1)
if [ "$(timeout 20 "$reference" "${inputs[@]}" 2>&1)" = "$table" ]; then
  pass "installed heliox4-table gives the build tree's table"
else
  fail "installed heliox4-table differs from the build tree's $reference"
fi

# The package's own tests (autopkgtest's layout: debian/tests/control names them and what they
# need), run on the installed programs. Each must end with status 0 and write nothing on
# stderr, as autopkgtest wants without the allow-stderr restriction.
control=$source_dir/debian/tests/control
tests=$(sed -n 's/^Tests: *//p' "$control" | tr ',' ' ')
for needed in $(sed -n 's/^Depends: *//p' "$control" | tr ',' '\n' | sed 's/ *(.*//; s/^ *//; s/ *$//' | sort -u); do
  case $needed in
    heliox4|heliox4-table) ;;
    *) dpkg-query -W -f='${Status}' "$needed" 2>/dev/null | grep -q 'install ok installed' \
         || fail "debian/tests needs $needed, which is not installed here" ;;
  esac
done
if grep -q '^Restrictions:' "$control"; then
  fail "debian/tests/control has restrictions this runner does not honour: $(sed -n 's/^Restrictions: *//p' "$control")"
fi
for test in $tests; do
  test_tmp=$(mktemp -d "$tmp/autopkgtest.XXXXXX")
  PATH="$root/usr/bin:$PATH" AUTOPKGTEST_TMP=$test_tmp timeout 300 "$source_dir/debian/tests/$test" \
    >"$test_tmp.out" 2>"$test_tmp.err"
  status=$?
  sed 's/^/    /' "$test_tmp.out"
  if [ $status -eq 0 ] && [ ! -s "$test_tmp.err" ]; then
    pass "debian/tests/$test"
  else
    sed 's/^/    stderr: /' "$test_tmp.err"
    fail "debian/tests/$test: status $status$([ -s "$test_tmp.err" ] && echo ', output on stderr')"
  fi
done

# Purged one after the other, the packages leave nothing behind: no file, no folder they
# made, no maintainer script or list in dpkg's database.
if report=$(dpkg_root --purge heliox4 2>&1) && ! dpkg --root="$root" -s heliox4 >/dev/null 2>&1 \
    && [ ! -e "$root/usr/bin/heliox4" ] && [ -x "$root/usr/bin/heliox4-table" ]; then
  pass "dpkg --purge heliox4 removes it and leaves heliox4-table"
else
  printf '%s\n' "$report" | sed 's/^/    /'
  fail "dpkg --purge heliox4"
fi
if report=$(dpkg_root --purge heliox4-table 2>&1) && ! dpkg --root="$root" -s heliox4-table >/dev/null 2>&1; then
  pass "dpkg --purge heliox4-table removes it"
else
  printf '%s\n' "$report" | sed 's/^/    /'
  fail "dpkg --purge heliox4-table"
fi
left=$( { find "$root/usr" -mindepth 1 2>/dev/null; find "$root" -name '*heliox4*'; } | sed "s|^$root||")
if [ -z "$left" ]; then
  pass "nothing of either package is left in the root"
else
  fail "left after the purge: $(echo $left)"
fi

finish
