#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks that everything lands under it: both
# programs, the factory data as the build lays it out, the udev rule, the user unit, and the
# desktop's files: the launcher entry and the autostart entry (checked by desktop-file-validate),
# the AppStream description (appstreamcli validate), the theme icons, the bash completion and the
# manual pages; and that the programs find the factory data under the prefix they are installed
# under.
set -euo pipefail

build="$1"
data_build="$2"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

for program in vel-tamsel vel-tamsel-ctl; do
  [ -x "$work/prefix/bin/$program" ] || fail "$program is not in <prefix>/bin"
done
[ -f "$work/prefix/lib/udev/rules.d/70-vel-tamsel.rules" ] || fail "no udev rule"
[ -f "$work/prefix/lib/systemd/user/vel-tamsel.service" ] || fail "no user unit"

factory="$work/prefix/share/vel-tamsel"
[ -f "$factory/config.ini" ] || fail "no factory config.ini"
# Every data file the build lays out beside the programs is factory data, and nothing else is.
(cd "$data_build" && find config.ini constMacro.dat Macro_EN.dat Macro_CN.dat skins icons -type f |
  sort) >"$work/built.txt"
(cd "$factory" && find . -type f | sed 's|^\./||' | sort) >"$work/installed.txt"
diff "$work/built.txt" "$work/installed.txt" || fail "the factory data differs from the build's data"
# Nothing may have gone outside the prefix: the install tree holds only these four folders.
extra=$(cd "$work/prefix" && find . -mindepth 1 -maxdepth 1 | sort | tr '\n' ' ')
[ "$extra" = "./bin ./lib ./share " ] || fail "unexpected top-level folders: $extra"
"$work/prefix/bin/vel-tamsel-ctl" --data-dir "$factory" show | grep -q '^profile=' ||
  fail "the installed vel-tamsel-ctl cannot read the factory data"
# Installed under another prefix than the configured one, the programs fill the per-user folder
# from the factory data of the prefix they are installed under.
XDG_DATA_HOME="$work/xdg" "$work/prefix/bin/vel-tamsel-ctl" show | grep -q '^profile=' ||
  fail "the installed vel-tamsel-ctl finds no factory data under its prefix"
cmp "$work/xdg/vel-tamsel/config.ini" "$factory/config.ini" ||
  fail "the per-user folder is not a copy of the installed factory data"

share="$work/prefix/share"
# The focus trackers of Plasma and GNOME, where their hosts look for them.
for file in kwin/scripts/vel-tamsel-focus/metadata.json kwin/scripts/vel-tamsel-focus/contents/code/main.js \
  gnome-shell/extensions/focus@vel-tamsel/metadata.json \
  gnome-shell/extensions/focus@vel-tamsel/extension.js gnome-shell/extensions/focus@vel-tamsel/focus.js; do
  [ -f "$share/$file" ] || fail "no $file"
done
for page in vel-tamsel vel-tamsel-ctl; do
  [ -f "$share/man/man1/$page.1" ] || fail "no manual page $page(1)"
done
desktop-file-validate "$share/applications/vel-tamsel.desktop" ||
  fail "the launcher entry does not validate"
appstreamcli validate --no-net "$share/metainfo/example.vel_tamsel.VelTamsel.metainfo.xml" ||
  fail "the AppStream description does not validate"
grep -q '^Icon=vel-tamsel$' "$share/applications/vel-tamsel.desktop" || fail "no icon in the entry"
for size in 48 64 128 256; do
  png="$share/icons/hicolor/${size}x${size}/apps/vel-tamsel.png"
  [ -f "$png" ] || fail "no ${size}px icon"
  # The PNG header's width and height, big-endian at bytes 16 and 20.
  read -r -a dims <<<"$(od -An -tu1 -j16 -N8 "$png")"
  width=$(((dims[0] << 24) | (dims[1] << 16) | (dims[2] << 8) | dims[3]))
  height=$(((dims[4] << 24) | (dims[5] << 16) | (dims[6] << 8) | dims[7]))
  [ "$width" -eq "$size" ] && [ "$height" -eq "$size" ] ||
    fail "the ${size}px icon is ${width}x${height}"
done
cmp -s "$share/icons/hicolor/scalable/apps/vel-tamsel.svg" "$data_build/icons/vel-tamsel.svg" ||
  fail "the scalable icon is not the tray icon's picture"

# The autostart entry the installed programs write starts the installed window, hidden.
XDG_CONFIG_HOME="$work/config" "$work/prefix/bin/vel-tamsel-ctl" autostart on ||
  fail "autostart on failed"
autostart="$work/config/autostart/vel-tamsel.desktop"
desktop-file-validate "$autostart" || fail "the autostart entry does not validate"
grep -qx "Exec=$work/prefix/bin/vel-tamsel --hidden" "$autostart" ||
  fail "the autostart entry does not start the installed window hidden: $(grep Exec "$autostart")"

# The completion offers the commands, the keys of set and the functions of a button.
completion="$share/bash-completion/completions/vel-tamsel-ctl"
complete_words() {
  bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _vel_tamsel_ctl
           printf "%s\n" "${COMPREPLY[@]}"' _ "$completion" "$@"
}
complete_words "$work/prefix/bin/vel-tamsel-ctl" se | grep -x set >/dev/null || fail "no command completion"
complete_words "$work/prefix/bin/vel-tamsel-ctl" --data-dir "$factory" set but |
  grep -x 'button.7=' >/dev/null || fail "no key completion"
complete_words "$work/prefix/bin/vel-tamsel-ctl" --data-dir "$factory" set button.0 = "" |
  grep -x 'macro:Office/.*' >/dev/null || fail "no macro completion after button.0="
echo "PASS"
