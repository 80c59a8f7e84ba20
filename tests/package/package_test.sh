#!/usr/bin/env bash
# The Debian package as a user gets it: CPack makes it from this build tree, lintian and
# appstreamcli check it, dpkg installs it into an empty root folder, the installed programs
# run from there, and dpkg removes it again.
#
#   package_test.sh BUILD_DIR VERSION TABLE_PROGRAM
#
# VERSION is the project version of the CMake project, which the package, the changelog, the
# AppStream release and `heliox4 --version` must all carry; TABLE_PROGRAM is the build tree's
# heliox4-table, whose table the installed one must repeat. The empty root has none of the
# libraries the package depends on, so dpkg installs it with --force-depends; the programs then
# run from the root's /usr/bin with this machine's libraries, which are the ones the package's
# Depends line names (checked below). A missing tool is a failure, not a skip. Every check
# prints one line; everything temporary lives in one folder removed at the end.
set -u

if [ $# -ne 3 ]; then
  echo "usage: $0 BUILD_DIR VERSION TABLE_PROGRAM" >&2
  exit 2
fi
build=$1 version=$2 reference=$3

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
for tool in cmake cpack dpkg dpkg-deb dpkg-shlibdeps dpkg-parsechangelog lintian appstreamcli \
    file readelf gzip; do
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

# --- build the package -------------------------------------------------------------------------
if ! out=$(cmake --build "$build" --target heliox4 heliox4-table 2>&1); then
  echo "$out" | tail -30
  fail "building heliox4 and heliox4-table"
  finish
fi
if ! out=$(cd "$build" && cpack -G DEB -B "$tmp/cpack" 2>&1); then
  echo "$out"
  fail "cpack -G DEB"
  finish
fi
arch=$(dpkg --print-architecture)
deb=$tmp/cpack/heliox4_${version}_${arch}.deb
if [ -f "$deb" ]; then
  pass "cpack made $(basename "$deb")"
else
  echo "$out"
  ls "$tmp/cpack"
  fail "no $(basename "$deb") from cpack"
  finish
fi

# --- control fields ----------------------------------------------------------------------------
field() { dpkg-deb -f "$deb" "$1"; }
for expected in "Package=heliox4" "Version=$version" "Architecture=$arch" "Section=science" \
    "Priority=optional"; do
  name=${expected%%=*} want=${expected#*=}
  got=$(field "$name")
  if [ "$got" = "$want" ]; then pass "$name: $got"; else fail "$name is '$got', not '$want'"; fi
done
for name in Maintainer Description; do
  if [ -n "$(field "$name")" ]; then pass "$name present"; else fail "$name missing"; fi
done
if [ "$(field Description | wc -l)" -gt 3 ]; then
  pass "Description has a long part"
else
  fail "Description has no long part"
fi
depends=$(field Depends)
echo "Depends: $depends"
# The charts of heliox4-table load cairo when drawn, out of dpkg-shlibdeps' sight.
if [ "$(field Recommends)" = "libcairo2, ncurses-term" ]; then
  pass "Recommends libcairo2 for the charts and ncurses-term for terminals"
else
  fail "Recommends is '$(field Recommends)', not 'libcairo2, ncurses-term'"
fi

# Every shared library the programs need belongs to a package named in Depends: the line is
# dpkg-shlibdeps' work, so a library left out of it is a package that would not run.
dpkg-deb -x "$deb" "$tmp/contents"
for program in heliox4 heliox4-table; do
  for soname in $(readelf -d "$tmp/contents/usr/bin/$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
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
      fail "$program needs $soname, which no installed package provides here"
    elif printf '%s\n' "$depends" | tr ',|' '\n\n' | sed 's/ *(.*//; s/^ *//; s/ *$//' \
        | grep -qx "$owner"; then
      pass "$program: $soname from $owner, in Depends"
    else
      fail "$program needs $soname from $owner, which Depends does not name"
    fi
  done
done

# --- contents ----------------------------------------------------------------------------------
metainfo=usr/share/metainfo/org.example.heliox4.metainfo.xml
expected_files="usr/bin/heliox4
usr/bin/heliox4-table
usr/share/applications/heliox4.desktop
usr/share/doc/heliox4/changelog.gz
usr/share/doc/heliox4/copyright
usr/share/icons/hicolor/48x48/apps/heliox4.png
usr/share/icons/hicolor/scalable/apps/heliox4.svg
usr/share/man/man1/heliox4-table.1.gz
usr/share/man/man1/heliox4.1.gz
$metainfo"
files=$(cd "$tmp/contents" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
if [ "$files" = "$(printf '%s\n' "$expected_files" | LC_ALL=C sort)" ]; then
  pass "the package holds exactly the ten expected files"
else
  diff <(printf '%s\n' "$expected_files" | LC_ALL=C sort) <(printf '%s\n' "$files") | sed 's/^/    /'
  fail "the package's files differ from the expected ones (< expected, > packaged)"
fi
for program in heliox4 heliox4-table; do
  description=$(file -b "$tmp/contents/usr/bin/$program")
  case $description in
    *"not stripped"*) fail "$program is not stripped: $description" ;;
    *ELF*stripped*) pass "$program is a stripped ELF executable" ;;
    *) fail "$program is not an ELF executable: $description" ;;
  esac
done
# gzip -n: no file name (flag bit 3 of byte 3) and a zero time stamp (bytes 4-7).
for gz in usr/share/man/man1/heliox4.1.gz usr/share/man/man1/heliox4-table.1.gz \
    usr/share/doc/heliox4/changelog.gz; do
  [ -f "$tmp/contents/$gz" ] || continue
  header=$(od -An -tu1 -N8 "$tmp/contents/$gz" | tr -s ' ' | sed 's/^ //')
  read -r _ _ _ flags t0 t1 t2 t3 <<<"$header"
  if gzip -t "$tmp/contents/$gz" && [ $((flags & 8)) -eq 0 ] && [ $((t0 + t1 + t2 + t3)) -eq 0 ]; then
    pass "$gz: gzip without name or time stamp"
  else
    fail "$gz: not compressed as gzip -9n (header $header)"
  fi
done

# --- version in every place ------------------------------------------------------------------
changelog_version=$(gzip -dc "$tmp/contents/usr/share/doc/heliox4/changelog.gz" \
  | dpkg-parsechangelog -l- -S Version 2>&1)
if [ "$changelog_version" = "$version" ]; then
  pass "changelog's newest entry: $changelog_version"
else
  fail "changelog's newest entry is '$changelog_version', not $version (data/debian/changelog)"
fi
release=$(grep -o '<release [^>]*version="[^"]*"' "$tmp/contents/$metainfo" 2>/dev/null | head -1 \
  | sed 's/.*version="\([^"]*\)"/\1/')
if [ "$release" = "$version" ]; then
  pass "AppStream's newest release: $release"
else
  fail "AppStream's newest release is '$release', not $version (data/metainfo)"
fi

# --- lintian and appstreamcli ------------------------------------------------------------------
# lintian lists every error (E:), warning (W:) and information (I:) tag; it exits with 2 when
# there is an error, with 1 when it could not check the package.
lintian --fail-on error --display-info --pedantic "$deb" >"$tmp/lintian.txt" 2>&1
lintian_status=$?
echo "lintian:"
grep -v 'running with root privileges' "$tmp/lintian.txt" | sed 's/^/    /'
case $lintian_status in
  0) pass "lintian: no errors, $(grep -c '^W:' "$tmp/lintian.txt") warnings" ;;
  2) fail "lintian: $(grep -c '^E:' "$tmp/lintian.txt") errors" ;;
  *) fail "lintian could not check the package (status $lintian_status)" ;;
