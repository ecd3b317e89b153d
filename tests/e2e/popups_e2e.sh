#!/usr/bin/env bash
# Drives the function menu cascade of the real vel-tamsel under Xvfb with a real pointer, in
# English and in Turkish: every branch assigns a function, Save writes it to config.ini and
# Apply sends it; the shaped left-button warning comes before the only left-click button's
# menu, and its cancel opens no menu.
set -euo pipefail

bin="$1"
data_build="$2"
. "$(dirname "$0")/lib/xvfb_session.sh"

e2e_prepare
e2e_screen_dir="$work/screen"
mkdir "$e2e_screen_dir"
e2e_start_x 1600x1000

geometry_of() { # window -> "x y w h"
  xdotool getwindowgeometry "$1" | awk '/Position:/ {split($2, p, ","); x = p[1]; y = p[2]}
    /Geometry:/ {split($2, s, "x"); print x, y, s[1], s[2]}'
}
visible_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
warning_window() {
  for w in $(xdotool search --onlyvisible --classname '^vel-tamsel$' 2>/dev/null); do
    read -r _ _ ww wh < <(geometry_of "$w")
    if [ "$ww" = 420 ] && [ "$wh" = 200 ]; then echo "$w"; return 0; fi
  done
  return 1
}
config_key() { sed -n "/^\[Config1\]/,/^\[/s/^$1=//p" "$data/config.ini" | tr -d '\r'; }

# Row centres: main page rows 25 + k are 616,168 + 48k, 350 x 40; function menu rows 29 high
# and 200 wide; sub-menu and macro list rows 24 high and 220 wide (the shipped pictures).
row_x=791
row_y() { echo $((188 + 48 * $1)); }
menu_row_y() { echo $((29 * ($1 - 1) + 14)); }
sub_row_y() { echo $((24 * ($1 - 1) + 12)); }

open_menu() { # button
  xdotool mousemove --window "$win" $row_x "$(row_y "$1")" click 1
  wait_for '[ -n "$(visible_named MainMenuDlg)" ]' "no function menu for button $1"
  menu=$(visible_named MainMenuDlg)
}
pick_menu_row() { # row
  xdotool mousemove --window "$menu" 100 "$(menu_row_y "$1")" click 1
  wait_for '[ -z "$(visible_named MainMenuDlg)" ]' "the function menu stayed after row $1"
}
choose_direct() { # button row
  open_menu "$1"
  pick_menu_row "$2"
}
# Under a tenth of the popup's rows black on the screen (its pictures have no black areas).
drawn_on_screen() { # window width height
  local x y
  read -r x y _ _ < <(geometry_of "$1")
  [ "$(e2e_screen_black_permille "$x" "$y" "$2" "$3" 5)" -lt 100 ]
}
choose_sub() { # button group row
  open_menu "$1"
  xdotool mousemove --window "$menu" 100 "$(menu_row_y "$2")"
  wait_for '[ -n "$(visible_named SubMenuDlg)" ]' "no sub-menu for row $2"
  sub=$(visible_named SubMenuDlg)
  xdotool mousemove --window "$sub" 110 "$(sub_row_y "$3")" click 1
  wait_for '[ -z "$(visible_named SubMenuDlg)" ] && [ -z "$(visible_named MainMenuDlg)" ]' \
    "the cascade stayed after sub-menu row $3"
}
choose_macro() { # button group-row macro-row macro-count
  open_menu "$1"
  xdotool mousemove --window "$menu" 100 "$(menu_row_y 9)"
  wait_for '[ -n "$(visible_named SubMenuDlg)" ]' "no macro groups"
  sub=$(visible_named SubMenuDlg)
  xdotool mousemove --window "$sub" 110 "$(sub_row_y "$2")"
  sleep 0.3
  read -r sx sy _ _ < <(geometry_of "$sub")
  # The list's last row lines up with its group's row.
  xdotool mousemove $((sx + 220 + 110)) $((sy + 24 * ($2 - $4) + $(sub_row_y "$3"))) click 1
  wait_for '[ -z "$(visible_named SubMenuDlg)" ] && [ -z "$(visible_named MainMenuDlg)" ]' \
    "the cascade stayed after the macro choice"
}

