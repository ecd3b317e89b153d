#!/usr/bin/env bash
# The real vel-tamsel (simulated mouse, offscreen, --screenshots) on odd data folders: every run
# ends by itself (the timeout only catches a hang), messages go to standard error instead of
# boxes nobody can close, and the status says whether the start could be done.
set -uo pipefail

bin="$1"
data_build="$2"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR="$work/runtime"
export QT_QPA_PLATFORM=offscreen
mkdir -m 700 "$XDG_RUNTIME_DIR"

failed=0
fresh() {
  rm -rf "$work/data" "$work/shots"
  mkdir "$work/data"
  cp -r "$data_build/config.ini" "$data_build/skins" "$data_build/icons" \
    "$data_build/constMacro.dat" "$work/data/"
}

# expect LABEL STATUS TEXT: runs the window and checks its status and that its output holds TEXT.
expect() {
  local label="$1" want="$2" text="$3" status=0
  timeout 60 "$bin/vel-tamsel" --simulate --data-dir "$work/data" --screenshots "$work/shots" \
    >"$work/out.txt" 2>&1 || status=$?
  if [ "$status" -ne "$want" ] || ! grep -qF -- "$text" "$work/out.txt"; then
    echo "FAIL: $label: status $status (want $want), output:" >&2
    cat "$work/out.txt" >&2
    failed=1
  else
    echo "ok: $label"
  fi
}

config="$work/data/config.ini"
fresh; rm "$config"; mkdir "$config"
expect "config.ini is a folder" 1 "$config is a folder, not a file"
fresh; rm "$config"; mkfifo "$config"
expect "config.ini is a FIFO" 1 "$config is not a regular file"
fresh; rm "$config"; ln -s /dev/zero "$config"
expect "config.ini links to /dev/zero" 1 "$config is not a regular file"
fresh; head -c 5242880 /dev/zero | tr '\0' ';' >>"$config"
expect "config.ini of 5 MiB" 1 "$config is larger than 4 MiB"
fresh; rm -rf "$work/data"
expect "--data-dir missing" 1 "--data-dir $work/data: no such folder"

fresh; printf '\xfe\xfd' >>"$config"
expect "config.ini not UTF-8 at its end" 0 ""
fresh; rm "$work/data/skins/INI_EN/macro/macroGrp.ini"
expect "macroGrp.ini missing" 0 "Can't find the file."
fresh; rm "$work/data/skins/INI_EN/macro/macroGrp.ini"; mkdir "$work/data/skins/INI_EN/macro/macroGrp.ini"
expect "macroGrp.ini is a folder" 0 "Can't find the file."
fresh; rm "$work/data/constMacro.dat"; mkdir "$work/data/constMacro.dat"
expect "constMacro.dat is a folder" 0 ""
fresh; rm "$work/data/skins/main_mask.jpg"
expect "main_mask.jpg missing" 1 "Cannot read the skin picture $work/data/skins/main_mask.jpg"
fresh; rm "$work/data/skins/main_mask.jpg"; mkfifo "$work/data/skins/main_mask.jpg"
expect "main_mask.jpg is a FIFO" 1 "Cannot read the skin picture"
skin="$work/data/skins/INI_EN"
fresh; rm "$skin/skin_main_en.ini"
expect "skin_main_en.ini missing" 1 "Cannot read the skin file: $skin/skin_main_en.ini does not exist"
fresh; rm "$skin/skin_main_en.ini"; mkdir "$skin/skin_main_en.ini"
expect "skin_main_en.ini is a folder" 1 "Cannot read the skin file: $skin/skin_main_en.ini is a folder"
fresh; rm "$skin/LBWarning_en.ini"; mkfifo "$skin/LBWarning_en.ini"
expect "LBWarning_en.ini is a FIFO" 1 "Cannot read the skin file: $skin/LBWarning_en.ini is not a"

# Many malformed skin entries: one message that names the file, not one box per entry.
fresh
# Three more commas on every numbered line: each BUTTONPOS entry then has more than six.
sed -i 's/^\([0-9][0-9]*=[^\r]*\)\(\r\?\)$/\1,x,y,z\2/' "$work/data/skins/INI_EN/skin_main_en.ini"
expect "malformed skin entries" 0 "skin_main_en.ini: "
if [ "$(grep -c 'Error INI' "$work/out.txt")" -ne 1 ]; then
  echo "FAIL: the malformed entries were not told in one message" >&2
  failed=1
fi

[ "$failed" -eq 0 ] && echo "PASS"
exit "$failed"
