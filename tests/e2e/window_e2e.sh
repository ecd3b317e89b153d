#!/usr/bin/env bash
# Drives the real vel-tamsel under an X server with xdotool: start with the simulated mouse,
# a second start restoring the first, the close control hiding to the tray, the tray icon's
# double click and its menu, and the exit sequence in the trace. Starts its own Xvfb.
set -euo pipefail

bin="$1"
data_build="$2"
. "$(dirname "$0")/lib/xvfb_session.sh"

e2e_prepare
e2e_copy_data "$data_build" "$work/data"
trace="$work/trace.txt"
title="$(sed -n 's/^PRODUCTNAME_EN=//p' "$work/data/config.ini" | tr -d '\r')"
e2e_on_failure() { [ ! -s "$work/trayer.txt" ] || sed 's/^/trayer: /' "$work/trayer.txt"; }

visible_main() { xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null | head -1; }

# The skin pictures a start opens: watch_openings begins a list of the files opened in the
# skins folder, pictures_opened ends it (once every opening before has been reported) and
# prints the pictures in it. Each list has a file of its own.
lists=0
watch_openings() {
  lists=$((lists + 1))
  opens="$work/opens.$lists.txt"
  python3 "$(dirname "$0")/lib/opened_files.py" "$work/data/skins" >"$opens" &
  watcher=$!
  wait_for 'grep -qx ready "$opens"' "the file watcher did not start"
}
pictures_opened() {
  : >"$work/data/skins/end-of-list"
  wait_for 'grep -qx end-of-list "$opens"' "the file watcher did not see the end of its list"
  kill "$watcher"
  rm "$work/data/skins/end-of-list"
  grep -E '\.(jpg|png)$' "$opens" | sort -u | tr '\n' ' ' || true
}

e2e_start_x 1400x900

step "tray host"
trayer --edge top --align right --widthtype pixel --width 120 --heighttype pixel --height 32 \
  --SetDockType true >"$work/trayer.txt" 2>&1 &
wait_for 'xdotool search --classname "^panel\$" >/dev/null 2>&1' "trayer did not start"

step "start"
"$bin/vel-tamsel" --simulate --data-dir "$work/data" --trace "$trace" >"$work/out.txt" 2>&1 &
app=$!
wait_for '[ -n "$(visible_main)" ]' "the main window did not appear"
win=$(visible_main)
geometry=$(xdotool getwindowgeometry "$win" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "1000x680" ] || fail "window is $geometry, not the mask's 1000x680"
# The panel follows the window's first frame.
wait_for 'xdotool search --onlyvisible --name "^Simulated mouse\$" >/dev/null 2>&1' "no simulated mouse panel"
# So does the program's icon, for the task bar: every size down to 16 pixels.
wait_for 'xprop -id "$win" _NET_WM_ICON | grep -q "Icon (16 x 16)"' "the window has no program icon"

step "the panel opens inside the screen, beside the window"
place_of() { # window -> x y width height
  xdotool getwindowgeometry "$1" |
    sed -n 's/.*Position: \([-0-9]*\),\([-0-9]*\).*/\1 \2/p; s/.*Geometry: \([0-9]*\)x\([0-9]*\)/\1 \2/p' | tr '\n' ' '
  echo
}
panel=$(xdotool search --onlyvisible --name '^Simulated mouse$' | head -1)
read -r wx wy ww wh < <(place_of "$win")
read -r px py pw ph < <(place_of "$panel")
echo "window at $wx,$wy ${ww}x$wh, panel at $px,$py ${pw}x$ph"
[ "$px" -ge 0 ] && [ "$py" -ge 0 ] && [ $((px + pw)) -le 1400 ] && [ $((py + ph)) -le 900 ] ||
  fail "the panel at $px,$py ${pw}x$ph is not inside the 1400x900 screen"
# Beside the window only where one side has room for it; else inside the screen is enough.
if [ $((wx + ww + pw)) -lt 1400 ] || [ $((wx - pw)) -gt 0 ]; then
  [ $((px + pw)) -le "$wx" ] || [ "$px" -ge $((wx + ww)) ] ||
    fail "the panel at $px,$py ${pw}x$ph covers the window at $wx,$wy"
fi

step "the window takes the shape of its mask"
under_pointer() { xdotool mousemove --window "$win" "$1" "$2" getmouselocation --shell | sed -n 's/^WINDOW=//p'; }
# A panel that has to overlap the window lies beneath it: the close control (entry 14:
# 950,14,34,30) and Apply (entry 3: 856,620,120,40) stay the window's.
for point in "967 29" "916 640"; do
  [ "$(under_pointer $point)" = "$win" ] || fail "the panel covers the window at $point"
done
[ "$(under_pointer 500 340)" = "$win" ] || fail "the middle of the window is not the window"
# The mask's rounded corner is cut away: the pointer there is over whatever lies below.
[ "$(under_pointer 1 1)" != "$win" ] || fail "the corner of the mask is not cut away"

step "apply sends the profile again"
applies() { # [trace file]
  if [ -f "${1:-$trace}" ]; then grep -c '^+[0-9.]* > 07 10 01 ' "${1:-$trace}" || true; else echo 0; fi
}
wait_for '[ "$(applies)" -eq 1 ]' "start-up did not apply the profile once"
# Entry 3 of skin_main_en.ini: 856,620,120,40.
click_until "$win" 916 640 1 '[ "$(applies)" -eq 2 ]' "a click on apply did not apply again"

