#!/usr/bin/env bash
# Recording and key capture with the real vel-tamsel as a native client of weston, nested in
# Xvfb: no grab holds a Wayland desktop's keys, so recording and key capture first say that only
# the keys typed into the window are taken (the notice is read from the accessibility tree).
# Once the notice is closed, every key typed into the window (xdotool through Xvfb, into the
# window weston has focused) is recorded, in order, in the macro's file, and the key capture
# dialog takes the key typed next.
set -euo pipefail

# A D-Bus session of its own, where the accessibility bus starts on demand.
if [ -z "${VEL_A11Y_SESSION:-}" ]; then
  home=$(mktemp -d)
  trap 'rm -rf "$home"' EXIT
  status=0
  HOME="$home" VEL_A11Y_SESSION=1 dbus-run-session -- "$0" "$@" || status=$?
  exit "$status"
fi

bin="$1"
data_build="$2"
here="$(dirname "$0")"
. "$here/lib/xvfb_session.sh"
. "$here/lib/nested_compositor.sh"
screen() { python3 "$here/lib/screen.py" "$@"; }

e2e_prepare
e2e_screen_dir="$work/screen"
mkdir "$e2e_screen_dir"
e2e_start_x 1600x1000
shot() { cp "$e2e_screen_dir/Xvfb_screen0" "$work/$1.xwd"; }

step "weston"
e2e_start_compositor weston wayland-e2e 1600 1000 "$work/compositor.txt"
e2e_on_failure() { tail -n 20 "$work/compositor.txt" "$work/out.txt" 2>/dev/null; }
e2e_align_pointer 1600 1000
export WAYLAND_DISPLAY=wayland-e2e QT_QPA_PLATFORM=wayland
unset XDG_CURRENT_DESKTOP XDG_SESSION_TYPE
wait_for '[ "$(e2e_screen_black_permille 0 200 1600 600 50)" -lt 50 ]' "weston drew no background"

data="$work/data"
e2e_copy_data "$data_build" "$data"
ctl=("$bin/vel-tamsel-ctl" --data-dir "$data")
notice="On this desktop only the keys typed into this window are taken."

step "the pages as the program draws them, to find the window by"
QT_QPA_PLATFORM=offscreen "$bin/vel-tamsel" --simulate --data-dir "$data" \
  --screenshots "$work/pictures" >/dev/null 2>&1 || fail "no pictures of the pages"
# Rows of main.png across the logo, the language and window buttons, Save and Cancel, the
# dial, the mouse: the simulated mouse's panel may cover some of them, never all.
strips="25,30,160 820,25,150 520,640,300 30,540,180 300,300,200"
# The row across the first two tabs tells the pages apart (the pointer stays off it).
tabs="256,93,340"

bus=$(gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
  --method org.a11y.Bus.GetAddress | sed -n "s/^('\(.*\)',)\$/\1/p")
[ -n "$bus" ] || fail "no accessibility bus"
a11y_call() { # path method args...
  local path=$1 method=$2
  shift 2
  gdbus call --address "$bus" --dest "$owner" --object-path "$path" --method "$method" "$@"
}
# The program's connection on the accessibility bus is the one that owns a root named
# VEL_Tamsel.
find_owner() {
  for owner in $(gdbus call --address "$bus" --dest org.freedesktop.DBus \
    --object-path /org/freedesktop/DBus --method org.freedesktop.DBus.ListNames |
    grep -o "':[0-9.]*'" | tr -d "'"); do
    if a11y_call /org/a11y/atspi/accessible/root org.freedesktop.DBus.Properties.Get \
      org.a11y.atspi.Accessible Name 2>/dev/null | grep -q VEL_Tamsel; then
      return 0
    fi
  done
  return 1
}
# The names of the program's windows and of what they hold, two levels down (a message box's
# text, the key capture dialog's caption and key), each after its window's path and a tab.
names() {
  local window kid
  for window in $(a11y_call /org/a11y/atspi/accessible/root org.a11y.atspi.Accessible.GetChildren |
    grep -o "'/org/a11y/atspi/accessible/[^']*'" | tr -d "'"); do
    for kid in "$window" $(a11y_call "$window" org.a11y.atspi.Accessible.GetChildren 2>/dev/null |
      grep -o "'/org/a11y/atspi/accessible/[^']*'" | tr -d "'"); do
      a11y_call "$kid" org.freedesktop.DBus.Properties.Get org.a11y.atspi.Accessible Name \
        2>/dev/null | sed -n "s|^(<'\(.*\)'>,)\$|$window\t\1|p"
    done
  done
}
shown() { cut -f2- <<<"$(names)" | grep -qxF -- "$1"; }
# Whether the window showing the text is the active one, which the compositor gives the keys to
# (bit 1 of its state).
active() {
  local window state
  window=$(awk -F '\t' -v text="$1" '$2 == text { print $1; exit }' <<<"$(names)")
  [ -n "$window" ] || return 1
  state=$(a11y_call "$window" org.a11y.atspi.Accessible.GetState |
    sed -n 's/^(\[uint32 \([0-9]*\),.*/\1/p')
  [ -n "$state" ] && [ $((state & 2)) -ne 0 ]
}

