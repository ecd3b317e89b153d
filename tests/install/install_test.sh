#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks that everything lands under it: both
# programs, the factory data as the build lays it out, the udev rule and the user unit.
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
echo "PASS"
