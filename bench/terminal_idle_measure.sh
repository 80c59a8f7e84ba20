#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# What heliox4 in a terminal costs while it waits for the user, at every place it waits, and how
# fast a paste goes in (not a test; run by hand):
#   - CPU of the whole process (% of one core) and wake-ups a second over all its threads
#     (voluntary and involuntary context switches) over the same period, at the form (a value
#     asked), at the confirmation question, at the print question (the result screen), at the
#     question for another calculation and at "Press any key to continue";
#   - a paste of 5,000 characters into the place field and the seven values after it: the time
#     until the confirmation question shows with every field as the paste leaves it (no key lost).
# The program runs in an 80 x 25 pane of a private tmux server. Give two executables to measure
# an earlier build beside this one in the same run.
# usage: bench/terminal_idle_measure.sh [seconds per place] [heliox4 ...]
set -euo pipefail
seconds=${1:-60}
shift || true
programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=(build/app/heliox4)
command -v tmux >/dev/null || { echo "tmux is not installed" >&2; exit 1; }
for p in "${programs[@]}"; do [ -x "$p" ] || { echo "no executable at $p" >&2; exit 1; }; done

work=$(mktemp -d /tmp/heliox-term-idle-XXXXXX)
# A tmux server of its own for every start, so that a new one never meets the last one going.
runs=0
sock=heliox-idle-$$-0
tm() { tmux -L "$sock" -f /dev/null "$@"; }
cleanup() {
  for n in $(seq 0 "$runs"); do tmux -L "heliox-idle-$$-$n" kill-server 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# Polls until the pane shows the text (60 s at most).
wait_for() {
  local deadline=$((SECONDS + ${2:-60}))
  until tm capture-pane -p -t 0 | grep -qF -- "$1"; do
    [ $SECONDS -lt $deadline ] || { echo "timed out waiting for: $1" >&2; tm capture-pane -p -t 0 >&2; exit 1; }
    sleep 0.05
  done
}
now_ms() { date +%s%3N; }
hz=$(getconf CLK_TCK)
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
switches() { cat /proc/$pid/task/*/status | awk '/ctxt_switches/ {n += $2} END {print n}'; }

# CPU and wake-ups of the program over $seconds, printed as one row.
measure() {
  sleep 1  # the screen has settled and the service thread may rest
  local t0 w0 s t1 w1 e
  t0=$(ticks); w0=$(switches); s=$(now_ms)
  sleep "$seconds"
  t1=$(ticks); w1=$(switches); e=$(now_ms)
  awk -v n="$((w1 - w0))" -v t="$((t1 - t0))" -v hz="$hz" -v ms="$((e - s))" -v what="$1" \
    'BEGIN { printf "  %-32s %6.3f %% of a core  %7.1f wake-ups/s\n", what, 100 * t / hz / (ms / 1000), n / (ms / 1000) }'
}

start() {
  tm kill-server 2>/dev/null || true
  runs=$((runs + 1))
  sock=heliox-idle-$$-$runs
  tm new-session -d -x 80 -y 25 \
    "env TERM=tmux-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 CUPS_SERVER=$work/no-cups.sock $1 --terminal; exec tail -f /dev/null"
  wait_for "Localidad y pais :  ?"
  pid=$(pgrep -n -f "^$1 --terminal")
}

for program in "${programs[@]}"; do
  program=$(realpath "$program")
  echo "$program (${seconds} s at each place)"
  start "$program"
  measure "at the form"
  for v in Madrid 40 21 6 0 30 0.2 0.5; do tm send-keys -t 0 -l "$v"; tm send-keys -t 0 Enter; done
  wait_for "correctos (S/N)"
  measure "at the confirmation question"
  tm send-keys -t 0 -l s
  wait_for "Desea imprimir"
  measure "at the print question (result)"
  tm send-keys -t 0 -l n
  wait_for "otros c"
  measure "at another calculation"
  tm send-keys -t 0 -l n
  wait_for "Press any key"
  measure "at Press any key to continue"

  # 4,970 characters of "ab" or "x" and as many Backspaces, then eight values with their Enters
  # (30 characters): the confirmation shows only when every key went in, in order.
  start "$program"
  paste=$(printf 'ab\b\b%.0s' $(seq 1242); printf 'x\bCadiz\r36.5\r21\r6\r0\r30\r0.2\r0.50\r')
  [ ${#paste} -eq 5000 ] || { echo "the paste is ${#paste} characters" >&2; exit 1; }
  tm set-buffer -- "$paste"
  p0=$(now_ms)
  tm paste-buffer -p -t 0
  wait_for "correctos (S/N)" 300
  paste_ms=$(( $(now_ms) - p0 ))
  tm capture-pane -p -t 0 | grep -qF "? Cadiz " || { echo "the place field is not Cadiz: a key was lost" >&2; exit 1; }
  printf '  %-32s %6d ms (goal 5000)\n' "5,000-character paste" "$paste_ms"
done
