# Shared set-up of the end-to-end scripts, sourced after `set -euo pipefail`: a scratch folder
# with its own runtime folder, removed at exit together with every background job the script
# started (the X server among them), the data copy, the failure and wait helpers, and an X
# server of the script's own.

# Makes $work and exports XDG_RUNTIME_DIR inside it.
e2e_prepare() {
  work=$(mktemp -d)
  trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
  export XDG_RUNTIME_DIR="$work/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
}

e2e_copy_data() { # data-build-folder destination
  mkdir "$2"
  cp -r "$1/config.ini" "$1/skins" "$1/icons" "$2/"
}

# A script may define e2e_on_failure to show more (a helper's log) before it ends.
fail() {
  echo "FAIL: $*" >&2
  if declare -F e2e_on_failure >/dev/null; then e2e_on_failure >&2 || true; fi
  exit 1
}
step() { echo "== $*"; }

wait_for() { # condition-command, description: up to ten seconds
  for _ in $(seq 1 100); do
    if eval "$1"; then return 0; fi
    sleep 0.1
  done
  fail "$2"
}

# A loaded machine can deliver the first events before a window has settled: a click is
# repeated (at most three times) until what it should do has happened.
click_until() { # window x y button condition description
  for _ in 1 2 3; do
    xdotool mousemove --window "$1" "$2" "$3" click "$4"
    for _ in $(seq 1 30); do
      if eval "$5"; then return 0; fi
      sleep 0.1
    done
  done
  fail "$6"
}

# Other test runs on this machine start X servers too, from display 0 upwards: take a random
# high display, and make sure the server answering is our own and stays up.
e2e_try_x() { # screen-size
  local n=$((200 + RANDOM % 700))
  [ -e "/tmp/.X$n-lock" ] && return 1
  # -noreset: the first client's leaving would otherwise reset the server.
  Xvfb ":$n" -screen 0 "${1}x24" -nolisten tcp -noreset >/dev/null 2>&1 &
  local xvfb=$!
  for _ in $(seq 1 50); do
    kill -0 "$xvfb" 2>/dev/null || return 1
    if xdpyinfo -display ":$n" >/dev/null 2>&1; then
      sleep 0.2
      kill -0 "$xvfb" 2>/dev/null || return 1
      display=":$n"
      return 0
    fi
    sleep 0.1
  done
  kill "$xvfb" 2>/dev/null || true
  return 1
}

# Starts Xvfb on a free display and makes it the one the programs use.
e2e_start_x() { # screen-size, e.g. 1400x900
  step "X server"
  display=""
  for _ in 1 2 3 4 5; do
    if e2e_try_x "$1"; then break; fi
  done
  [ -n "$display" ] || fail "Xvfb did not start"
  export DISPLAY="$display"
  unset WAYLAND_DISPLAY
}
