#!/usr/bin/env bash
# Pictures of the window on a small and on a scaled screen, to look at:
#   scripts/screenshots.sh [OUTDIR]        (default: build/default/shots)
# Each screen runs under Xvfb with a window manager (openbox), the program on a
# folder prepared as the demo's (kovra-emu as ports/com1, the service logon
# with "Auto Login"): 800x600 at scale 1, and 1920x1080 with QT_SCALE_FACTOR=2.
# For each it saves NAME-start.png (the window as it comes up, with the
# logon's greeting), NAME.png (maximized by a double click on its title bar)
# and NAME.txt (the screen's and the maximized window's geometry).
#
#   scripts/screenshots.sh --guide [OUTDIR]   (default: docs/images)
# The pictures of the user guide, from the running program on a 1280x800
# screen: start.png (the window after the automatic logon), dumps.png (the
# "Fiskalne Funkcije" menu), articles.png
# (the articles tab holding the articles read from the emulated device),
# print-preview.png (its "Stampanje"), leveling.png (the leveling tab) and printed-list.png (the first page of the
# article list as "Stampanje" prints it). A scene that cannot be reached is
# skipped with a note and the others still run, so the script can be re-run
# as the window grows.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build="$root/build/default"

# Waits for the main window (its title) and prints its id.
main_window() {
  local win=
  for _ in $(seq 150); do
    win=$(xdotool search --onlyvisible --name '^SIFARNICI$' 2>/dev/null | head -n1 || true)
    [ -n "$win" ] && break
    sleep 0.2
  done
  echo "$win"
}

if [ "${1:-}" = "--inside-guide" ]; then
  # Inside xvfb-run: outdir home
  out=$2 home=$3
  # The screen while the window titled $1 is up, into $2; then Esc closes it.
  shoot_window() {
    local win
    win=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1 || true)
    if [ -z "$win" ]; then
      echo "guide: $2 skipped (no window \"$1\")" >&2
      return
    fi
    import -window root "$out/$2"
    xdotool windowactivate --sync "$win" key Escape 2>/dev/null || true
    sleep 1
  }
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
  cd "$home"
  KOVRA_HOME="$home" "$build/src/app/kovra-setup" >"$home/kovra-setup.out" 2>&1 &
  app=$!
  win=$(main_window)
  if [ -z "$win" ]; then
    echo "guide: no window" >&2; cat "$home/kovra-setup.out" >&2
    kill "$app" "$wm" 2>/dev/null || true
    exit 1
  fi
  sleep 3
  # The greeting box of the automatic logon, if it is up; then the window
  # over the whole screen.
  xdotool key Return || true
  sleep 1
  xdotool windowactivate --sync "$win" 2>/dev/null || true
  xdotool windowmove --sync "$win" 0 0 windowsize --sync "$win" 1280 770 2>/dev/null || true
  sleep 1
  import -window root "$out/start.png"
  # "Komunikacija" is an item of the menu bar itself: the serial settings.
  xdotool mousemove 332 28 click 1
  sleep 2
  import -window root "$out/comm-settings.png"
  xdotool key Escape
  sleep 1
  # The menus open by their underlined letters: Fiskalne Funkcije (the dumps).
  xdotool key alt+f
  sleep 1
  import -window root "$out/dumps.png"
  xdotool key Escape
  sleep 0.5
  # The tabs by their places in the tab bar of the 1280x770 window: where the
  # tab captions lie with the default fonts under Xvfb. Check articles.png
  # and leveling.png after a change to the tabs.
  X=$(xwininfo -id "$win" | awk '/Absolute upper-left X/ {print $4}')
  Y=$(xwininfo -id "$win" | awk '/Absolute upper-left Y/ {print $4}')
  xdotool mousemove $((X + 620)) $((Y + 50)) click 1
  sleep 1
  import -window root "$out/articles.png"
  # "Import Baze": the import dialog over the articles tab.
  xdotool mousemove 1086 260 click 1
  sleep 2
  shoot_window 'FISCAL IMPORT DATA' import.png
  # "Stampanje" of the articles tab: the print preview of the list.
  xdotool mousemove $((X + 1212)) $((Y + 240)) click 1
  sleep 3
  shoot_window 'Lista artikala fiskalne kase' print-preview.png
  xdotool mousemove $((X + 712)) $((Y + 50)) click 1
  sleep 1
  import -window root "$out/leveling.png"
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  kill "$wm" 2>/dev/null || true
  exit 0
fi

