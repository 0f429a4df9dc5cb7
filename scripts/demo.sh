#!/usr/bin/env bash
# The program against the built-in device emulator:
#   scripts/demo.sh [vnt|fav]
# Installs what is missing, builds, prepares a program folder under the build
# tree, starts kovra-emu of that family linked as ports/com1 and starts
# kovra-setup on it. The emulated device holds a shop's articles
# (scripts/demo_articles.py); before the window starts, kovra-cli reads its
# tax rates, operators and articles into the tables, and the window opens on
# the articles tab. Without a display it runs under xvfb-run, takes a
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
# The shop's names carry the region's letters (č, ć, đ, š, ž): the device's
# texts are read with the region's Latin character set.
set_key F_FONT_CHARSET 238
if [ "$family" = fav ]; then
  # The emulated FAV device frames its answers AA 01 11.
  set_key F_IDKASA 1
  set_key F_VERZDRZ 17
fi

# The device's contents: the emulator's own, with the demo's articles. Made
# anew on every run, so that every demo starts from the same device.
demo_articles=300
rm -f "$home/device.json"
"$build/emulator/kovra-emu" --family "$family" --state "$home/device.json" >/dev/null 2>&1 &
seed_pid=$!
for _ in $(seq 50); do
  [ -s "$home/device.json" ] && break
  sleep 0.1
done
kill "$seed_pid" 2>/dev/null || true
wait "$seed_pid" 2>/dev/null || true
if [ ! -s "$home/device.json" ]; then
  echo "kovra-emu wrote no state file $home/device.json" >&2
  exit 1
fi
/usr/bin/python3 "$root/scripts/demo_articles.py" "$family" "$home/device.json" "$demo_articles"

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

# The tables get what the device holds, through the same procedures as the
# window's buttons. A read that does not end well stops the demo: a window
# with empty grids would show nothing of them.
read_into_tables() {
  local path=$1
  shift
  local out="$home/read.out"
  local code=0
  "$build/src/cli/kovra-cli" --home "$home" --login "SERVIS1:GiAwodFqnn" "$@" run "$path" \
    >"$out" 2>&1 || code=$?
  if [ "$code" -ne 0 ]; then
    local why="failed"
    case "$code" in
      2) why="unknown entry or bad arguments" ;;
      3) why="not built yet" ;;
      5) why="cancelled" ;;
      6) why="refused" ;;
      7) why="another program works on the folder" ;;
    esac
    echo "the demo could not read the device into the tables: kovra-cli run \"$path\"" \
      "ended with exit code $code ($why); its last lines:" >&2
    tail -n 15 "$out" >&2
    exit 1
  fi
  echo "read: $path"
}
read_into_tables "Poreske Stope/Ocitaj stope"
read_into_tables "Oprerateri /Ocitaj kasu"
if [ "$family" = vnt ]; then
  read_into_tables "Robe - Atrikli/Ocitaj sve"
else
  # The FAV full read asks for every one of the 12000 places, some minutes
  # at the device's pace: the demo reads the places its articles occupy.
  read_into_tables "Robe - Atrikli/Ocitaj robu od-do" --answer 1 --answer "$demo_articles"
fi
export KOVRA_TAB="Robe - Atrikli"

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
