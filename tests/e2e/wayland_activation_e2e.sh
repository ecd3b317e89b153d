#!/usr/bin/env bash
# A second start raises the first one's window on a compositor that asks for an activation
# token (mutter or KWin, nested in Xvfb). Another client's window covers the screen and has the
# keyboard; a second start with a token the compositor never gave leaves it so; one with the
# token that client had the compositor mint from a click on it brings the first program's
# window up and gives it the keyboard; so does the next token once the close control has
# minimised the window, as it does on GNOME and Plasma without a notification area. Judged on both ends
# of the protocol (the other client loses the keyboard, the program's main window gets it) and
# on the pixels of Xvfb's screen.
set -euo pipefail

bin="$1"
data_build="$2"
focus_client="$3"
compositor="${4:-mutter}"
here="$(dirname "$0")"
. "$here/lib/xvfb_session.sh"
. "$here/lib/nested_compositor.sh"
e2e_private_bus_for "$compositor" "$@"
screen() { python3 "$here/lib/screen.py" "$@"; }

e2e_prepare
e2e_screen_dir="$work/screen"
mkdir "$e2e_screen_dir"
e2e_start_x 1600x1000

step "$compositor"
case "$compositor" in
  mutter) desktop=GNOME ;;
  kwin) desktop=KDE ;;
  *) fail "no token-asking compositor: $compositor" ;;
esac
e2e_start_compositor "$compositor" wayland-e2e 1600 1000 "$work/compositor.txt"
e2e_on_failure() {
  tail -n 20 "$work/compositor.txt" "$work/client.txt" 2>/dev/null
  grep -v '^\[' "$work/out.txt" 2>/dev/null | tail -n 20
}
export WAYLAND_DISPLAY=wayland-e2e QT_QPA_PLATFORM=wayland
unset XDG_CURRENT_DESKTOP XDG_SESSION_TYPE XDG_ACTIVATION_TOKEN DESKTOP_STARTUP_ID

data="$work/data"
e2e_copy_data "$data_build" "$data"
QT_QPA_PLATFORM=offscreen "$bin/vel-tamsel" --simulate --data-dir "$data" \
  --screenshots "$work/pictures" >/dev/null 2>&1 || fail "no pictures of the pages"
# Rows of main.png across the logo, the language and window buttons, Save and Cancel, the
# dial, the mouse: the simulated mouse's panel may cover some of them, never all.
strips="25,30,160 820,25,150 520,640,300 30,540,180 300,300,200"
window_at() { screen find "$work/pictures/main.png" $strips "$e2e_screen_dir/Xvfb_screen0"; }
window_shown() { window_at >/dev/null; }

step "the program, its side of the protocol on its error output"
# On GNOME and Plasma, the close control minimises the window where there is no notification
# area.
XDG_CURRENT_DESKTOP=$desktop WAYLAND_DEBUG=client "$bin/vel-tamsel" --simulate --data-dir "$data" >"$work/out.txt" 2>&1 &
app=$!
wait_for window_shown "the main window is not on the screen"
# The program's window surfaces, the first of them the main window.
main_surface=$(grep -o -m 1 'xdg_wm_base@[0-9]*\.get_xdg_surface(new id xdg_surface@[0-9]*, wl_surface@[0-9]*)' \
  "$work/out.txt" | grep -o 'wl_surface@[0-9]*)' | tr -d ')')
[ -n "$main_surface" ] || fail "no window surface in the program's protocol log"

step "another client over the whole screen, with the keyboard"
"$focus_client" >>"$work/client.txt" 2>&1 &
wait_for "grep -q '^focus in$' '$work/client.txt'" "the other client did not get the keyboard"
grep -q '^no activation$' "$work/client.txt" && fail "$compositor offers no xdg_activation_v1"
wait_for '! window_shown' "the other client does not cover the program's window"

step "a second start with a token the compositor never gave leaves the focus where it is"
# Handed on and used like a real one: the compositor alone tells them apart.
XDG_ACTIVATION_TOKEN=e2e-unknown-token "$bin/vel-tamsel" --simulate --data-dir "$data" \
  >"$work/second.txt" 2>&1 || fail "the second start ended with status $?"