if [ "${1:-}" = "--guide" ]; then
  out=${2:-$root/docs/images}
  mkdir -p "$out"
  out=$(cd "$out" && pwd)
  cmake --build --preset default --target kovra-setup kovra-cli kovra-emu >/dev/null
  home="$build/shots-home/guide"
  rm -rf "$home"
  mkdir -p "$home"
  cli() { (cd "$home" && "$build/src/cli/kovra-cli" --home "$home" "$@"); }
  cli init >/dev/null
  sed -i "s/^F_COMPORTNUMBER=[^\r]*/F_COMPORTNUMBER=1/" "$home/settings.ini"
  # The device texts carry the local letters in the Central European table.
  sed -i "s/^F_FONT_CHARSET=[^\r]*/F_FONT_CHARSET=238/" "$home/settings.ini"
  "$build/emulator/kovra-emu" --family vnt --state "$home/device.json" \
    --link "$home/ports/com1" >"$home/kovra-emu.out" 2>&1 &
  emu=$!
  trap 'kill "$emu" 2>/dev/null || true' EXIT
  for _ in $(seq 50); do
    [ -L "$home/ports/com1" ] && [ -s "$home/kovra-emu.out" ] && break
    sleep 0.1
  done
  login=(--login SERVIS1:GiAwodFqnn)
  # The emulated device's articles 1-20 into the local list.
  cli "${login[@]}" --answer 1 --answer 20 run "Sifarnici/Ocitavanje Artikala od nekog broja" \
    >"$home/read.out" 2>&1 || echo "guide: reading the articles failed (see $home/read.out)" >&2
  cli "${login[@]}" --answer "$home/artikli.pdf" run "Robe - Atrikli/Stampanje" >"$home/print.out" 2>&1 &&
    pdftoppm -r 60 -png -singlefile "$home/artikli.pdf" "$out/printed-list" ||
    echo "guide: printed-list.png skipped (see $home/print.out)" >&2
  # The window logs on by itself, as a technician's installation does.
  cli --answer '{"Ime":"SERVIS1","Lozinka":"GiAwodFqnn","Auto Login":"1"}' \
    run "Logovanje/Servisni pristup" >"$home/logon.out" 2>&1 || true
  xvfb-run -a -s "-screen 0 1280x800x24" bash "$root/scripts/screenshots.sh" --inside-guide "$out" "$home" ||
    echo "guide: the window scenes were skipped" >&2
  ls "$out"
  exit 0
fi

if [ "${1:-}" = "--inside" ]; then
  # Inside xvfb-run: name width height scale outdir home
  name=$2 width=$3 height=$4 scale=$5 out=$6 home=$7
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
  cd "$home"
  KOVRA_HOME="$home" QT_SCALE_FACTOR="$scale" "$build/src/app/kovra-setup" >"$home/kovra-setup.out" 2>&1 &
  app=$!
  win=
  for _ in $(seq 150); do
    win=$(xdotool search --onlyvisible --name '^SIFARNICI$' 2>/dev/null | head -n1 || true)
    [ -n "$win" ] && break
    sleep 0.2
  done
  if [ -z "$win" ]; then
    echo "$name: no window" >&2; cat "$home/kovra-setup.out" >&2
    kill "$app" "$wm" 2>/dev/null || true
    exit 1
  fi
  sleep 3
  import -window root "$out/$name-start.png"
  # The greeting box of the automatic logon, if it is up.
  xdotool key Return || true
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$win")"
  xdotool mousemove $((X + WIDTH / 2)) $((Y > 12 ? Y - 10 : 2)) click --repeat 2 --delay 80 1
  sleep 2
  import -window root "$out/$name.png"
  {
    echo "screen ${width}x${height}, QT_SCALE_FACTOR=$scale"
    xdotool getwindowgeometry "$win"
    xwininfo -id "$win" -frame | grep -E 'Absolute|Width|Height' || true
  } >"$out/$name.txt"
  kill "$app" 2>/dev/null || true
  wait "$app" 2>/dev/null || true
  kill "$wm" 2>/dev/null || true
  exit 0
fi

out=${1:-$build/shots}
mkdir -p "$out"
out=$(cd "$out" && pwd)
cmake --build --preset default --target kovra-setup kovra-cli kovra-emu >/dev/null

shoot() {
  # name width height scale [device family: a VNT window facing a FAV device
  # gets no answer, as with no device at all]
  local name=$1 width=$2 height=$3 scale=$4 device=${5:-vnt}
  local home="$build/shots-home/$name"
  rm -rf "$home"
  mkdir -p "$home"
  (cd "$home" && "$build/src/cli/kovra-cli" --home "$home" init >/dev/null)
  sed -i "s/^F_COMPORTNUMBER=[^\r]*/F_COMPORTNUMBER=1/" "$home/settings.ini"
  # The device texts carry the local letters in the Central European table.
  sed -i "s/^F_FONT_CHARSET=[^\r]*/F_FONT_CHARSET=238/" "$home/settings.ini"
  "$build/emulator/kovra-emu" --family "$device" --state "$home/device.json" \
    --link "$home/ports/com1" >"$home/kovra-emu.out" 2>&1 &
  local emu=$!
  for _ in $(seq 50); do
    [ -L "$home/ports/com1" ] && [ -s "$home/kovra-emu.out" ] && break
    sleep 0.1
  done
  # (Run in the folder: any file written to the current folder stays with it.)
  if [ "$device" = vnt ]; then
    (cd "$home" && "$build/src/cli/kovra-cli" --home "$home" \
      --answer '{"Ime":"SERVIS1","Lozinka":"GiAwodFqnn","Auto Login":"1"}' \
      run "Logovanje/Servisni pristup" >"$home/logon.out" 2>&1) || true
  fi
  xvfb-run -a -s "-screen 0 ${width}x${height}x24" \
    bash "$root/scripts/screenshots.sh" --inside "$name" "$width" "$height" "$scale" "$out" "$home" || true
  kill "$emu" 2>/dev/null || true
  wait "$emu" 2>/dev/null || true
  echo "$name: $(tr '\n' ' ' <"$out/$name.txt" 2>/dev/null)"
}

shoot small-800x600 800 600 1
shoot scaled-1920x1080-x2 1920 1080 2
shoot nodevice-800x600 800 600 1 fav
echo "pictures in $out"
