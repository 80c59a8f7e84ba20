# SPDX-License-Identifier: GPL-2.0-or-later
# Shared by the scripts: installing what is missing and building.
# shellcheck shell=bash
HELIOX_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# Packages to build and run the program.
RUN_PACKAGES=(g++ cmake make pkg-config freeglut3-dev libglew-dev libglu1-mesa-dev libcups2-dev
  libx11-dev libxtst-dev libxdamage-dev console-data libgtest-dev libgmock-dev libbenchmark-dev libcairo2-dev libexpat1-dev libncurses-dev
  nlohmann-json3-dev)
# Packages the tests add: an X server and its tools (xdotool; xwd from x11-apps for the
# screenshots; setxkbmap), ImageMagick's convert for scripts/screenshots, a CUPS scheduler with
# a PDF queue (cupsd, lpadmin, lpstat, cupsreject), pdftoppm, desktop-file-validate, man, and
# strace to make reads fail.
TEST_PACKAGES=(xvfb xdotool x11-apps x11-utils x11-xkb-utils imagemagick cups cups-client cups-bsd
  printer-driver-cups-pdf poppler-utils time desktop-file-utils man-db tmux strace)
# Packages scripts/web adds (Emscripten with its node and acorn, ccache), and its tests: Debian's
# Chromium, driven headless through the DevTools protocol over python3-websocket.
WEB_PACKAGES=(emscripten nodejs node-acorn ccache)
WEB_TEST_PACKAGES=(chromium python3-websocket)
# Packages the benchmarks under bench/ add (not scripts/test): stress-ng, the CPU hogs beside
# which bench/typing_under_load.sh runs the typing tests.
BENCH_PACKAGES=(stress-ng)
# Packages scripts/fuzz adds: clang with libFuzzer and the sanitizer runtimes.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# Packages scripts/package and the package test add: dpkg-buildpackage (dpkg-dev, and
# build-essential, which it checks for among the build dependencies) and
# debhelper to build the Debian packages, hardening-check (devscripts), file, lintian,
# appstreamcli, and fakeroot for dpkg when not root.
PACKAGE_PACKAGES=(dpkg-dev build-essential debhelper devscripts file lintian appstream fakeroot)

as_root() {
  if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs the packages that are not installed yet; silent when nothing is missing.
ensure_packages() {
  local missing=()
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" != 0 ] && ! command -v sudo >/dev/null; then
    echo "Missing packages (${missing[*]}) and no sudo: install them as root." >&2
    return 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  if ! as_root apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" >/tmp/heliox-apt.log 2>&1; then
    as_root apt-get -o DPkg::Lock::Timeout=600 update -qq >/tmp/heliox-apt.log 2>&1 || { cat /tmp/heliox-apt.log >&2; return 1; }
    as_root apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" >/tmp/heliox-apt.log 2>&1 \
      || { cat /tmp/heliox-apt.log >&2; return 1; }
  fi
}

# build_tree DIR TYPE [cmake options...]: configures once, then builds quietly (only the target
# HELIOX_BUILD_TARGET when it is set).
build_tree() {
  local dir=$1 type=$2
  shift 2
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S "$HELIOX_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE="$type" "$@" >"$dir.configure.log" 2>&1 \
      || { cat "$dir.configure.log" >&2; return 1; }
  fi
  cmake --build "$dir" -j"$(nproc)" ${HELIOX_BUILD_TARGET:+--target "$HELIOX_BUILD_TARGET"} >"$dir.build.log" 2>&1 || { grep -E 'error|Error' -A3 "$dir.build.log" | head -60 >&2; return 1; }
}
