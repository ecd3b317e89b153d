#!/usr/bin/env bash
# SIGTERM, SIGINT, SIGHUP and SIGQUIT end the real vel-tamsel (simulated mouse, offscreen) as
# "Exit Driver" does: the last things in the trace are the close report 07 20 and the pointer
# speed put back to 10, and the program ends with status 0. "early" sends the signal the moment
# the first report of the start's apply is seen, while the start is still going on.
set -euo pipefail

bin="$1"
data_build="$2"
. "$(dirname "$0")/lib/xvfb_session.sh"

e2e_prepare
export QT_QPA_PLATFORM=offscreen
e2e_copy_data "$data_build" "$work/data"

for case in TERM INT HUP QUIT TERM:early; do
  signal=${case%%:*}
  step "SIG$case"
  trace="$work/trace-${case/:/-}.txt"
  "$bin/vel-tamsel" --simulate --data-dir "$work/data" --trace "$trace" >"$work/out.txt" 2>&1 &
  app=$!
  # The profile applied at start-up: the program is in its event loop.
  wait_for "grep -q '^+[0-9.]* > 07 10 01 ' '$trace' 2>/dev/null" \
    "the program did not start (SIG$signal)"
  [ "$case" != "$signal" ] || sleep 0.3
  kill -s "$signal" "$app"
  status=0
  wait "$app" || status=$?
  [ "$status" -eq 0 ] || fail "SIG$signal: the program ended with status $status"
  tail -n 2 "$trace" | head -n 1 | grep -q '^+[0-9.]* > 07 20 00 00' ||
    fail "SIG$signal: the trace does not end with the close report: $(tail -n 2 "$trace")"
  tail -n 1 "$trace" | grep -q '^+[0-9.]* system pointer-speed 10$' ||
    fail "SIG$signal: the trace does not end with pointer speed 10: $(tail -n 1 "$trace")"
done
echo "PASS"
