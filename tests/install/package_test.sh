#!/usr/bin/env bash
# Makes the Debian package from the built tree and checks it as a user would get it: lintian
# finds no error, every file lies where the package should put it, the unpacked programs run
# and find the unpacked factory data, both manual pages render without a warning and describe
# every option and command --help names, and dpkg installs, removes and purges it in a scratch
# root without leaving a file behind.
set -euo pipefail

source_dir="$1"
build="$2"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

deb=$("$source_dir/scripts/package" --build-dir "$build" --no-build) || fail "scripts/package failed"
[ -f "$deb" ] || fail "scripts/package printed no package: $deb"

# --- lintian: no error (warnings are shown, not failed on)
if ! lintian --fail-on error "$deb" >"$work/lintian.txt" 2>&1; then
  cat "$work/lintian.txt" >&2
  fail "lintian reports errors"
fi
cat "$work/lintian.txt"

# --- the package's fields
field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = vel-tamsel ] || fail "package name $(field Package)"
depends=$(field Depends)
for library in libc6 libudev1 libqt6widgets6 libqt6dbus6 libqt6svg6; do
  grep -q "\b$library\b" <<<"$depends" || fail "Depends lacks $library: $depends"
done
[ "$(field Description | wc -l)" -gt 3 ] || fail "no long description"
dpkg-deb --ctrl-tarfile "$deb" | tar -x -C "$work" ./postinst ./postrm
for script in postinst postrm; do
  grep -q 'udevadm control --reload-rules' "$work/$script" || fail "$script does not reload udev"
done

# --- where every file goes
dpkg-deb --fsys-tarfile "$deb" | tar -t | sed 's|^\./|/|' | grep -v '/$' | sort >"$work/contents.txt"
expected=(
  /usr/bin/vel-tamsel
  /usr/bin/vel-tamsel-ctl
  /usr/share/vel-tamsel/config.ini
  /usr/lib/udev/rules.d/70-vel-tamsel.rules
  /usr/lib/systemd/user/vel-tamsel.service
  /usr/share/applications/vel-tamsel.desktop
  /usr/share/metainfo/example.vel_tamsel.VelTamsel.metainfo.xml
  /usr/share/icons/hicolor/48x48/apps/vel-tamsel.png
  /usr/share/icons/hicolor/256x256/apps/vel-tamsel.png
  /usr/share/icons/hicolor/scalable/apps/vel-tamsel.svg
  /usr/share/bash-completion/completions/vel-tamsel-ctl
  /usr/share/man/man1/vel-tamsel.1.gz
  /usr/share/man/man1/vel-tamsel-ctl.1.gz
  /usr/share/doc/vel-tamsel/copyright
  /usr/share/doc/vel-tamsel/changelog.gz
)
for path in "${expected[@]}"; do
  grep -qx "$path" "$work/contents.txt" || fail "the package lacks $path"
done
allowed='^/usr/(bin/vel-tamsel(-ctl)?|share/vel-tamsel/.*|lib/udev/rules\.d/70-vel-tamsel\.rules|'
allowed+='lib/systemd/user/vel-tamsel\.service|share/applications/vel-tamsel\.desktop|'
allowed+='share/metainfo/[^/]*|share/icons/hicolor/[^/]*/apps/vel-tamsel\.(png|svg)|'
allowed+='share/bash-completion/completions/vel-tamsel-ctl|share/man/man1/vel-tamsel(-ctl)?\.1\.gz|'
allowed+='share/kwin/scripts/vel-tamsel-focus/.*|share/gnome-shell/extensions/focus@vel-tamsel/.*|'
allowed+='share/doc/vel-tamsel/[^/]*)$'
stray=$(grep -Ev "$allowed" "$work/contents.txt" || true)
[ -z "$stray" ] || fail "files outside the expected places: $stray"
# The factory data is what the build lays out beside its programs, no more, no less.
(cd "$build/bin" && find config.ini constMacro.dat Macro_EN.dat Macro_CN.dat skins icons -type f |
  sort) >"$work/built.txt"
