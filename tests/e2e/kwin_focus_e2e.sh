#!/usr/bin/env bash
# Profiles per program on a real KWin: kwin_wayland nested in Xvfb, with its own Xwayland, a
# native Wayland client (weston-terminal, by its app id) and an X client under Xwayland (xeyes,
# by its class). `vel-tamsel-ctl run` on a KDE desktop loads the focus script installed beside
# it into KWin through KWin's scripting interface, and each window KWin activates sends that
# program's profile (the current profile for a program without a rule). The run has no X
# display, so every switch in the trace came from the script's reports on the session bus.
set -euo pipefail

bin="$1"
data_build="$2"
# KWin and the script talk over a session bus of the test's own.
if [ -z "${VEL_PRIVATE_BUS:-}" ]; then
  VEL_PRIVATE_BUS=1 exec dbus-run-session -- "$0" "$@"
fi
here="$(dirname "$0")"
. "$here/lib/xvfb_session.sh"

e2e_prepare
# KWin keeps settings and caches: in the scratch folder, not in the user's home.
export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/share"
mkdir "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME"
e2e_copy_data "$data_build" "$work/data"
e2e_on_failure() {
  echo "--- KWin's output"; tail -n 30 "$work/kwin.txt" 2>/dev/null
  echo "--- run's output"; cat "$work/run-out.txt" 2>/dev/null
  echo "--- the window's output"; cat "$work/window-out.txt" 2>/dev/null
  echo "--- focus lines of the traces"; grep ' focus ' "$work"/*trace*.txt 2>/dev/null
}

# The installed layout the run finds the script in: <prefix>/bin beside
# <prefix>/share/kwin/scripts.
mkdir -p "$work/prefix/bin" "$work/prefix/share/kwin/scripts"
cp "$bin/vel-tamsel-ctl" "$bin/vel-tamsel" "$work/prefix/bin/"
cp -r "$here/../../dist/kwin/vel-tamsel-focus" "$work/prefix/share/kwin/scripts/"
ctl=("$work/prefix/bin/vel-tamsel-ctl" --data-dir "$work/data")

e2e_start_x 1024x768
step "KWin"
# The installed binary carries a file capability a test machine may not grant; a copy without
# it runs (KWin finds its plugins by its own name, so the copy keeps it).
mkdir "$work/bin"
cp "$(command -v kwin_wayland)" "$work/bin/kwin_wayland"
# KWin starts the programs it is given once Xwayland is up, with DISPLAY and WAYLAND_DISPLAY
# set: this one tells the test where they point.
cat >"$work/bin/tell-displays" <<EOF
#!/bin/sh
echo "\$DISPLAY \$WAYLAND_DISPLAY" >"$work/displays.tmp" && mv "$work/displays.tmp" "$work/displays"
EOF
chmod +x "$work/bin/tell-displays"
socket="wayland-vel${display#:}"
"$work/bin/kwin_wayland" --x11-display "$display" --socket "$socket" --xwayland \
  "$work/bin/tell-displays" >"$work/kwin.txt" 2>&1 &
kwin=$!
wait_for "[ -s '$work/displays' ] || ! kill -0 $kwin" "KWin did not start Xwayland"
kill -0 "$kwin" || fail "KWin ended"
read -r xwayland wayland <"$work/displays"
[ "$wayland" = "$socket" ] || fail "KWin's Wayland display is $wayland, not $socket"

kwin_scripting() { # method, arguments...
  gdbus call --session --dest org.kde.KWin --object-path /Scripting \
    --method "org.kde.kwin.Scripting.$1" "${@:2}"
}
# Runs a piece of script inside KWin and takes it out again; what it prints goes to KWin's
# output, marked so the test can find it.
kwin_eval() { # name, script
  printf '%s\n' "$2" >"$work/$1.js"
  kwin_scripting loadScript "$work/$1.js" "vel-test-$1" >/dev/null
  kwin_scripting start >/dev/null
  kwin_scripting unloadScript "vel-test-$1" >/dev/null
}
# The windows KWin manages, one "class|app id|caption" line each, in KWin's output after a mark.
list_windows() {
  kwin_eval list "var all = workspace.clientList();
for (var i = 0; i < all.length; i++) {
    print('vel-window ' + all[i].resourceClass + '|' + all[i].desktopFileName + '|' + all[i].caption);
}"
}
has_window() { # resource class, caption
  list_windows
  grep -q "vel-window $1|.*|${2:-}" "$work/kwin.txt"
}

step "clients"
WAYLAND_DISPLAY="$wayland" weston-terminal >"$work/terminal.txt" 2>&1 &
# Two windows of one program: going from one to the other is no change of program.
for title in eyes-one eyes-two; do
  DISPLAY="$xwayland" xeyes -title "$title" -xrm 'xeyes.input: true' >/dev/null 2>&1 &
done
# KWin gives an X window's class in small letters; a Wayland window's class is its app id.
terminal=org.freedesktop.weston.wayland-terminal
wait_for "has_window $terminal" "KWin shows no window of weston-terminal"
wait_for "has_window xeyes eyes-one" "KWin shows no first window of xeyes"
wait_for "has_window xeyes eyes-two" "KWin shows no second window of xeyes"

# Makes the first window of the class (and caption, if given) the active one, as a click on
# it would, and waits until KWin has made it so (an X window takes the focus a moment later).
# A loaded machine may see KWin pass over a request: it is made again, at most five times.
activate() { # resource class, caption
  for _ in 1 2 3 4 5; do
    kwin_eval activate "var all = workspace.clientList();
for (var i = 0; i < all.length; i++) {
    if (all[i].resourceClass == '$1' && ('${2:-}' == '' || all[i].caption == '${2:-}')) {
        workspace.activeClient = all[i];
        break;
    }
}"
    for _ in $(seq 1 30); do
      if active_is "$1" "${2:-}"; then return 0; fi
      sleep 0.1
    done
  done
  fail "KWin did not activate $1 ${2:-}"
}
active_is() { # resource class, caption
  local mark="vel-active-$RANDOM$RANDOM"
  kwin_eval active "var now = workspace.activeClient;
print('$mark ' + (now ? now.resourceClass + '|' + now.caption : ''));"
  grep "$mark " "$work/kwin.txt" | grep -q " $1|$2"
}

step "rules"
"${ctl[@]}" profile 4 --no-apply
"${ctl[@]}" app-profile add XEyes 2
"${ctl[@]}" app-profile add "$terminal" 3
# The run starts with the terminal active: the script's first report is the window active
# when it is loaded.
activate "$terminal" ""

step "run"
# No X display: the X server's own tracker is out of play, only the script reports.
env -u DISPLAY -u WAYLAND_DISPLAY XDG_CURRENT_DESKTOP=KDE \
  "${ctl[@]}" --simulate --trace "$work/trace.txt" run >"$work/run-out.txt" 2>&1 &
run=$!
trace="$work/trace.txt"
focus_lines() { grep -c ' focus ' "$trace" 2>/dev/null || true; }
last_focus() { grep ' focus ' "$trace" | tail -n1 | cut -d' ' -f2-; }
wait_for "[ \"\$(kwin_scripting isScriptLoaded vel-tamsel-focus)\" = '(true,)' ]" \
  "the run did not load the focus script into KWin"
wait_for "[ \$(focus_lines) -ge 1 ]" "nothing sent for the window active at the start"
[ "$(last_focus)" = "focus $terminal profile 3" ] || fail "at the start: $(last_focus)"

expect_switch() { # resource class, expected trace line
  local before
  before=$(focus_lines)
  activate "$1" ""
  wait_for "[ \$(focus_lines) -gt $before ]" "nothing sent after KWin activated $1"
  [ "$(last_focus)" = "$2" ] || fail "after KWin activated $1: $(last_focus), not $2"
}

step "each program in turn"
expect_switch xeyes "focus xeyes profile 2"
expect_switch "$terminal" "focus $terminal profile 3"
expect_switch xeyes "focus xeyes profile 2"

step "another window of the program in focus sends nothing"
activate xeyes eyes-two
activate xeyes eyes-one
activate xeyes eyes-two
# Each switch is sent after 150 ms of quiet: well past that, still nothing.
sleep 0.5
[ "$(focus_lines)" -eq 4 ] || fail "a window of the same program sent $(last_focus)"

step "a program whose rule is gone gets the current profile"
expect_switch "$terminal" "focus $terminal profile 3"
"${ctl[@]}" app-profile remove xeyes
expect_switch xeyes "focus xeyes profile 4"
expected="focus $terminal profile 3
focus xeyes profile 2
focus $terminal profile 3
focus xeyes profile 2
focus $terminal profile 3
focus xeyes profile 4"
[ "$(grep ' focus ' "$trace" | cut -d' ' -f2-)" = "$expected" ] ||
  fail "the switches sent were: $(grep ' focus ' "$trace" | cut -d' ' -f2-)"

step "a second run finds the script loaded and follows its reports"
kill -TERM "$run"
wait "$run" || fail "run ended with $?"
[ -z "$(grep -v '^$' "$work/run-out.txt")" ] || fail "run printed: $(cat "$work/run-out.txt")"
env -u DISPLAY -u WAYLAND_DISPLAY XDG_CURRENT_DESKTOP=KDE \
  "${ctl[@]}" --simulate --trace "$work/trace2.txt" run >"$work/run-out.txt" 2>&1 &
run=$!
trace="$work/trace2.txt"
wait_for "grep -q '^+[0-9.]* > 07 12 ' '$trace' 2>/dev/null" "no start-up apply of the second run"
expect_switch "$terminal" "focus $terminal profile 3"
kill -TERM "$run"
wait "$run" || fail "the second run ended with $?"
[ -z "$(grep -v '^$' "$work/run-out.txt")" ] || fail "the second run printed: $(cat "$work/run-out.txt")"

step "the window loads the script too, and its own windows are no change"
kwin_scripting unloadScript vel-tamsel-focus >/dev/null
"${ctl[@]}" app-profile add xeyes 2
activate xeyes ""
env -u DISPLAY WAYLAND_DISPLAY="$wayland" QT_QPA_PLATFORM=wayland XDG_CURRENT_DESKTOP=KDE \
  "$work/prefix/bin/vel-tamsel" --simulate --data-dir "$work/data" --trace "$work/window-trace.txt" \
  >"$work/window-out.txt" 2>&1 &
app=$!
trace="$work/window-trace.txt"
wait_for "has_window vel-tamsel" "KWin shows no window of vel-tamsel"
wait_for "[ \"\$(kwin_scripting isScriptLoaded vel-tamsel-focus)\" = '(true,)' ]" \
  "the window did not load the focus script into KWin"
# The script's first report names xeyes, or the window itself if KWin has activated it by
# then: switched at once or not at all, and settled after the 150 ms of quiet.
sleep 0.5
at_start=$(grep ' focus ' "$trace" | cut -d' ' -f2- || true)
[ -z "$at_start" ] || [ "$at_start" = "focus xeyes profile 2" ] ||
  fail "the window sent at its start: $at_start"
expect_switch "$terminal" "focus $terminal profile 3"
activate vel-tamsel ""
activate "$terminal" ""
activate vel-tamsel ""
sleep 0.5
expect_switch xeyes "focus xeyes profile 2"
expected="focus $terminal profile 3
focus xeyes profile 2"
[ "$(grep ' focus ' "$trace" | cut -d' ' -f2- | tail -n +$((${at_start:+1} + 1)))" = "$expected" ] ||
  fail "the window sent: $(grep ' focus ' "$trace" | cut -d' ' -f2-)"
kill -TERM "$app"
wait "$app" || fail "the window ended with $?"
echo "PASS"
