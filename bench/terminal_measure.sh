#!/bin/bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Figures of heliox4 in a terminal (not a test; run by hand):
#   - idle CPU of the whole process while the form waits for a value (no GL at all), and its
#     threads' wake-ups per second (context switches of every thread over the same period);
#   - bytes written to the terminal for one typed key (its echo), and for a whole new screen;
#   - key-to-screen latency under tmux (to the first byte of the echo), against the window's
#     key-to-screen latency measured in the same run (tests/e2e/e2e_measure --key-latency);
#   - a 5,000-byte bracketed paste into the place field: the time until the field shows what the
#     paste leaves there, which it does only when no key was lost.
# The program runs in an 80 x 25 pane of a private tmux server, under script(1), which logs
# every byte the program writes to its terminal.
# usage: bench/terminal_measure.sh [path/to/heliox4] [idle seconds]
set -euo pipefail
program=${1:-build/app/heliox4}
idle=${2:-10}
[ -x "$program" ] || { echo "no executable at $program (build heliox4 first)" >&2; exit 1; }
command -v tmux >/dev/null || { echo "tmux is not installed" >&2; exit 1; }
command -v script >/dev/null || { echo "script (bsdutils) is not installed" >&2; exit 1; }

work=$(mktemp -d /tmp/heliox-term-measure-XXXXXX)
sock=heliox-measure-$$
tm() { tmux -L "$sock" -f /dev/null "$@"; }
# script(1) keeps its own terminal open when tmux goes, so the program is ended by name too.
cleanup() {
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null
  tm kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

log=$work/output
program=$(realpath "$program")
tm new-session -d -x 80 -y 25 \
  "env TERM=tmux-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 CUPS_SERVER=$work/no-cups.sock script -q -f -c '$program --terminal' $log; exec tail -f /dev/null"

# Polls until the pane shows the text (20 s at most).
wait_for() {
  local deadline=$((SECONDS + 20))
  until tm capture-pane -p -t 0 | grep -qF -- "$1"; do
    [ $SECONDS -lt $deadline ] || { echo "timed out waiting for: $1" >&2; tm capture-pane -p -t 0 >&2; exit 1; }
    sleep 0.01
  done
}
# Polls until the log stops growing for 200 ms (the presenter has sent what it had).
settled_size() {
  local last=-1 same=0 size
  while [ $same -lt 20 ]; do
    size=$(stat -c %s "$log")
    if [ "$size" = "$last" ]; then same=$((same + 1)); else same=0; last=$size; fi
    sleep 0.01
  done
  echo "$last"
}
now_ms() { date +%s%3N; }

wait_for "Localidad y pais :  ?"
first=$(settled_size)
pid=$(pgrep -n -f "^$program --terminal" || true)
[ -n "$pid" ] || { echo "program pid not found" >&2; exit 1; }

# Idle CPU: user + system ticks of the whole process over the idle period.
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
# Wake-ups: voluntary and involuntary context switches of every thread of the process.
switches() { cat /proc/$pid/task/*/status | awk '/ctxt_switches/ {n += $2} END {print n}'; }
t0=$(ticks); w0=$(switches); start=$(now_ms)
sleep "$idle"
t1=$(ticks); w1=$(switches); end=$(now_ms)
wakeups=$(awk -v n="$((w1 - w0))" -v ms="$((end - start))" 'BEGIN { printf "%.1f", n / (ms / 1000) }')
idle_cpu=$(awk -v t="$((t1 - t0))" -v hz="$hz" -v ms="$((end - start))" 'BEGIN { printf "%.2f", 100 * t / hz / (ms / 1000) }')

# One typed key and its echo, then the latency of ten more keys, each waited for on screen.
before=$(settled_size)
tm send-keys -t 0 -l M
wait_for "? M"
after=$(settled_size)
key_bytes=$((after - before))
# Latency: from just before tmux is told to type a key to the first byte of its echo in the log
# (polled every millisecond or so), ten times; and what the send-keys command itself takes.
latencies=() sends=()
text="M"
for c in a d r i d x y z w; do
  text="$text$c"
  size=$(settled_size)
  s=$(now_ms)
  tm send-keys -t 0 -l "$c"
  sent=$(now_ms)
  while [ "$(stat -c %s "$log")" = "$size" ]; do
    [ $(( $(now_ms) - s )) -lt 20000 ] || { echo "no echo for $c" >&2; exit 1; }
  done
  latencies+=($(( $(now_ms) - s )))
  sends+=($(( sent - s )))
  wait_for "? $text"
done
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
median_latency=$(median "${latencies[@]}")
median_send=$(median "${sends[@]}")

# A whole new screen: the form with its eight values, then the result table.
for i in $(seq ${#text}); do tm send-keys -t 0 BSpace; done
wait_for "Localidad y pais :  ?  "
for v in Madrid 40 21 6 0 30 0.2 0.5; do tm send-keys -t 0 -l "$v"; tm send-keys -t 0 Enter; done
wait_for "correctos (S/N)"
before=$(settled_size)
tm send-keys -t 0 -l s
wait_for "Desea imprimir"
after=$(settled_size)
screen_bytes=$((after - before))

# A 5,000-byte paste at a new form: 1,248 times "ab" and two Backspaces, then "Cadiz123". The
# field shows exactly "Cadiz123" only when every one of the 5,000 keys reached it, in order.
tm send-keys -t 0 -l n
wait_for "otros c"
tm send-keys -t 0 -l s
wait_for "Localidad y pais :  ?  "
paste=$(printf 'ab\b\b%.0s' $(seq 1248); printf 'Cadiz123')
[ ${#paste} -eq 5000 ] || { echo "the paste is ${#paste} bytes" >&2; exit 1; }
tm set-buffer -- "$paste"
p0=$(now_ms)
tm paste-buffer -p -t 0
deadline=$((SECONDS + 300))
until tm capture-pane -p -t 0 | grep -qF -- "? Cadiz123 "; do
  [ $SECONDS -lt $deadline ] || { echo "the paste never ended as Cadiz123 (a key was lost):" >&2; tm capture-pane -p -t 0 | sed -n 11p >&2; exit 1; }
  sleep 0.05
done
paste_ms=$(( $(now_ms) - p0 ))

printf 'first screen (form)          %6d bytes\n' "$first"
printf 'idle CPU at the form         %6s %% of a core over %s s   (goal 0.3 %%)\n' "$idle_cpu" "$idle"
printf 'wake-ups at the form         %6s a second (all threads)   (goal 30)\n' "$wakeups"
printf '5,000-byte paste             %6d ms until all in the field, no key lost\n' "$paste_ms"
printf 'one typed key (echo)         %6d bytes            (limit 64)\n' "$key_bytes"
printf 'new screen (result table)    %6d bytes            (limit 8192)\n' "$screen_bytes"
printf 'key to screen under tmux     %6d ms median of %d  (of which send-keys ~%d ms)\n' \
  "$median_latency" "${#latencies[@]}" "$median_send"
# The reference in the same run: the window's key to screen under Xvfb (XTEST key to the first
# change of the echo's cell), with e2e_measure from the same build.
measure=$(dirname "$program")/../tests/e2e/e2e_measure
if [ -x "$measure" ] && command -v Xvfb >/dev/null; then
  window=$(CUPS_SERVER=$work/no-cups.sock "$measure" --key-latency 9 "$program" | sed -n 's/.*median=\([0-9]*\).*/\1/p')
  printf 'key to screen in the window  %6s ms median of 9  (XTEST under Xvfb, same run)\n' "${window:-?}"
else
  echo "key to screen in the window: no e2e_measure beside $program or no Xvfb"
fi
