#!/usr/bin/env bash
# The tray icon of the real vel-tamsel under a StatusNotifierItem host (a stand-in on a private
# session bus, the program under Xvfb): the item exports its menu ("Show Window", "Exit
# Driver") for the host to draw; one activation shows the window, hidden at start and again by
# the close control; "Exit Driver" chosen through the exported menu ends the program through
# the exit sequence.
set -euo pipefail

if [ -z "${VEL_PRIVATE_BUS:-}" ]; then
  VEL_PRIVATE_BUS=1 exec dbus-run-session -- "$0" "$@"
fi

bin="$1"
data_build="$2"
here="$(dirname "$0")"
. "$here/lib/xvfb_session.sh"

e2e_prepare
e2e_start_x 1400x900
e2e_copy_data "$data_build" "$work/data"
title="$(sed -n 's/^PRODUCTNAME_EN=//p' "$work/data/config.ini" | tr -d '\r')"
visible_main() { xdotool search --onlyvisible --name "^$title\$" 2>/dev/null | head -1; }
call() { gdbus call --session --dest "$item" "$@"; }
e2e_on_failure() { tail -n 20 "$work/out.txt" "$work/watcher.txt" 2>/dev/null; }

step "a notification host on the session bus"
/usr/bin/python3 "$here/lib/sni_watcher.py" "$work/items.txt" >"$work/watcher.txt" 2>&1 &
wait_for 'gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
  --method org.freedesktop.DBus.NameHasOwner org.kde.StatusNotifierWatcher | grep -q true' \
  "the host stand-in did not start"

step "the program starts hidden in the tray"
trace="$work/trace.txt"
"$bin/vel-tamsel" --simulate --hidden --data-dir "$work/data" --trace "$trace" >"$work/out.txt" 2>&1 &
app=$!
wait_for '[ -s "$work/items.txt" ]' "the program registered no notification item"
item=$(head -1 "$work/items.txt")
wait_for "grep -q '^+[0-9.]* > 07 10 01 ' '$trace'" "the program did not start"
sleep 0.5
[ -z "$(visible_main)" ] || fail "the window shows although a tray is there"

step "the item's own menu is exported"
menu=$(call --object-path /StatusNotifierItem --method org.freedesktop.DBus.Properties.Get \
  org.kde.StatusNotifierItem Menu | sed -n "s/.*objectpath '\([^']*\)'.*/\1/p")
[ -n "$menu" ] && [ "$menu" != /NO_DBUSMENU ] || fail "the item exports no menu ('$menu')"
layout=$(call --object-path "$menu" --method com.canonical.dbusmenu.GetLayout 0 -- -1 '@as []')
for label in "Show Window" "Exit Driver"; do
  grep -q "'label': <'$label'>" <<<"$layout" || fail "the exported menu has no '$label': $layout"
done

step "one activation shows the window"
call --object-path /StatusNotifierItem --method org.kde.StatusNotifierItem.Activate 0 0 >/dev/null
wait_for '[ -n "$(visible_main)" ]' "Activate did not show the window"
win=$(visible_main)
# The close control (entry 14: 950,14,34,30) hides it to the tray, the next activation brings
# it back.
click_until "$win" 967 29 1 '[ -z "$(visible_main)" ]' "the close control did not hide the window"
call --object-path /StatusNotifierItem --method org.kde.StatusNotifierItem.Activate 0 0 >/dev/null
wait_for '[ -n "$(visible_main)" ]' "a second Activate did not show the window"

step "Exit Driver from the exported menu ends the program"
exit_id=$(grep -o "<([0-9]*, {[^}]*'label': <'Exit Driver'>" <<<"$layout" | sed 's/<(\([0-9]*\),.*/\1/' || true)
[ -n "$exit_id" ] || fail "no id for Exit Driver in $layout"
call --object-path "$menu" --method com.canonical.dbusmenu.Event "$exit_id" "'clicked'" '<int32 0>' 0 >/dev/null
status=0
for _ in $(seq 1 50); do kill -0 "$app" 2>/dev/null || break; sleep 0.1; done
kill -0 "$app" 2>/dev/null && fail "Exit Driver did not end the program"
wait "$app" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with status $status"
tail -n 2 "$trace" | head -n 1 | grep -q '^+[0-9.]* > 07 20 00 00' ||
  fail "the trace does not end with the close report: $(tail -n 2 "$trace")"
echo "PASS"
