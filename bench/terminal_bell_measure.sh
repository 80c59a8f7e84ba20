#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The bells a paste too long rings in heliox4's terminal (not a test; run by hand): 70,000
# characters pasted into the place field, past the 65,536 keys that may wait, and the BEL bytes
# the program writes to its terminal within the next seconds. The program runs in an 80 x 25 pane
# of a private tmux server, under script(1), which logs every byte it writes. Give two
# executables to measure an earlier build beside this one.
# usage: bench/terminal_bell_measure.sh [heliox4 ...]
set -euo pipefail
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=(build/app/heliox4)
command -v tmux >/dev/null || { echo "tmux is not installed" >&2; exit 1; }
command -v script >/dev/null || { echo "script (bsdutils) is not installed" >&2; exit 1; }

work=$(mktemp -d /tmp/heliox-term-bell-XXXXXX)
runs=0
sock=heliox-bell-$$-0
tm() { tmux -L "$sock" -f /dev/null "$@"; }
cleanup() {
  for n in $(seq 0 "$runs"); do tmux -L "heliox-bell-$$-$n" kill-server 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

wait_for() {
  local deadline=$((SECONDS + 60))
  until tm capture-pane -p -t 0 | grep -qF -- "$1"; do
    [ $SECONDS -lt $deadline ] || { echo "timed out waiting for: $1" >&2; exit 1; }
    sleep 0.05
  done
}
# Polls until the log stops growing for two seconds.
settle() {
  local last=-1 same=0 size
  while [ $same -lt 40 ]; do
    size=$(stat -c %s "$1")
    if [ "$size" = "$last" ]; then same=$((same + 1)); else same=0; last=$size; fi
    sleep 0.05
  done
}

head -c 70000 /dev/zero | tr '\0' a > "$work/paste"
for program in "${programs[@]}"; do
  program=$(realpath "$program")
  runs=$((runs + 1))
  sock=heliox-bell-$$-$runs
  log=$work/output-$runs
  tm new-session -d -x 80 -y 25 \
    "env TERM=tmux-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 CUPS_SERVER=$work/no-cups.sock script -q -f -c '$program --terminal' $log; exec tail -f /dev/null"
  wait_for "Localidad y pais :  ?"
  settle "$log"
  before=$(tr -cd '\a' < "$log" | wc -c)
  tm load-buffer "$work/paste"
  tm paste-buffer -p -t 0
  settle "$log"
  bells=$(( $(tr -cd '\a' < "$log" | wc -c) - before ))
  printf '%s\n  %-32s %6d BEL bytes (goal 1)\n' "$program" "70,000-character paste" "$bells"
  # Only this pane's program: the newest heliox4 of the pane's session, not every one of the path.
  session=$(tm display-message -p -t 0 '#{pane_pid}')
  pid=$(pgrep -n -s "$session" -f "^$program --terminal" || true)
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  tm kill-server 2>/dev/null || true
done
