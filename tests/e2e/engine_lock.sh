#!/usr/bin/env bash
# One macro engine per session: with the window (simulated mouse, offscreen) running,
# vel-tamsel-ctl run ends with status 1 naming the window and its PID; with run serving, the
# window does the same naming the service; a second window start still only shows the first.
# Where the lock cannot be taken, the window does not start either.
set -euo pipefail

bin="$1"
data_build="$2"
. "$(dirname "$0")/lib/xvfb_session.sh"

e2e_prepare
export QT_QPA_PLATFORM=offscreen
e2e_copy_data "$data_build" "$work/data"

# Waits until the trace shows the start-up apply.
wait_applied() {
  wait_for "grep -q '^+[0-9.]* > 07 12 ' '$1' 2>/dev/null" "no apply in $1"
}

step "window first"
"$bin/vel-tamsel" --simulate --data-dir "$work/data" --trace "$work/window.txt" \
  >"$work/window-out.txt" 2>&1 &
window=$!
wait_applied "$work/window.txt"
status=0
"$bin/vel-tamsel-ctl" --simulate --data-dir "$work/data" run >"$work/run-out.txt" 2>&1 ||
  status=$?
[ "$status" -eq 1 ] || fail "run beside the window ended with $status, not 1"
grep -q "the window (vel-tamsel, PID $window)" "$work/run-out.txt" ||
  fail "run did not name the window: $(cat "$work/run-out.txt")"

# A second window asks the first to show itself and ends with 0, as before the lock.
"$bin/vel-tamsel" --simulate --data-dir "$work/data" >"$work/second-out.txt" 2>&1 ||
  fail "the second window ended with $?: $(cat "$work/second-out.txt")"
kill -TERM "$window"
wait "$window" || fail "the window ended with $?"

step "service first"
"$bin/vel-tamsel-ctl" --simulate --data-dir "$work/data" --trace "$work/run.txt" run \
  >"$work/run-out.txt" 2>&1 &
service=$!
wait_applied "$work/run.txt"
status=0
"$bin/vel-tamsel" --simulate --data-dir "$work/data" >"$work/window-out.txt" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "the window beside run ended with $status, not 1"
grep -q "the service (vel-tamsel-ctl run, PID $service)" "$work/window-out.txt" ||
  fail "the window did not name the service: $(cat "$work/window-out.txt")"
kill -TERM "$service"
wait "$service" || fail "run ended with $?"

step "no lock, no window"
rm -f "$XDG_RUNTIME_DIR/vel-tamsel-engine.lock"
mkdir "$XDG_RUNTIME_DIR/vel-tamsel-engine.lock"
status=0
"$bin/vel-tamsel" --simulate --data-dir "$work/data" >"$work/window-out.txt" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "the window without the lock ended with $status, not 1"
grep -q "cannot take the engine lock.*vel-tamsel-engine.lock is not a file.*remove it" \
  "$work/window-out.txt" || fail "the window did not say why: $(cat "$work/window-out.txt")"
rmdir "$XDG_RUNTIME_DIR/vel-tamsel-engine.lock"
echo "PASS"
