#!/usr/bin/env bash
# The real vel-tamsel as a native Wayland client of a real compositor (weston or mutter), which
# runs nested in Xvfb and takes its pointer and keys from there, driven with xdotool and judged
# on the pixels of Xvfb's screen memory: the function menu opens at the clicked row's popup
# point, its sub-menu beside it, the choice made there is saved; Escape closes the menu; the
# left-button warning opens at the first row's popup point and its cancel opens no menu; the
# corners outside the window's mask show the desktop; the close control without a notification
# area keeps the window on the screen, and a second start hands on its activation token and
# ends.
# To look into a failure: VEL_E2E_KEEP=folder keeps the screens taken, the trace and the logs
# of a failed run there; VEL_E2E_WAYLAND_DEBUG=1 adds the program's Wayland messages to its log.
set -euo pipefail

bin="$1"
data_build="$2"
compositor="${3:-weston}"
if [ "$compositor" = kwin ] && ! command -v kwin_wayland >/dev/null; then
  echo "SKIP: kwin_wayland is not installed"
  exit 77
fi
here="$(dirname "$0")"
. "$here/lib/xvfb_session.sh"
. "$here/lib/nested_compositor.sh"
e2e_private_bus_for "$compositor" "$@"
screen() { python3 "$here/lib/screen.py" "$@"; }

e2e_prepare
e2e_screen_dir="$work/screen"
mkdir "$e2e_screen_dir"
e2e_start_x 1600x1000
shot() { cp "$e2e_screen_dir/Xvfb_screen0" "$work/$1.xwd"; }

step "$compositor"
e2e_compositor_prepare "$compositor"
if [ "$compositor" = kwin ]; then
  # KWin draws no desktop of its own: a picture shown on the whole screen, below every other
  # window, borderless and never focused, stands in for it. KWin applies its rules before the
  # window names its app id, while its class is still the program's name.
  printf '%s\n' '[General]' count=1 rules=desktop '' '[desktop]' 'Description=the desktop' \
    wmclass=weston-image wmclassmatch=1 below=true belowrule=2 \
    position=0,0 positionrule=2 size=1600,1000 sizerule=2 noborder=true noborderrule=2 \
    acceptfocus=false acceptfocusrule=2 >"$XDG_CONFIG_HOME/kwinrulesrc"
  screen backdrop "$work/desktop.png" 1600,1000
fi
e2e_start_compositor "$compositor" wayland-e2e 1600 1000 "$work/compositor.txt"
if [ "$compositor" = kwin ]; then
  WAYLAND_DISPLAY=wayland-e2e weston-image "$work/desktop.png" >"$work/desktop.txt" 2>&1 &