run_language() { # language VER_SEL title-key
  step "language $1"
  data="$work/data$2"
  e2e_copy_data "$data_build" "$data"
  sed -i "s/^VER_SEL=.*/VER_SEL=$2\r/" "$data/config.ini"
  grep -q "^VER_SEL=$2" "$data/config.ini" || fail "VER_SEL not set"
  title="$(sed -n "s/^$3=//p" "$data/config.ini" | tr -d '\r')"
  trace="$work/trace$2.txt"
  "$bin/vel-tamsel" --simulate --data-dir "$data" --trace "$trace" >"$work/out$2.txt" 2>&1 &
  app=$!
  wait_for '[ -n "$(visible_named "$title")" ]' "the main window did not appear"
  win=$(visible_named "$title")
  xdotool windowmove --sync "$win" 0 0
  sleep 0.3

  step "$1: a function row; the menu and a sub-menu drawn on the screen"
  open_menu 1
  wait_for 'drawn_on_screen "$menu" 200 290' "the function menu is black on the screen"
  xdotool mousemove --window "$menu" 100 "$(menu_row_y 7)"
  wait_for '[ -n "$(visible_named SubMenuDlg)" ]' "no sub-menu for mouse functions"
  wait_for 'drawn_on_screen "$(visible_named SubMenuDlg)" 220 96' "the sub-menu is black on the screen"
  wait_for 'drawn_on_screen "$menu" 200 290' "the function menu is black beside its sub-menu"
  pick_menu_row 3
  step "$1: mouse functions, multimedia, built-in macros"
  choose_sub 2 7 4
  choose_sub 3 8 1
  choose_sub 4 10 8
  step "$1: a macro of the second group"
  choose_macro 5 2 3 5

  step "$1: the warning before the only left-click button"
  xdotool mousemove --window "$win" $row_x "$(row_y 0)" click 1
  wait_for 'warning_window >/dev/null' "no warning for the only left-click button"
  warn=$(warning_window)
  under() { xdotool mousemove --window "$warn" "$1" "$2" getmouselocation --shell | sed -n 's/^WINDOW=//p'; }
  [ "$(under 210 100)" = "$warn" ] || fail "the middle of the warning is not the warning"
  [ "$(under 2 2)" != "$warn" ] || fail "the warning's corner is not cut away"
  # Cancel (entry 1: 230,128,130,40): no menu.
  xdotool mousemove --window "$warn" 295 148 click 1
  wait_for '! warning_window >/dev/null' "cancel did not close the warning"
  sleep 0.3
  [ -z "$(visible_named MainMenuDlg)" ] || fail "cancel opened the function menu"
  # Confirm (entry 0: 60,128,130,40): the menu opens; right click there moves the left button
  # on to the next button.
  xdotool mousemove --window "$win" $row_x "$(row_y 0)" click 1
  wait_for 'warning_window >/dev/null' "no warning the second time"
  warn=$(warning_window)
  xdotool mousemove --window "$warn" 125 148 click 1
  wait_for '[ -n "$(visible_named MainMenuDlg)" ]' "confirm did not open the function menu"
  menu=$(visible_named MainMenuDlg)
  xdotool mousemove --window "$menu" 100 "$(menu_row_y 2)" click 1
  wait_for '[ -z "$(visible_named MainMenuDlg)" ]' "the function menu stayed"

  step "$1: nothing saved before Save; Save and Apply"
  [ "$(config_key K1)" = 2 ] || fail "K1 saved before Save"
  applies() { grep -c '^+[0-9.]* > 07 10 01 ' "$trace" || true; }
  before=$(applies)
  # Save (entry 0: 596,620,120,40), then apply (entry 3: 856,620,120,40).
  xdotool mousemove --window "$win" 656 640 click 1
  wait_for '[ "$(config_key K0)" = 2 ]' "Save did not write K0"
  expected="2 1 14 21 38 514"
  got="$(config_key K0) $(config_key K1) $(config_key K2) $(config_key K3) $(config_key K4) $(config_key K5)"
  [ "$got" = "$expected" ] || fail "saved codes are '$got', not '$expected'"
  [ "$(config_key K6)" = 16 ] || fail "K6 changed"
  xdotool mousemove --window "$win" 916 640 click 1
  wait_for '[ "$(applies)" -gt "$before" ]' "Apply sent nothing"
  # The second button (device number 2) now has the left click; 14 goes to the mouse as 10.
  grep -q '^+[0-9.]* > 07 10 02 01 ' "$trace" || fail "Apply did not send the left click"
  grep -q '^+[0-9.]* > 07 10 03 0a ' "$trace" || fail "Apply did not send button 3's function 14"
  kill "$app"
  wait "$app" || true
}

run_language English 1 PRODUCTNAME_EN
run_language Turkish 0 PRODUCTNAME_CN
echo "PASS"
