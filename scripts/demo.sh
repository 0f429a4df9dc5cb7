#!/usr/bin/env bash
# The program against the built-in device emulator:
#   scripts/demo.sh [vnt|fav]
# Installs what is missing, builds, prepares a program folder under the build
# tree, starts kovra-emu of that family linked as ports/com1 and starts
# kovra-setup on it. Without a display it runs under xvfb-run, takes a
# screenshot into the build tree and ends; the emulator stops with the window.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

family=${1:-vnt}
case "$family" in
  vnt) device_type=3 ;;
  fav) device_type=2 ;;
  *) echo "usage: scripts/demo.sh [vnt|fav]" >&2; exit 2 ;;
esac

bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target kovra-setup kovra-cli kovra-emu

build="$root/build/default"
home="$build/demo/$family"
mkdir -p "$home"
"$build/src/cli/kovra-cli" --home "$home" init

# settings.ini keeps CR LF line ends; the keys are all in the template.
set_key() {
  sed -i "s/^$1=[^\r]*/$1=$2/" "$home/settings.ini"
}
set_key F_FISKUREDJ "$device_type"
set_key F_COMPORTNUMBER 1
if [ "$family" = fav ]; then
  # The emulated FAV device frames its answers AA 01 11.
  set_key F_IDKASA 1
  set_key F_VERZDRZ 17
fi

emu_pid=
cleanup() {
  if [ -n "$emu_pid" ] && kill -0 "$emu_pid" 2>/dev/null; then
    kill "$emu_pid" 2>/dev/null || true
    wait "$emu_pid" 2>/dev/null || true
  fi
}
trap cleanup EXIT

"$build/emulator/kovra-emu" --family "$family" --state "$home/device.json" \
  --link "$home/ports/com1" >"$home/kovra-emu.out" 2>&1 &
emu_pid=$!
for _ in $(seq 50); do
  [ -L "$home/ports/com1" ] && [ -s "$home/kovra-emu.out" ] && break
  sleep 0.1
done
if ! kill -0 "$emu_pid" 2>/dev/null; then
  echo "kovra-emu did not start:" >&2
  cat "$home/kovra-emu.out" >&2
  exit 1
fi
echo "kovra-emu ($family) on $(head -n1 "$home/kovra-emu.out"), linked as $home/ports/com1"

# A program folder named by KOVRA_HOME keeps its own activity log; the
# current folder is the demo's too, so nothing lands elsewhere.
cd "$home"
export KOVRA_HOME="$home"

# A technician's installation: the service logon once with "Auto Login"
# ticked, so the window logs on by itself and shows its whole menu
# ("Logovanje/Log Off" in the window undoes it).
"$build/src/cli/kovra-cli" --home "$home" \
  --answer '{"Ime":"SERVIS1","Lozinka":"GiAwodFqnn","Auto Login":"1"}' \
  run "Logovanje/Servisni pristup" >"$home/logon.out" 2>&1 ||
  { echo "the demo's service logon failed:" >&2; cat "$home/logon.out" >&2; exit 1; }

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  echo "kovra-setup: program folder $home; close the window to end the demo"
  "$build/src/app/kovra-setup"
  exit 0
fi

shot="$build/demo/screenshot-$family.png"
rm -f "$shot"
echo "No display: running under xvfb-run; the screenshot goes to $shot"
xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
  "$1" &
  app=$!
  sleep 5
  # The automatic logon greets the technician with a box: acknowledge it.
  xdotool key Return || true
  sleep 1
  import -window root "$2" || true
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
' _ "$build/src/app/kovra-setup" "$shot"
if [ -s "$shot" ]; then
  echo "Screenshot: $shot"
else
  echo "No screenshot was taken" >&2
  exit 1
fi
