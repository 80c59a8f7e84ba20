#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The table tool runs without a display or a printer system: none of the window, X11, OpenGL,
# GLUT, GLEW or CUPS libraries may be among the shared libraries it loads.
set -u
tool=$1
libraries=$(ldd "$tool") || { echo "ldd failed on $tool"; exit 1; }
echo "$libraries"
if grep -Ei 'lib(X11|Xtst|Xext|xcb|GL|GLU|GLX|EGL|OpenGL|glut|GLEW|cups)[.-]' <<<"$libraries"; then
  echo "the table tool loads a window, X11, OpenGL or CUPS library"
  exit 1
fi
