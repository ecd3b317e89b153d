# A Wayland compositor (weston, mutter or KWin) nested in the X server of xvfb_session.sh, for
# the scripts that run the program as a native Wayland client. Sourced after xvfb_session.sh,
# after e2e_prepare and e2e_start_x.

# mutter and KWin want a session bus of their own: the script runs again inside one. Call with
# the compositor's name and the script's own arguments, before anything else is started.
e2e_private_bus_for() { # compositor script-arguments...
  local compositor="$1"
  shift
  if [ "$compositor" != weston ] && [ -z "${VEL_PRIVATE_BUS:-}" ]; then
    VEL_PRIVATE_BUS=1 exec dbus-run-session -- "$0" "$@"
  fi
}

# KWin keeps settings and caches: in the scratch folder, not in the user's home. The installed
# binary carries a file capability a test machine may not grant; a copy without it runs (KWin
# finds its plugins by its own name, so the copy keeps it). Once per script, before the first
# KWin starts; nothing for the other compositors.
e2e_compositor_prepare() { # compositor
  [ "$1" = kwin ] || return 0
  export XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache" XDG_DATA_HOME="$work/share"
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$work/bin"
  cp "$(command -v kwin_wayland)" "$work/bin/kwin_wayland"
}

# Starts the compositor on its own socket at the given size, its output in the log, and waits
# for the socket. Sets compositor_pid and compositor_socket (the socket's path).
e2e_start_compositor() { # compositor socket-name width height log
  case "$1" in
    weston)
      weston --backend=x11-backend.so --use-pixman --width="$3" --height="$4" --idle-time=0 \
        --socket="$2" >"$5" 2>&1 &
      ;;
    mutter)
      MUTTER_DEBUG_DUMMY_MODE_SPECS="$3x$4" mutter --nested --wayland --no-x11 \
        --wayland-display="$2" >"$5" 2>&1 &
      ;;
    kwin)
      [ -x "$work/bin/kwin_wayland" ] || e2e_compositor_prepare kwin
      "$work/bin/kwin_wayland" --x11-display "$DISPLAY" --socket "$2" --width "$3" \
        --height "$4" >"$5" 2>&1 &
      ;;
    *) fail "no such compositor: $1" ;;
  esac
  compositor_pid=$!
  compositor_socket="$XDG_RUNTIME_DIR/$2"
  wait_for '[ -S "$compositor_socket" ]' "$1 did not start"
}

# Weston's X11 backend moves its own pointer by the X pointer's steps, from wherever it
# started: pushed into two opposite corners it stands where the X pointer does. Leaves the
# pointer at the screen's middle (harmless for the other compositors).
e2e_align_pointer() { # width height
  xdotool mousemove $(($1 - 1)) $(($2 - 1)) sleep 0.2 mousemove 0 0 sleep 0.2 \
    mousemove $(($1 / 2)) $(($2 / 2))
}