start_program() {
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$bin/vel-tamsel" --simulate --data-dir "$data" \
    >"$work/out.txt" 2>&1 &
  app=$!
  origin=""
  wait_for 'origin=$(screen find "$work/pictures/main.png" $strips "$e2e_screen_dir/Xvfb_screen0")' \
    "the main window is not on the screen"
  read -r ox oy <<<"$origin"
  wait_for find_owner "the program did not come onto the accessibility bus"
  # The macro page (tab entry 11: 616,72,170,42), shown once the window looks like it. weston
  # puts the simulated mouse's panel where it likes, after the window's first frame: it may lie
  # over the macro tab, or come up as the click goes. Then a click on the main page's own tab
  # (entry 9: 256,72,170,42, farther from the macro tab than the panel is wide) brings the
  # window above it, and the macro tab is clicked again.
  macro_page_shown() {
    [ "$(screen find "$work/pictures/macro.png" $tabs "$e2e_screen_dir/Xvfb_screen0")" = "$ox $oy" ]
  }
  for _ in 1 2 3; do
    xdotool mousemove $((ox + 701)) $((oy + 93)) click 1
    for _ in $(seq 1 30); do
      if macro_page_shown; then break 2; fi
      sleep 0.1
    done
    xdotool mousemove $((ox + 341)) $((oy + 93)) click 1
    sleep 0.5
  done
  macro_page_shown || fail "the macro page is not shown"
  # Office, then its first macro: each click changes the lists.
  for at in "400 174" "400 194"; do
    read -r x y <<<"$at"
    shot list-before
    xdotool mousemove $((ox + x)) $((oy + y)) click 1
    wait_for '[ -n "$(shot list-after; screen changed "$work/list-before.xwd" "$work/list-after.xwd" \
      "$((ox + 20)),$((oy + 140)),960,400" "$(cursor $((ox + x)) $((oy + y)))")" ]' \
      "a click on the macro list at $at changed nothing"
  done
}
cursor() { echo "$(($1 - 20)),$(($2 - 20)),56,56"; }

step "recording says first that only the window's keys are taken"
start_program
# Record (262,556,140,40 on the macro page).
record_box="$((ox + 262)),$((oy + 556)),140,40"
xdotool mousemove $((ox + 332)) $((oy + 576))
shot before-notice
# Where the pointer was may still show it on that shot.
before_cursor=$(cursor $((ox + 400)) $((oy + 194)))
xdotool click 1
wait_for 'shown "$notice"' "recording showed no notice"
# The notice is on the screen, over the window.
notice_box=""
wait_for 'notice_box=$(shot notice; screen changed "$work/before-notice.xwd" "$work/notice.xwd" \
  "$ox,$oy,1000,680" "$record_box" "$(cursor $((ox + 332)) $((oy + 576)))" "$before_cursor"); \
  [ -n "$notice_box" ]' \
  "the notice is not on the screen"
# The notice's box has the keyboard: Return closes it and is not recorded. Keys typed from the
# moment the compositor gives the keyboard back to the window are taken (weston does so only
# once it has faded the closed box out, and what is typed before goes to no window).
xdotool key Return
wait_for '! shown "$notice"' "Return did not close the notice"
wait_for 'active "MACRO GROUPS"' "the window did not get the keyboard back after the notice"

step "every key typed into the window is recorded"
typed=thequickbrownfoxjumpsoverthelazydog
xdotool type --delay 40 "$typed"
# A click on Record again stops; the steps reach the file then.
xdotool mousemove $((ox + 332)) $((oy + 576)) click 1
# Each key's press and release, by its name.
expected=""
for ((i = 0; i < ${#typed}; i++)); do
  key=${typed:i:1}
  expected+="${key^^} ${key^^} "
done
recorded() { "${ctl[@]}" macro 0 0 | grep -v 'ms$' | tr '\n' ' '; }
wait_for '[ "$(recorded)" = "$expected" ]' "recorded '$(recorded)', not '$expected'"
kill "$app"
wait "$app" 2>/dev/null || true

step "key capture says it first too, and its dialog takes the key typed next"
start_program
# A right click on the first step opens its menu, whose first entry modifies the key.
xdotool mousemove $((ox + 700)) $((oy + 174))
shot before-menu
xdotool click 3
wait_for '[ -n "$(shot menu; screen changed "$work/before-menu.xwd" "$work/menu.xwd" \
  "$((ox + 700)),$((oy + 174)),300,200" "$(cursor $((ox + 700)) $((oy + 174)))")" ]' \
  "no menu for the step"
xdotool mousemove_relative 20 10 click 1
wait_for 'shown "$notice"' "key capture showed no notice"
xdotool key Return
wait_for '! shown "$notice"' "Return did not close the notice"
wait_for 'active "Press the key for this step"' "the key capture dialog did not get the keyboard"
shown Z && fail "the key capture dialog shows Z before it was typed"
xdotool key z
wait_for 'shown Z' "the key capture dialog did not take the key typed into it"

kill "$app"
wait "$app" 2>/dev/null || true
echo "PASS"
