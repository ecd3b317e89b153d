#!/usr/bin/env bash
# Profiles per program on a real X server with an EWMH window manager (openbox): with rules for
# two of three X clients, activating each one makes `vel-tamsel-ctl run` send that program's
# profile (the current profile for the one without a rule), once, as an apply sends it, and
# config.ini is not written; a report on the session bus (as the KWin script and the GNOME
# Shell extension send) switches as well. The idle engine with its trackers uses no CPU. The
# window follows the focus the same way, and the focus on its own window changes nothing.
set -euo pipefail

bin="$1"
data_build="$2"
. "$(dirname "$0")/lib/xvfb_session.sh"

e2e_prepare
e2e_copy_data "$data_build" "$work/data"
ctl=("$bin/vel-tamsel-ctl" --data-dir "$work/data")
e2e_on_failure() {
  echo "--- run's output"; cat "$work/run-out.txt" 2>/dev/null
  echo "--- the window's output"; cat "$work/window-out.txt" 2>/dev/null
  echo "--- focus lines of the trace"; grep ' focus ' "$trace" 2>/dev/null
}

e2e_start_x 640x480
# A session bus of the test's own, where a desktop's tracker would report.
dbus-daemon --session --nofork --print-address=3 3>"$work/bus-address" &
wait_for "[ -s '$work/bus-address' ]" "no session bus"
DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus-address")
export DBUS_SESSION_BUS_ADDRESS
bus_report() { # program, as the KWin script or the GNOME Shell extension reports it
  gdbus call --session --dest org.vel_tamsel.Driver --object-path /org/vel_tamsel/Driver \
    --method org.vel_tamsel.FocusReports.ProgramFocused "$1" >/dev/null
}
step "window manager and clients"
openbox --sm-disable >"$work/openbox.txt" 2>&1 &
wait_for "xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_ACTIVE_WINDOW" \
  "openbox did not announce _NET_ACTIVE_WINDOW"
# These clients refuse the focus unless told to take it (xclock only through the resource
# of its top-level widget).
for client in xclock xeyes xlogo; do
  "$client" -xrm "$client.input: true" >/dev/null 2>&1 &
done
declare -A window
for class in XClock XEyes XLogo; do
  wait_for "xdotool search --class '^$class\$' >/dev/null" "no $class window"
  window[$class]=$(xdotool search --class "^$class\$" | head -n1)
done

step "rules"
"${ctl[@]}" profile 4 --no-apply
"${ctl[@]}" app-profile add xclock 2
"${ctl[@]}" app-profile add XEYES 3
"${ctl[@]}" app-profile add firefox 5
# The window in focus when run starts is followed too: start on a program without a rule.
xdotool windowactivate --sync "${window[XLogo]}"

step "run"
"${ctl[@]}" --simulate --trace "$work/trace.txt" run >"$work/run-out.txt" 2>&1 &
run=$!
# The start-up apply records profile 4 before its first report; from then on config.ini stays
# as it is.
wait_for "grep -q '^+[0-9.]* > 07 12 ' '$work/trace.txt' 2>/dev/null" "no start-up apply"
applies() { grep -c '^+[0-9.]* > 07 12 ' "$work/trace.txt" || true; }
cp "$work/data/config.ini" "$work/config-after-start.ini"

trace="$work/trace.txt"
focus_lines() { grep -c ' focus ' "$trace" || true; }
active_window() { xprop -root _NET_ACTIVE_WINDOW | sed 's/.* //'; }
activate() { # class, expected trace line (empty: nothing is sent)
  local before want
  before=$(focus_lines)
  want=$(printf '0x%x' "${window[$1]}")
  # A loaded machine may lose an activation: it is asked again (at most three times).
  for _ in 1 2 3; do
    xdotool windowactivate "${window[$1]}" 2>/dev/null || true
    for _ in $(seq 1 30); do
      [ "$(active_window)" = "$want" ] && break 2
      sleep 0.1
    done
  done
  [ "$(active_window)" = "$want" ] || fail "openbox did not activate $1"
  if [ -n "$2" ]; then
    wait_for "[ \$(focus_lines) -gt $before ]" "nothing sent for $1"
    [ "$(grep ' focus ' "$trace" | tail -n1 | cut -d' ' -f2-)" = "$2" ] ||
      fail "after activating $1: $(grep ' focus ' "$trace" | tail -n1), not $2"
  fi
}

step "each program in turn"
activate XClock "focus XClock profile 2"
activate XEyes "focus XEyes profile 3"
activate XLogo "focus XLogo profile 4"
activate XClock "focus XClock profile 2"

