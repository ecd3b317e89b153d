#!/usr/bin/env bash
# The compositor of the real vel-tamsel, a native Wayland client, ends under it: the program
# still ends through the exit sequence, the last things in the trace being the close report
# 07 20 and the pointer speed put back, as on X11. Qt ends the process itself once it sees the
# connection broken, from whichever of its threads sees it first: the run is repeated, so a
# sequence cut short by the other thread shows.
set -euo pipefail

bin="$1"
data_build="$2"
compositor="${3:-weston}"
runs="${4:-3}"
. "$(dirname "$0")/lib/xvfb_session.sh"
. "$(dirname "$0")/lib/nested_compositor.sh"
e2e_private_bus_for "$compositor" "$@"

e2e_prepare
e2e_on_failure() { tail -n 5 "$work"/compositor-*.txt 2>/dev/null; }
e2e_copy_data "$data_build" "$work/data"
e2e_start_x 1200x800
e2e_compositor_prepare "$compositor"
unset XDG_CURRENT_DESKTOP XDG_SESSION_TYPE
export QT_QPA_PLATFORM=wayland

start_compositor() { # socket
  e2e_start_compositor "$compositor" "$1" 1200 800 "$work/compositor-$1.txt"
  server=$compositor_pid
  socket=$compositor_socket
}

ends_with_exit_sequence() { # trace what
  tail -n 2 "$1" | head -n 1 | grep -q '^+[0-9.]* > 07 20 00 00' ||
    fail "$2: the trace does not end with the close report: $(tail -n 2 "$1" | tr '\n' '|')"
  tail -n 1 "$1" | grep -q '^+[0-9.]* system pointer-speed 10$' ||
    fail "$2: the trace does not end with pointer speed 10: $(tail -n 1 "$1")"
}

for run in $(seq 1 "$runs"); do
  step "$compositor goes ($run of $runs)"
  start_compositor "wayland-lost-$run"
  trace="$work/trace-$run.txt"
  out="$work/out-$run.txt"
  # The client's side of the protocol on standard error shows when its windows are up.
  WAYLAND_DEBUG=client WAYLAND_DISPLAY="wayland-lost-$run" "$bin/vel-tamsel" --simulate \
    --data-dir "$work/data" --trace "$trace" >"$out" 2>&1 &
  app=$!
  # The compositor goes once the start is done and the window has drawn its first frame: the
  # simulated mouse's panel follows that frame, and is configured.
  wait_for "grep -q '^+[0-9.]* system wheel-lines ' '$trace' 2>/dev/null" \
    "the program did not start (run $run)"
  wait_for "sed -n '/set_title(\"Simulated mouse\")/,\$p' '$out' | grep -q 'ack_configure'" \
    "the window and its panel did not show (run $run)"
  kill "$server"
  status=0
  wait "$app" || status=$?
  wait "$server" 2>/dev/null || true
  grep -q 'The Wayland connection broke' "$out" ||
    fail "run $run: the program did not see the connection break: $(grep -v '^\[' "$out")"
  [ "$status" -ne 0 ] || fail "run $run: the program ended with 0 after losing its display"
  ends_with_exit_sequence "$trace" "run $run"
done

echo "PASS"