sed -n 's|^/usr/share/vel-tamsel/||p' "$work/contents.txt" >"$work/packaged.txt"
diff "$work/built.txt" "$work/packaged.txt" || fail "the packaged factory data differs from the build's"
# Any uinput rule is documentation: copied by hand, never active on install.
for rule in "$source_dir"/udev/*uinput* "$source_dir"/udev/opt-in/*uinput*; do
  [ -e "$rule" ] || continue
  name=$(basename "$rule")
  grep -qx "/usr/share/doc/vel-tamsel/$name" "$work/contents.txt" || fail "$name is not in the docs"
  ! grep -q "/rules\.d/.*uinput" "$work/contents.txt" || fail "a uinput rule is active"
done

# --- the unpacked programs
root="$work/root"
dpkg -x "$deb" "$root"
ctl="$root/usr/bin/vel-tamsel-ctl"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build/CMakeCache.txt")
[ "$("$ctl" --version)" = "vel-tamsel-ctl $version" ] || fail "vel-tamsel-ctl --version: $("$ctl" --version)"
QT_QPA_PLATFORM=offscreen "$root/usr/bin/vel-tamsel" --version | grep -q "$version" ||
  fail "vel-tamsel --version"
cp -R "$root/usr/share/vel-tamsel" "$work/data"
inode=$(stat -c %i "$work/data/config.ini")
"$ctl" --data-dir "$work/data" --simulate --trace - apply >"$work/apply.txt" ||
  fail "the packaged vel-tamsel-ctl --simulate apply failed: $(cat "$work/apply.txt")"
grep -q '^+[0-9.]* > 07 ' "$work/apply.txt" || fail "apply sent no report: $(cat "$work/apply.txt")"
# Applying the factory profile writes the values config.ini holds already, as a new file.
[ "$(stat -c %i "$work/data/config.ini")" != "$inode" ] || fail "apply did not write config.ini"
grep -qx 'CurConfig=1.*' "$work/data/config.ini" || fail "apply wrote no CurConfig"
# Without --data-dir the per-user folder is filled from the data of the prefix the program is
# installed under.
XDG_DATA_HOME="$work/xdg" "$ctl" show | grep -q '^profile=' || fail "the packaged program finds no data"
cmp "$work/xdg/vel-tamsel/config.ini" "$root/usr/share/vel-tamsel/config.ini" ||
  fail "the per-user folder is not a copy of the packaged factory data"

# --- the manual pages
for page in vel-tamsel vel-tamsel-ctl; do
  file="$root/usr/share/man/man1/$page.1.gz"
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man $page warns: $warnings"
  LC_ALL=C MANWIDTH=200 man -l "$file" 2>/dev/null >"$work/$page.txt"
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" ENVIRONMENT FILES; do
    grep -qx "$section" "$work/$page.txt" || fail "man $page has no $section"
  done
done
# Every option --help names is in the page, and for vel-tamsel-ctl every command and exit code.
for option in $(QT_QPA_PLATFORM=offscreen "$root/usr/bin/vel-tamsel" --help | grep -o -- '--[a-z-]*'); do
  grep -q -- "^ *$option\b" "$work/vel-tamsel.txt" || fail "man vel-tamsel lacks $option"
done
"$ctl" --help >"$work/ctl-help.txt"
for option in $(grep -o -- '^  --[a-z-]*' "$work/ctl-help.txt"); do
  grep -q -- "^ *$option\b" "$work/vel-tamsel-ctl.txt" || fail "man vel-tamsel-ctl lacks $option"
done
sed -n '/^Commands:/,/^$/s/^  \([a-z-]*\).*/\1/p' "$work/ctl-help.txt" >"$work/commands.txt"
[ "$(wc -l <"$work/commands.txt")" -gt 10 ] || fail "no commands in --help"
while read -r command; do
  grep -q "^ *$command\b" "$work/vel-tamsel-ctl.txt" || fail "man vel-tamsel-ctl lacks $command"
done <"$work/commands.txt"
codes=$(sed -n '/^Exit status:/,$p' "$work/ctl-help.txt" | tr '\n' ' ' | grep -o '[0-9]\+ [a-z]' |
  grep -o '^[0-9]*')
[ -n "$codes" ] || fail "no exit status in --help"
for code in $codes; do
  grep -Eq "^ *$code( |$)" "$work/vel-tamsel-ctl.txt" || fail "man vel-tamsel-ctl lacks exit status $code"
done

# --- install, remove and purge with dpkg, in a scratch root (its scripts run outside a chroot,
# with DPKG_ROOT set, so they leave the running system's udev alone)
admin="$work/dpkg-root"
mkdir -p "$admin/var/lib/dpkg/info" "$admin/var/lib/dpkg/updates" "$admin/var/log"
touch "$admin/var/lib/dpkg/status"
run_dpkg() {
  dpkg --root="$admin" --force-not-root --force-script-chrootless --force-depends \
    --log=/dev/null "$@" >>"$work/dpkg.log" 2>&1 || {
    cat "$work/dpkg.log" >&2
    fail "dpkg $* failed"
  }
}
run_dpkg --install "$deb"
[ -x "$admin/usr/bin/vel-tamsel-ctl" ] || fail "dpkg --install put no vel-tamsel-ctl"
run_dpkg --remove vel-tamsel
run_dpkg --purge vel-tamsel
left=$(cd "$admin" && find . -path ./var/lib/dpkg -prune -o -path ./var/log -prune -o -type f -print)
[ -z "$left" ] || fail "files left after purge: $left"
echo "PASS"
