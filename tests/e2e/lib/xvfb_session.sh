# Shared set-up of the end-to-end scripts, sourced after `set -euo pipefail`: a scratch folder
# with its own runtime folder, removed at exit together with every background job the script
# started (the X server among them), the data copy, the failure and wait helpers, and an X
# server of the script's own.

# Makes $work and exports XDG_RUNTIME_DIR inside it.
e2e_prepare() {
  work=$(mktemp -d)
  trap 'e2e_end_jobs; rm -rf "$work"' EXIT
  export XDG_RUNTIME_DIR="$work/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
}

# Ends every background job and waits, up to five seconds, until they are gone: some write
# their settings as they end (KWin does), into the folder about to be removed.
e2e_end_jobs() {
  local pids pid left
  pids=$(jobs -p)
  [ -n "$pids" ] || return 0
  kill $pids 2>/dev/null || true
  for _ in $(seq 1 50); do
    left=""
    for pid in $pids; do
      if kill -0 "$pid" 2>/dev/null; then left=1; fi
    done
    [ -n "$left" ] || return 0
    sleep 0.1
  done
  kill -KILL $pids 2>/dev/null || true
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
  Xvfb ":$n" -screen 0 "${1}x24" -nolisten tcp -noreset ${e2e_screen_dir:+-fbdir "$e2e_screen_dir"} \
    >/dev/null 2>&1 &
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

# Starts Xvfb on a free display and makes it the one the programs use. With e2e_screen_dir set
# (an existing folder), the server keeps its screen memory there as an XWD file, Xvfb_screen0.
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

# How many pixels, in thousandths, of the rectangle's lines y, y+step, ... are black in the
# screen memory itself. A GetImage of the root window is no substitute: Xvfb blacks out in it
# whatever the root's own visible region lacks, and that can cover a top-level window that is
# drawn correctly (the function menu above the main window was one such case).
e2e_screen_black_permille() { # x y w h step
  local file="$e2e_screen_dir/Xvfb_screen0"
  local -a head
  head=($(od -An -v -tu4 --endian=big -N 100 "$file"))
  local header=${head[0]} bpp=${head[11]} line=${head[12]} ncolours=${head[19]}
  local endian=little
  [ "${head[7]}" = 1 ] && endian=big
  [ "$bpp" = 32 ] || fail "the screen memory has $bpp bits a pixel, not 32"
  # Red, green and blue in the low 24 bits (awk has no bit operations to apply other masks).
  [ $((head[14] | head[15] | head[16])) = 16777215 ] || fail "the screen memory has other colour masks"
  local y black=0 total=0 counts
  for ((y = $2; y < $2 + $4; y += $5)); do
    counts=$(od -An -v -tu4 --endian=$endian -j $((header + 12 * ncolours + y * line + 4 * $1)) \
      -N $((4 * $3)) "$file" | awk '
        { for (i = 1; i <= NF; i++) { n++; if ($i % 16777216 == 0) b++ } } END { print b + 0, n + 0 }')
    black=$((black + ${counts% *}))
    total=$((total + ${counts#* }))
  done
  [ "$total" -gt 0 ] || fail "no pixels read from the screen memory"
  echo $((1000 * black / total))
}
