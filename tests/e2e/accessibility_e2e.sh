#!/usr/bin/env bash
# A screen reader's view of the real vel-tamsel under Xvfb: with accessibility always on, a
# client walks the accessibility tree of the window and of an open function menu, asking every
# object for its interfaces and all their properties, as D-Bus browsers do. The program must
# outlive the walk, and the skinned controls and menu rows carry the texts they show.
# Runs inside a D-Bus session of its own, where the accessibility bus starts on demand.
set -euo pipefail

if [ -z "${VEL_A11Y_SESSION:-}" ]; then
  home=$(mktemp -d)
  trap 'rm -rf "$home"' EXIT
  status=0
  HOME="$home" VEL_A11Y_SESSION=1 dbus-run-session -- "$0" "$@" || status=$?
  exit "$status"
fi

bin="$1"
data_build="$2"
. "$(dirname "$0")/lib/xvfb_session.sh"

e2e_prepare
e2e_copy_data "$data_build" "$work/data"
title="$(sed -n 's/^PRODUCTNAME_EN=//p' "$work/data/config.ini" | tr -d '\r')"
e2e_on_failure() { sed 's/^/program: /' "$work/out.txt"; }
e2e_start_x 1600x1000

step "the accessibility bus"
bus=$(gdbus call --session --dest org.a11y.Bus --object-path /org/a11y/bus \
  --method org.a11y.Bus.GetAddress | sed -n "s/^('\(.*\)',)\$/\1/p")
[ -n "$bus" ] || fail "no accessibility bus"

step "the program with accessibility always on"
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$bin/vel-tamsel" --simulate --data-dir "$work/data" \
  >"$work/out.txt" 2>&1 &
app=$!
visible_titled() { xdotool search --onlyvisible --name "^${title}\$" 2>/dev/null || true; }
wait_for '[ -n "$(visible_titled)" ]' "the main window did not appear"
win=$(visible_titled | head -1)
# The program's connection on the accessibility bus is the one that owns the root object.
a11y_call() { # name path method args...
  local name=$1 path=$2 method=$3
  shift 3
  gdbus call --address "$bus" --dest "$name" --object-path "$path" --method "$method" "$@"
}
owner=""
find_owner() {
  for n in $(gdbus call --address "$bus" --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.ListNames | grep -o "':[0-9.]*'" | tr -d "'"); do
    if a11y_call "$n" /org/a11y/atspi/accessible/root org.freedesktop.DBus.Properties.Get \
      org.a11y.atspi.Accessible Name 2>/dev/null | grep -q VEL_Tamsel; then
      owner=$n
      return 0
    fi
  done
  return 1
}
wait_for find_owner "the program did not come onto the accessibility bus"

step "the function menu of button 2"
# Main page row of button 2: 616,216, 350 x 40 (skin_main_en.ini).
xdotool mousemove --window "$win" 791 236 click 1
wait_for '[ -n "$(xdotool search --onlyvisible --name "^MainMenuDlg\$" 2>/dev/null)" ]' \
  "the function menu did not open"

step "walk the tree"
names="$work/names.txt"
: >"$names"
walk() { # path depth
  local path=$1 depth=$2 kids
  [ "$depth" -le 8 ] || return 0
  gdbus introspect --address "$bus" --dest "$owner" --object-path "$path" >/dev/null ||
    fail "introspection of $path failed"
  a11y_call "$owner" "$path" org.freedesktop.DBus.Properties.GetAll org.a11y.atspi.Accessible \
    >/dev/null || fail "the properties of $path could not be read"
  a11y_call "$owner" "$path" org.freedesktop.DBus.Properties.Get org.a11y.atspi.Accessible Name |
    sed -n "s/^(<'\(.*\)'>,)\$/\1/p" >>"$names"
  kill -0 "$app" 2>/dev/null || fail "the program ended while $path was read"
  kids=$(a11y_call "$owner" "$path" org.a11y.atspi.Accessible.GetChildren |
    grep -o "'/org/a11y/atspi/accessible/[^']*'" | tr -d "'" || true)
  for k in $kids; do walk "$k" $((depth + 1)); done
}
walk /org/a11y/atspi/accessible/root 0
kill -0 "$app" 2>/dev/null || fail "the program ended during the walk"

step "the controls and menu rows carry their texts"
# The window's common controls and a button row; the menu's own rows.
for text in "$title" "Save" "Apply" "Factory" "Right click" "MainMenuDlg" "Mouse functions" \
  "Built-in macros"; do
  grep -qx -- "$text" "$names" || fail "no accessible object is named '$text'"
done

kill "$app"
wait "$app" 2>/dev/null || true
echo "PASS"