fi
e2e_on_failure() {
  tail -n 20 "$work/compositor.txt" "$work/out.txt" 2>/dev/null
  # The screens, the trace and the logs of a failed run, for whoever looks into it.
  if [ -n "${VEL_E2E_KEEP:-}" ]; then
    mkdir -p "$VEL_E2E_KEEP" && cp -r "$work"/*.xwd "$work"/*.txt "$VEL_E2E_KEEP/" 2>/dev/null || true
  fi
}
e2e_align_pointer 1600 1000
export WAYLAND_DISPLAY=wayland-e2e QT_QPA_PLATFORM=wayland
unset XDG_CURRENT_DESKTOP XDG_SESSION_TYPE
# The desktop's background is drawn, and done fading in, before the program starts.
wait_for '[ "$(e2e_screen_black_permille 0 200 1600 600 50)" -lt 50 ]' "$compositor drew no background"
desktop_still() {
  shot desktop-then
  sleep 0.3
  shot desktop
  [ -z "$(screen changed "$work/desktop-then.xwd" "$work/desktop.xwd" 0,100,1600,900)" ]
}
wait_for desktop_still "the desktop did not settle"

data="$work/data"
e2e_copy_data "$data_build" "$data"
config_key() { sed -n "/^\[Config1\]/,/^\[/s/^$1=//p" "$data/config.ini" | tr -d '\r'; }

step "the main page as the program draws it, to find the window by"
QT_QPA_PLATFORM=offscreen "$bin/vel-tamsel" --simulate --data-dir "$data" \
  --screenshots "$work/pictures" >/dev/null 2>&1 || fail "no pictures of the pages"
# Rows of main.png across the logo, the language and window buttons, Save and Cancel, the
# dial, the mouse: the simulated mouse's panel may cover some of them, never all.
strips="25,30,160 820,25,150 520,640,300 30,540,180 300,300,200"
window_at() { screen find "$work/pictures/main.png" $strips "$e2e_screen_dir/Xvfb_screen0"; }
wait_window() {
  for _ in $(seq 1 20); do
    if origin=$(window_at); then
      read -r ox oy <<<"$origin"
      return 0
    fi
    sleep 0.3
  done
  fail "$1"
}

step "the program as a Wayland client"
env ${VEL_E2E_WAYLAND_DEBUG:+WAYLAND_DEBUG=client} "$bin/vel-tamsel" --simulate --data-dir "$data" \
  --trace "$work/trace.txt" >"$work/out.txt" 2>&1 &
app=$!
wait_window "the main window is not on the screen"
# Brought above the simulated mouse's panel by a click on the tab of the page it shows
# (entry 9: 256,72,170,42); a click on the empty head would start moving the window.
xdotool mousemove $((ox + 341)) $((oy + 93)) click 1
sleep 0.5
wait_window "the main window went after a click on its head"

step "corners outside the mask show the desktop"
corners_shown() {
  shot main
  screen same "$work/desktop.xwd" "$work/main.xwd" $((ox + 1)),$((oy + 1)) \
    $((ox + 998)),$((oy + 1)) $((ox + 1)),$((oy + 678)) $((ox + 998)),$((oy + 678))
}
# The panel is smaller than the window: it can cover one corner at most.
wait_for '[ "$(corners_shown)" -ge 3 ]' "only $(corners_shown) corners of the window show the desktop"
screen save "$work/main.xwd" "$work/wayland-main.png" \
  $((ox > 20 ? ox - 20 : 0)),$((oy > 20 ? oy - 20 : 0)),1040,720

near() { [ $(($1 - $2)) -le 3 ] && [ $(($2 - $1)) -le 3 ]; }

step "the function menu of the third button at its row's popup point"
# Main page rows 25 + k: 616,168 + 48k, 350 x 40; the popup point is the row's bottom left.
row_x=$((ox + 791))
row_y=$((oy + 188 + 96))
cursor() { echo "$(($1 - 20)),$(($2 - 20)),56,56"; }
# Moves the pointer onto a row from elsewhere and keeps the screen once the row is lit: a
# picture taken sooner may still show the pointer, and what it lit, where they were.
hover_row() { # x y row-box picture-name
  local hx=$1 hy=$2 hbox=$3 hname=$4
  # A row still lit from a cascade that closed a moment ago goes dark when the window catches
  # up: the picture before the hover is taken once the row has stayed the same for 0.3 s.
  for _ in $(seq 1 30); do
    shot before-hover
    sleep 0.3
    shot settled
    [ -n "$(screen changed "$work/before-hover.xwd" "$work/settled.xwd" "$hbox")" ] || break
  done
  xdotool mousemove "$hx" "$hy"
  wait_for '[ -n "$(shot "$hname"; screen changed "$work/before-hover.xwd" "$work/$hname.xwd" \
    "$hbox" "$(cursor "$hx" "$hy")")" ]' "the row at $hx,$hy did not light under the pointer"
}
row_box="$((ox + 616)),$((oy + 264)),350,40"
hover_row "$row_x" "$row_y" "$row_box" before-menu
# Where the cascade of that row belongs, with room around it: the simulated mouse's panel
# outside it may change on its own, and so may the buttons' numbers left of the rows, lit
# with the row under the pointer.
cascade_area="$((ox + 610)),$((oy + 200)),1000,800"
xdotool click 1
menu=""
for _ in $(seq 1 20); do
  sleep 0.2
  shot menu
  menu=$(screen changed "$work/before-menu.xwd" "$work/menu.xwd" "$cascade_area" "$row_box" "$(cursor "$row_x" "$row_y")")
  [ -z "$menu" ] || break
done
[ -n "$menu" ] || fail "no function menu on the screen"
read -r mx my mw mh <<<"$menu"
near "$mx" $((ox + 616)) && near "$my" $((oy + 304)) ||
  fail "the function menu is at $mx,$my, not at the row's popup point $((ox + 616)),$((oy + 304))"
[ "$mw" -ge 195 ] || fail "the function menu is $mw pixels wide"
# Pictures for the README: the window and what opened from it.
cx=$((ox > 20 ? ox - 20 : 0))
cy=$((oy > 20 ? oy - 20 : 0))
crop="$cx,$cy,$((1600 - cx)),$((1000 - cy))"
screen save "$work/menu.xwd" "$work/wayland-function-menu.png" "$crop"

step "mouse functions: a sub-menu beside the menu, its fourth row chosen and saved"
# Function menu rows are 29 high; row 7 opens the mouse functions.
xdotool mousemove $((mx + 100)) $((my + 29 * 6 + 14))
sub=""
for _ in $(seq 1 20); do
  sleep 0.2
  shot sub
  sub=$(screen changed "$work/menu.xwd" "$work/sub.xwd" "$cascade_area" "$mx,$my,$mw,$mh" "$row_box" \
    "$(cursor "$row_x" "$row_y")" "$(cursor $((mx + 100)) $((my + 29 * 6 + 14)))")
  [ -z "$sub" ] || break
done
[ -n "$sub" ] || fail "no sub-menu on the screen"
read -r sx sy _ _ <<<"$sub"
near "$sx" $((mx + 200)) || fail "the sub-menu starts at x $sx, not beside the menu at $((mx + 200))"
[ "$sy" -ge "$my" ] && [ "$sy" -lt $((my + mh)) ] || fail "the sub-menu's top $sy is not beside the menu"
screen save "$work/sub.xwd" "$work/wayland-sub-menu.png" "$crop"
# Sub-menu rows are 24 high.
xdotool mousemove $((sx + 100)) $((sy + 24 * 3 + 12)) click 1
sleep 0.5
# Save (entry 0: 596,620,120,40).
xdotool mousemove $((ox + 656)) $((oy + 640)) click 1
wait_for '[ "$(config_key K2)" = 14 ]' "the choice was not saved: K2=$(config_key K2)"

step "macros: a group's macro list beside the sub-menu, a macro chosen and saved"
# The cascade is 200 + 220 + 220 wide from the row's popup point. weston chooses where a new
# window goes (here far enough right that the list would end past the screen's edge) and does
# not slide a popup back onto the screen, so there the user moves the window first: dragged by
# its empty head (between the logo and the language buttons), as anyone would.
if [ $((ox + 616 + 640)) -gt 1600 ]; then
  [ "$compositor" = weston ] || fail "$compositor placed the window where the macro list falls off"
  xdotool mousemove $((ox + 500)) $((oy + 30)) mousedown 1
  for dx in 40 80 160 240 320 400 480 560; do
    xdotool mousemove $((ox + 500 - dx)) $((oy + 30))
    sleep 0.1
  done
  xdotool mouseup 1
  old_ox=$ox
  wait_for 'window_at >/dev/null && [ "$(window_at | cut -d" " -f1)" -lt "$old_ox" ]' \
    "the window did not move when dragged by its head"
  wait_window "the moved window is not on the screen"
  [ $((ox + 616 + 640)) -le 1600 ] || fail "the window moved only to x $ox"
  echo "the window dragged by its head from x $old_ox to x $ox"
  mx=$((mx + ox - old_ox))
  row_x=$((ox + 791))
  row_box="$((ox + 616)),$((oy + 264)),350,40"
  cascade_area="$((ox + 610)),$((oy + 200)),1000,800"
fi
hover_row "$row_x" "$row_y" "$row_box" before-macros
xdotool click 1
wait_for '[ -n "$(shot macros-menu; screen changed "$work/before-macros.xwd" "$work/macros-menu.xwd" \
  "$cascade_area" "$row_box" "$(cursor "$row_x" "$row_y")")" ]' "the function menu did not open again"
read -r mx my mw mh <<<"$(screen changed "$work/before-macros.xwd" "$work/macros-menu.xwd" \
  "$cascade_area" "$row_box" "$(cursor "$row_x" "$row_y")")"
# Row 9 of the function menu opens the macro groups.
xdotool mousemove $((mx + 100)) $((my + 29 * 8 + 14))
groups_shown() {
  shot groups
  screen changed "$work/macros-menu.xwd" "$work/groups.xwd" "$cascade_area" "$mx,$my,$mw,$mh" \
    "$row_box" "$(cursor "$row_x" "$row_y")" "$(cursor $((mx + 100)) $((my + 29 * 8 + 14)))"
}
# The box seen is kept: a later look may catch the screen while Xvfb writes it.
wait_for 'groups=$(groups_shown) && [ -n "$groups" ]' "no macro groups beside the menu"
read -r gx gy gw gh <<<"$groups"
near "$gx" $((mx + 200)) || fail "the macro groups start at x $gx, not beside the menu at $((mx + 200))"
# The second group (five macros) opens its list beside the groups.
xdotool mousemove $((gx + 110)) $((gy + 24 + 12))
list_shown() {
  shot list
  screen changed "$work/groups.xwd" "$work/list.xwd" "$cascade_area" "$mx,$my,$mw,$mh" \
    "$gx,$gy,$gw,$gh" "$row_box" "$(cursor "$row_x" "$row_y")" \
    "$(cursor $((mx + 100)) $((my + 29 * 8 + 14)))" "$(cursor $((gx + 110)) $((gy + 24 + 12)))"
}
wait_for 'list=$(list_shown) && [ -n "$list" ]' "no macro list beside the groups"
read -r lx ly _ _ <<<"$list"
near "$lx" $((gx + 220)) || fail "the macro list starts at x $lx, not beside the groups at $((gx + 220))"
# Its third macro, then Save: the second group's third macro is code 514.
xdotool mousemove $((lx + 110)) $((ly + 24 * 2 + 12)) click 1
sleep 0.5
xdotool mousemove $((ox + 656)) $((oy + 640)) click 1
wait_for '[ "$(config_key K2)" = 514 ]' "the macro was not saved: K2=$(config_key K2)"

step "Escape closes an open menu"
hover_row "$row_x" "$row_y" "$row_box" before-escape
menu_shown() {
  shot escape
  screen changed "$work/before-escape.xwd" "$work/escape.xwd" "$cascade_area" "$row_box" \
    "$(cursor "$row_x" "$row_y")"
}
xdotool click 1
wait_for '[ -n "$(menu_shown)" ]' "the menu did not open again"
xdotool key Escape
wait_for '[ -z "$(menu_shown)" ]' "the menu is still on the screen after Escape"

step "the left-button warning at the first row's popup point; its cancel opens no menu"
# Only the first button clicks left: its row (y 168) asks first, with the warning (420 x 200)
# where the menu would open.
first_y=$((oy + 188))
first_box="$((ox + 616)),$((oy + 168)),350,40"
hover_row "$row_x" "$first_y" "$first_box" before-warning
warning_shown() {
  shot warning
  screen changed "$work/before-warning.xwd" "$work/warning.xwd" "$cascade_area" "$first_box" \
    "$(cursor "$row_x" "$first_y")"
}
xdotool click 1
wait_for 'warning=$(warning_shown) && [ -n "$warning" ]' "no warning on the screen"
read -r wx wy ww wh <<<"$warning"
near "$wx" $((ox + 616)) && near "$wy" $((oy + 208)) ||
  fail "the warning is at $wx,$wy, not at the row's popup point $((ox + 616)),$((oy + 208))"
[ "$ww" -ge 400 ] && [ "$wh" -ge 180 ] || fail "the warning is $ww x $wh"
# Cancel (entry 1: 230,128,130,40).
xdotool mousemove $((wx + 295)) $((wy + 148)) click 1 sleep 0.3 mousemove "$row_x" "$first_y"
wait_for '[ -z "$(warning_shown)" ]' "cancel left the warning or opened a menu"
[ "$(config_key K0)" = 1 ] || fail "the cancelled warning changed K0 to $(config_key K0)"

step "the close control keeps the window where nothing could bring it back"
# Entry 14 of the main page: 950,14,34,30.
xdotool mousemove $((ox + 967)) $((oy + 29)) click 1
sleep 1
# The notice says so in a message box; Return closes it.
xdotool key Return
sleep 0.5
wait_window "the closed window is gone from the screen"

step "a second start shows the first and ends"
XDG_ACTIVATION_TOKEN=e2e-token "$bin/vel-tamsel" --simulate --data-dir "$data" \
  >"$work/second.txt" 2>&1 || fail "the second start ended with status $?"
wait_window "the window is not on the screen after a second start"
kill -0 "$app" || fail "the first program ended"

if [ -n "${VEL_WAYLAND_SCREENSHOTS:-}" ]; then
  for picture in main function-menu sub-menu; do
    cp "$work/wayland-$picture.png" "$VEL_WAYLAND_SCREENSHOTS/wayland-$compositor-$picture.png"
  done
fi
kill "$app"
wait "$app" || true
echo "PASS"