step "second start restores the first, and opens no picture"
watch_openings
"$bin/vel-tamsel" --simulate --data-dir "$work/data" || fail "second start failed"
opened=$(pictures_opened)
[ -z "$opened" ] || fail "the second start opened the pictures $opened"
kill -0 "$app" || fail "first instance ended"

step "close control hides to the tray"
# Entry 14 of skin_main_en.ini: 950,14,34,30.
click_until "$win" 967 29 1 '[ -z "$(visible_main)" ]' "close control did not hide the window"
kill -0 "$app" || fail "closing ended the program"

step "a second start shows the hidden window"
"$bin/vel-tamsel" --simulate --data-dir "$work/data" || fail "second start failed"
wait_for '[ -n "$(visible_main)" ]' "second start did not show the hidden window"

step "tray icon: double click shows the window"
click_until "$win" 967 29 1 '[ -z "$(visible_main)" ]' "close control did not hide the window"
icon=""
for w in $(xdotool search --classname '^vel-tamsel$'); do
  size=$(xdotool getwindowgeometry "$w" | sed -n 's/.*Geometry: //p')
  if [ "${size%%x*}" -le 64 ] && [ "${size%%x*}" -gt 1 ]; then icon=$w; fi
done
[ -n "$icon" ] || fail "no tray icon window"
xdotool mousemove --window "$icon" 8 8 click --repeat 2 --delay 60 1
wait_for '[ -n "$(visible_main)" ]' "double click on the tray icon did not show the window"

step "tray menu: Exit Driver ends the program"
before=$(grep -c '^+[0-9.]* > ' "$trace" || true)
xdotool mousemove --window "$icon" 8 8 click 3
menu=""
find_menu() {
  for w in $(xdotool search --onlyvisible --classname '^vel-tamsel$'); do
    size=$(xdotool getwindowgeometry "$w" | sed -n 's/.*Geometry: //p')
    h=${size##*x}
    if [ "$h" -eq 40 ]; then menu=$w; return 0; fi
  done
  return 1
}
wait_for find_menu "the tray menu did not open"
# Two items of 20 pixels: "Show Window", then "Exit Driver".
xdotool mousemove --window "$menu" 20 30 click 1
wait_for '! kill -0 "$app" 2>/dev/null' "Exit Driver did not end the program"
wait "$app" || fail "the program ended with status $?"
grep -q '^+[0-9.]* > 07 20 00 00' "$trace" || fail "no close report (07 20) in the trace"
after=$(grep -c '^+[0-9.]* > ' "$trace" || true)
[ "$after" -gt "$before" ] || fail "nothing was sent at exit"
grep -q '^+[0-9.]* system pointer-speed 10$' "$trace" || fail "pointer speed not set to 10 at exit"

step "a start in the tray reads only the mask until it is shown"
watch_openings
"$bin/vel-tamsel" --simulate --hidden --data-dir "$work/data" --trace "$work/trace2.txt" \
  >"$work/out2.txt" 2>&1 &
app=$!
wait_for '[ "$(applies "$work/trace2.txt")" -eq 1 ]' "the start in the tray did not apply the profile"
opened=$(pictures_opened)
[ "$opened" = "main_mask.jpg " ] || fail "the start in the tray opened the pictures $opened"
[ -z "$(visible_main)" ] || fail "the start in the tray showed the window"
watch_openings
"$bin/vel-tamsel" --simulate --data-dir "$work/data" || fail "second start failed"
wait_for '[ -n "$(visible_main)" ]' "the second start did not show the window started in the tray"
wait_for 'xdotool search --onlyvisible --name "^Simulated mouse\$" >/dev/null 2>&1' "no simulated mouse panel"
opened=$(pictures_opened)
for picture in main_normal.jpg main_down.jpg; do
  [[ " $opened" == *" $picture "* ]] || fail "shown, the window did not read $picture (read: $opened)"
done

step "unplugging the mouse ends the program"
# The panel follows the window's first frame.
wait_for 'xdotool search --onlyvisible --name "^Simulated mouse\$" >/dev/null 2>&1' "no simulated mouse panel"
panel=$(xdotool search --onlyvisible --name '^Simulated mouse$' | head -1)
# The Unplug button is the panel's last row, as wide as the panel. Where the screen has no room
# beside the window the panel opens beneath it: its right end, past the window, is the part shown.
read -r pw ph < <(xdotool getwindowgeometry "$panel" | sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\)/\1 \2/p')
click_until "$panel" $((pw - 20)) $((ph - 20)) 1 '! kill -0 "$app" 2>/dev/null' \
  "unplugging did not end the program"
wait "$app" || fail "the program ended with status $? after the unplug"

step "a switch to a language whose main skin file is gone ends the program as a failure"
rm "$work/data/skins/INI_CN/skin_main.ini"
"$bin/vel-tamsel" --simulate --data-dir "$work/data" >"$work/out3.txt" 2>&1 &
app=$!
wait_for '[ -n "$(visible_main)" ]' "the main window did not appear a third time"
win=$(visible_main)
messages() { xdotool search --onlyvisible --name '^VEL_Tamsel$' 2>/dev/null || true; }
# Entry 18 of skin_main_en.ini, the other language: 800,17,46,26.
click_until "$win" 823 30 1 '[ -n "$(messages)" ]' "the switch showed no message"
xdotool key Return
wait_for '! kill -0 "$app" 2>/dev/null' "the program went on after the message"
status=0
wait "$app" || status=$?
[ "$status" -eq 1 ] || fail "the program ended with status $status, not 1"
echo "PASS"