wait_for "grep -qF 'activate(\"e2e-unknown-token\", $main_surface)' '$work/out.txt'" \
  "the first program did not hand the token to the compositor for its window"
# What the compositor refuses shows only as nothing happening: two seconds of it.
for _ in $(seq 1 20); do
  sleep 0.1
  grep -q '^focus out$' "$work/client.txt" && fail "the focus went for an unknown token"
done
window_shown && fail "the window came up for an unknown token"

# What a file says after its first n lines.
since() { tail -n "+$(($2 + 1))" "$1"; }
# A click on the other client has the compositor mint a token; a second start hands it on.
raise_with_new_token() { # which
  local token mark out_mark
  mark=$(wc -l <"$work/client.txt")
  # A corner the program's windows leave free (the notice opens in the middle).
  xdotool mousemove 20 980 click 1
  wait_for "since '$work/client.txt' $mark | grep -q '^token '" \
    "the compositor gave no token for the click ($1)"
  token=$(since "$work/client.txt" "$mark" | sed -n 's/^token //p' | sed -n 1p)
  mark=$(wc -l <"$work/client.txt")
  out_mark=$(wc -l <"$work/out.txt")
  XDG_ACTIVATION_TOKEN="$token" "$bin/vel-tamsel" --simulate --data-dir "$data" \
    >"$work/second.txt" 2>&1 || fail "the second start ended with status $? ($1)"
  wait_for "since '$work/out.txt' $out_mark | grep -qF 'activate(\"$token\", $main_surface)'" \
    "the first program did not hand the token to the compositor for its window ($1)"
  wait_for "since '$work/client.txt' $mark | grep -q '^focus out$'" \
    "the other client kept the keyboard ($1)"
  wait_for "since '$work/out.txt' $out_mark | grep -q 'wl_keyboard@[0-9]*\.enter([0-9]*, \\($focused\\),'" \
    "the program's window did not get the keyboard ($1)"
  wait_for window_shown "the window is not on top of the other client ($1)"
}

step "a token the other client had minted from a click raises the window"
# The surfaces that may take the keyboard when the window comes up.
focused="$main_surface"
raise_with_new_token "raised"

step "the close control minimises the window; the next token gives it back"
# The screen is read as Xvfb writes it: one look may miss the window that the next one finds.
origin=""
wait_for 'origin=$(window_at)' "the raised window is not on the screen to find its close control"
read -r ox oy <<<"$origin"
out_mark=$(wc -l <"$work/out.txt")
# Entry 14 of the main page: 950,14,34,30.
xdotool mousemove $((ox + 967)) $((oy + 29)) click 1
wait_for "since '$work/out.txt' $out_mark | grep -q 'set_minimized'" \
  "the close control did not minimise the window"
# A notice, once a run, says that there is no notification area; it opens without the
# keyboard (the compositor gives that back to the other client).
# The protocol log is written a piece of a line at a time: wait for the whole request.
wait_for "since '$work/out.txt' $out_mark | grep -q 'get_xdg_surface(new id xdg_surface@[0-9]*, wl_surface@[0-9]*)'" "no notice"
# Every stage reads its whole input: one that stopped early would end the one before it with
# SIGPIPE, which pipefail takes for a failure.
notice=$(since "$work/out.txt" "$out_mark" | grep -o 'get_xdg_surface(new id xdg_surface@[0-9]*, wl_surface@[0-9]*)' |
  grep -o 'wl_surface@[0-9]*' | sed -n 1p) || fail "the notice's surface is not in the protocol log"
wait_for '! window_shown' "the minimised window is still on the screen"
# The notice belongs to the window: it comes up with it and may take the keyboard first.
focused="$main_surface\\|$notice"
raise_with_new_token "minimised"
kill -0 "$app" || fail "the first program ended"

kill "$app"
wait "$app" || true
echo "PASS"