esac
# The installed tree: the metainfo file itself, and its launchable desktop file beside it.
if out=$(appstreamcli validate-tree --no-net --pedantic "$tmp/contents" 2>&1); then
  pass "appstreamcli validate-tree: $(printf '%s\n' "$out" | tail -1)"
else
  printf '%s\n' "$out" | sed 's/^/    /'
  fail "appstreamcli validate-tree"
fi

# --- install into an empty root, run, remove ---------------------------------------------------
root=$tmp/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
dpkg_root() { "${as_owner[@]}" dpkg --root="$root" --force-not-root --force-depends "$@"; }
if out=$(dpkg_root -i "$deb" 2>&1) && dpkg --root="$root" -s heliox4 2>/dev/null | grep -qx 'Status: install ok installed'; then
  pass "dpkg --root installs the package"
else
  printf '%s\n' "$out" | sed 's/^/    /'
  fail "dpkg --root -i"
  finish
fi
installed=$(dpkg --root="$root" -L heliox4 | while read -r p; do [ -f "$root$p" ] && echo "${p#/}"; done | LC_ALL=C sort)
if [ "$installed" = "$(printf '%s\n' "$expected_files" | LC_ALL=C sort)" ]; then
  pass "dpkg -L: the ten files are in the root"
else
  fail "dpkg -L lists other files: $(echo $installed)"
fi

# No display: a program that ignored the option would try to open its window and fail.
if text=$(env -u DISPLAY timeout 20 "$root/usr/bin/heliox4" --version 2>&1) \
    && printf '%s\n' "$text" | grep -q "$version"; then
  pass "installed heliox4 --version: $(echo $text)"
else
  fail "installed heliox4 --version does not print $version: $text"
fi
inputs=(--latitude 40 --day 21 --month 6 --azimuth 0 --slope 30 --reflectance 0.2 --kt 0.5)
if table=$(timeout 20 "$root/usr/bin/heliox4-table" "${inputs[@]}" 2>&1) \
    && [ "$(printf '%s\n' "$table" | grep -c '^[0-9]*,')" -eq 24 ] \
    && printf '%s\n' "$table" | grep -q '^daily_mj,'; then
  pass "installed heliox4-table: 24 hours, $(printf '%s\n' "$table" | grep '^daily_mj,')"
else
  fail "installed heliox4-table: $table"
fi
# Stripping must not change a number: the build tree's program gives the same table.
if [ "$(timeout 20 "$reference" "${inputs[@]}" 2>&1)" = "$table" ]; then
  pass "installed heliox4-table gives the build tree's table"
else
  fail "installed heliox4-table differs from the build tree's $reference"
fi

if out=$(dpkg_root --purge heliox4 2>&1) && ! dpkg --root="$root" -s heliox4 >/dev/null 2>&1; then
  pass "dpkg --root --purge removes the package"
else
  printf '%s\n' "$out" | sed 's/^/    /'
  fail "dpkg --root --purge"
fi
left=$(find "$root/usr" -type f 2>/dev/null)
if [ -z "$left" ]; then
  pass "no file of the package is left in the root"
else
  fail "files left after the purge: $left"
fi

finish