step "the program in focus again, then a rule added while run runs"
"${ctl[@]}" app-profile add xlogo 2
activate XClock ""
activate XLogo ""
activate XEyes "focus XEyes profile 3"
activate XLogo "focus XLogo profile 2"
# Nothing is sent for the activations without a change (each switch is sent after 150 ms of
# quiet; the next one below would be sent long after that wait).
activate XClock ""
sleep 0.5

step "a report on the session bus"
before=$(focus_lines)
bus_report Firefox
wait_for "[ \$(focus_lines) -gt $before ]" "nothing sent for the report on the session bus"

step "each switch is one apply, nothing is sent twice, config.ini is not written"
expected="focus XClock profile 2
focus XEyes profile 3
focus XLogo profile 4
focus XClock profile 2
focus XEyes profile 3
focus XLogo profile 2
focus Firefox profile 5"
[ "$(grep ' focus ' "$work/trace.txt" | cut -d' ' -f2-)" = "$expected" ] ||
  fail "the switches sent were: $(grep ' focus ' "$work/trace.txt" | cut -d' ' -f2-)"
[ "$(applies)" -eq 8 ] || fail "$(applies) applies, not the start-up one and seven switches"
# A switch sends what an apply of its profile sends: compared with `apply` of that profile in a
# copy of the data folder.
sent_after() { # trace line: what follows it up to the end of its apply, without the times
  awk -v line="$1" '!f && index($0, line) {f=1; next} f {sub(/^[^ ]* /, ""); print} f && / 07 12 /{exit}' \
    "$work/trace.txt"
}
for profile in 2 3; do
  rm -rf "$work/copy"
  cp -r "$work/data" "$work/copy"
  "$bin/vel-tamsel-ctl" --data-dir "$work/copy" profile "$profile" --no-apply
  "$bin/vel-tamsel-ctl" --data-dir "$work/copy" --simulate --trace "$work/apply.txt" apply
  [ "$(sent_after "profile $profile")" = "$(sed 's/^[^ ]* //' "$work/apply.txt")" ] ||
    fail "the switch to profile $profile did not send what its apply sends"
done
cmp -s "$work/data/config.ini" "$work/config-after-start.ini" || fail "config.ini was written"
grep -q '^CurConfig=4' "$work/data/config.ini" || fail "CurConfig changed"

step "idle"
ticks() { awk '{print $14 + $15}' "/proc/$run/stat"; }
idle_before=$(ticks)
sleep 1
[ $(($(ticks) - idle_before)) -le 10 ] || fail "the idle engine used $(($(ticks) - idle_before)) ticks in 1 s"

kill -TERM "$run"
wait "$run" || fail "run ended with $?"
[ -z "$(grep -v '^$' "$work/run-out.txt")" ] || fail "run printed: $(cat "$work/run-out.txt")"

step "the window follows the focus too, and its own window is no change"
# In focus at the start: a program of the current profile, so the start sends nothing more.
"${ctl[@]}" app-profile remove xlogo
activate XLogo ""
unset QT_QPA_PLATFORM
trace="$work/window-trace.txt"
"$bin/vel-tamsel" --simulate --data-dir "$work/data" --trace "$trace" >"$work/window-out.txt" 2>&1 &
app=$!
wait_for "grep -q '^+[0-9.]* > 07 12 ' '$trace' 2>/dev/null" "no start-up apply of the window"
cp "$work/data/config.ini" "$work/config-after-start.ini"
wait_for "xdotool search --onlyvisible --pid $app >/dev/null" "no window of vel-tamsel"
window[Own]=$(xdotool search --onlyvisible --pid "$app" | head -n1)
activate Own ""
activate XEyes "focus XEyes profile 3"
activate Own ""
activate XEyes ""
activate XClock "focus XClock profile 2"
before=$(focus_lines)
bus_report firefox
wait_for "[ \$(focus_lines) -gt $before ]" "the window sent nothing for the report on the session bus"
sleep 0.5
expected="focus XEyes profile 3
focus XClock profile 2
focus firefox profile 5"
[ "$(grep ' focus ' "$trace" | cut -d' ' -f2-)" = "$expected" ] ||
  fail "the window sent: $(grep ' focus ' "$trace" | cut -d' ' -f2-)"
cmp -s "$work/data/config.ini" "$work/config-after-start.ini" || fail "the window wrote config.ini"
kill -TERM "$app"
wait "$app" || fail "the window ended with $?"
echo "PASS"
