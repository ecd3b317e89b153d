#!/usr/bin/env bash
# SIGTERM, SIGINT, SIGHUP and SIGQUIT end the real vel-tamsel (simulated mouse, offscreen) as
# "Exit Driver" does: the last things in the trace are the close report 07 20 and the pointer
# speed put back to 10, and the program ends with status 0. "early" sends the signal the moment
# the first report of the start's apply is seen, while the start is still going on.
set -euo pipefail

bin="$1"
data_build="$2"

work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR="$work/runtime"
export QT_QPA_PLATFORM=offscreen
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir "$work/data"
cp -r "$data_build/config.ini" "$data_build/skins" "$data_build/icons" "$work/data/"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

for case in TERM INT HUP QUIT TERM:early; do
  signal=${case%%:*}
  echo "== SIG$case"
  trace="$work/trace-${case/:/-}.txt"
  "$bin/vel-tamsel" --simulate --data-dir "$work/data" --trace "$trace" >"$work/out.txt" 2>&1 &
  app=$!
  started=""
  for _ in $(seq 1 100); do
    # The profile applied at start-up: the program is in its event loop.
    if grep -q '^+[0-9.]* > 07 10 01 ' "$trace" 2>/dev/null; then started=1; break; fi
    sleep 0.1
  done
  [ -n "$started" ] || fail "the program did not start (SIG$signal)"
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
