#!/usr/bin/env bash
# Recording and key capture under a real X server: the keyboard grab keeps every key from the
# other clients while it runs, gives them back at once after, and what is recorded reaches the
# group file. Starts its own Xvfb; xdotool types without --window (which would pass the grab).
set -euo pipefail

bin="$1"
data_build="$2"
. "$(dirname "$0")/lib/xvfb_session.sh"

e2e_prepare
e2e_copy_data "$data_build" "$work/data"
title="$(sed -n 's/^PRODUCTNAME_EN=//p' "$work/data/config.ini" | tr -d '\r')"

e2e_start_x 1400x900

step "another client and the program"
xev -name keyprobe -geometry 200x200+1100+600 >"$work/xev.txt" 2>&1 &
wait_for 'xdotool search --onlyvisible --name "^keyprobe\$" >/dev/null 2>&1' "xev did not start"
probe=$(xdotool search --onlyvisible --name '^keyprobe$' | head -1)
"$bin/vel-tamsel" --simulate --data-dir "$work/data" >"$work/out.txt" 2>&1 &
app=$!
visible_titled() { xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null || true; }
wait_for '[ -n "$(visible_titled)" ]' "the main window did not appear"
win=$(visible_titled | head -1)
sleep 0.5

probe_keys() { grep -c '^KeyPress event' "$work/xev.txt" || true; }
type_into_probe() { # keys...
  xdotool windowfocus --sync "$probe"
  xdotool key --delay 50 "$@"
  sleep 0.3
}
type_into_probe x
[ "$(probe_keys)" -ge 1 ] || fail "the other client gets no keys even without a grab"

step "the macro page: Office / Copy line"
click() { xdotool mousemove --window "$win" "$1" "$2" click "${3:-1}"; sleep 0.4; }
click 701 93          # the macro tab
click 400 174         # Office: expands
click 400 194         # its first macro

step "the insertion menu: however it closes, the next click on its control opens it"
insert_menus() { # the menu's window is 173 x 80
  for w in $(xdotool search --onlyvisible --classname '^vel-tamsel$' 2>/dev/null); do
    xdotool getwindowgeometry "$w" | grep -q 'Geometry: 173x80' && echo "$w"
  done
  true
}
open_insert_menu() { # what closed it before
  click 492 576
  wait_for '[ -n "$(insert_menus)" ]' "the insertion menu did not open after $1"
}
open_insert_menu "nothing"
click 492 576         # on the control again: closes it, and does not open it again
sleep 0.3
[ -z "$(insert_menus)" ] || fail "a click on the insertion control kept or reopened its menu"
open_insert_menu "a click on its control"
xdotool key Escape
wait_for '[ -z "$(insert_menus)" ]' "Escape did not close the insertion menu"
open_insert_menu "Escape"
xdotool mousemove 1300 50 click 1
wait_for '[ -z "$(insert_menus)" ]' "a click outside did not close the insertion menu"
open_insert_menu "a click outside the window"
xdotool key Escape
wait_for '[ -z "$(insert_menus)" ]' "Escape did not close the insertion menu"

step "record A then B and a held C into Office / Copy line"
click 332 576         # Record
before=$(probe_keys)
type_into_probe a b
xdotool keydown c
sleep 1
xdotool keyup c
sleep 0.3
[ "$(probe_keys)" -eq "$before" ] || fail "another client got keys while recording"
# The Menu key over the window's background is recorded like any key: it opens no menu that
# would take the next click, so the first click on Stop stops.
app_windows() { xdotool search --onlyvisible --classname '^vel-tamsel$' 2>/dev/null | wc -l; }
windows_before=$(app_windows)
xdotool mousemove --window "$win" 500 664
xdotool key Menu
sleep 0.5
[ "$(app_windows)" -eq "$windows_before" ] || fail "the Menu key opened a window while recording"
# A click on a tab tells of the record mode; Enter closes the message and is not recorded.
messages() { xdotool search --onlyvisible --name '^VEL_Tamsel$' 2>/dev/null || true; }
click 521 93          # the advanced tab
wait_for '[ -n "$(messages)" ]' "no record mode message"
xdotool key Return
wait_for '[ -z "$(messages)" ]' "Enter did not close the record mode message"
click 332 576         # Stop
type_into_probe d
[ "$(probe_keys)" -gt "$before" ] || fail "keys do not reach the other client after the stop"

steps="$("$bin/vel-tamsel-ctl" --data-dir "$work/data" macro 0 0)"
echo "$steps"
names=$(echo "$steps" | grep -v 'ms$' | tr '\n' ' ')
[ "$names" = "A A B B C C APPS APPS " ] ||
  fail "recorded steps are '$names', not A A B B C C APPS APPS"
# Delays are measured: xdotool waits 50 ms between the keys, the held C a second.
delays=$(echo "$steps" | sed -n 's/^ \([0-9]*\)ms$/\1/p' | tr '\n' ' ')
read -r d0 d1 d2 d3 d4 _ <<<"$delays"
[ "$d1" -ge 20 ] && [ "$d1" -le 2000 ] || fail "delay after the release of A is $d1 ms"
[ "$d4" -ge 700 ] || fail "the held C lasted $d4 ms, not about a second"
: "$d0$d2$d3"

step "key capture: Escape and F10 are captured, the dialog stays, nobody else gets a key"
click 700 174 3       # right click on the first step: the key step menu
xdotool mousemove_relative 20 10 click 1   # "Modify"
dialogs() { visible_titled | grep -v "^$win\$" || true; }
wait_for '[ -n "$(dialogs)" ]' "the key capture dialog did not open"
dlg=$(dialogs | head -1)
before=$(probe_keys)
xdotool key --delay 100 Escape F10 Return
sleep 0.5
[ -n "$(dialogs)" ] || fail "Escape, F10 or Enter closed the key capture dialog"
[ "$(probe_keys)" -eq "$before" ] || fail "another client got keys while capturing"
# Cancel: entry 2 of skin_keyset_en.ini (220,164,130,44).
xdotool mousemove --window "$dlg" 285 186 click 1
wait_for '[ -z "$(dialogs)" ]' "cancel did not close the key capture dialog"
type_into_probe e
[ "$(probe_keys)" -gt "$before" ] || fail "keys do not reach the other client after cancel"
first=$("$bin/vel-tamsel-ctl" --data-dir "$work/data" macro 0 0 | head -1)
[ "$first" = "A" ] || fail "cancel changed the step to $first"

step "keys by position: under Turkish and German layouts each key records as the key it is"
# scedilla and asterisk are the keys of US ; and - on a Turkish keyboard, less the ISO key left
# of Z on a German one (xdotool finds each on its own key only in that layout).
click 332 576         # Record
setxkbmap -layout tr || fail "the Turkish layout could not be loaded"
xdotool key --delay 50 scedilla asterisk
setxkbmap -layout de || fail "the German layout could not be loaded"
xdotool key less
setxkbmap -layout us
click 332 576         # Stop
names=$("$bin/vel-tamsel-ctl" --data-dir "$work/data" macro 0 0 | grep -v 'ms$' | tr '\n' ' ')
[ "$names" = ";: ;: - - OEM_102 OEM_102 " ] ||
  fail "keys typed under other layouts recorded as '$names'"

kill "$app"
wait "$app" 2>/dev/null || true
echo "PASS"
