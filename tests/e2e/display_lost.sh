#!/usr/bin/env bash
# The display connection of the real vel-tamsel ends under it (its X server goes away): the
# program still ends through the exit sequence, the last things in the trace being the close
# report 07 20 and the pointer speed put back.
set -euo pipefail

bin="$1"
data_build="$2"
. "$(dirname "$0")/lib/xvfb_session.sh"

e2e_prepare
e2e_copy_data "$data_build" "$work/data"

ends_with_exit_sequence() { # trace what
  tail -n 2 "$1" | head -n 1 | grep -q '^+[0-9.]* > 07 20 00 00' ||
    fail "$2: the trace does not end with the close report: $(tail -n 2 "$1")"
  tail -n 1 "$1" | grep -q '^+[0-9.]* system pointer-speed 10$' ||
    fail "$2: the trace does not end with pointer speed 10: $(tail -n 1 "$1")"
}

run_until_display_goes() { # what server-pid
  trace="$work/trace-$1.txt"
  "$bin/vel-tamsel" --simulate --data-dir "$work/data" --trace "$trace" >"$work/out-$1.txt" 2>&1 &
  app=$!
  # The display goes once the start is done and the window shows.
  wait_for "grep -q '^+[0-9.]* system wheel-lines ' '$trace' 2>/dev/null" \
    "the program did not start ($1)"
  wait_for '[ -n "$(xdotool search --onlyvisible --classname "^vel-tamsel\$" 2>/dev/null)" ]' \
    "the window did not show ($1)"
  kill "$2"
  wait "$app" || true
  ends_with_exit_sequence "$trace" "$1"
}

step "the X server goes"
e2e_start_x 1200x800
run_until_display_goes x11 "$(pgrep -f "^Xvfb $DISPLAY " | head -1)"

echo "PASS"
