#!/bin/sh
# Starts the `telva` binary on a virtual X display, takes a screenshot, clicks
# the button of the first screen with xdotool and checks that the window was
# painted (several colours), that the click reached the app through the
# letterbox (the second screen's header colour shows up) and that the app is
# still running afterwards.
#   qt_window_xvfb.sh <telva binary> <scratch dir>
set -eu

if [ "${1:-}" != "--inside" ]; then
  [ $# -eq 2 ] || { echo "usage: $0 <telva> <scratch dir>" >&2; exit 2; }
  exec xvfb-run -a -s "-screen 0 900x1000x24 -nolisten tcp" "$0" --inside "$1" "$2"
fi
telva=$2
scratch=$3
rm -rf "$scratch"
mkdir -p "$scratch/documents" "$scratch/temp"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Polls `$@` every 0.1 s for up to 20 s: waiting on the app, never a fixed sleep.
wait_for() {
  i=0
  until "$@"; do
    i=$((i + 1))
    [ $i -lt 200 ] || return 1
    sleep 0.1
  done
}

TELVA_DATA_DIR=$scratch/documents TELVA_TEMP_DIR=$scratch/temp QT_QPA_PLATFORM=xcb \
  "$telva" >"$scratch/telva.log" 2>&1 &
app=$!
trap 'kill $app 2>/dev/null || true' EXIT

window_shown() { wid=$(xdotool search --onlyvisible --name '^TELVA$' 2>/dev/null | head -n 1) && [ -n "$wid" ]; }
wait_for window_shown || fail "no TELVA window appeared"

eval "$(xdotool getwindowgeometry --shell "$wid")"  # WIDTH HEIGHT X Y
# A content point (units) on the screen, through the letterbox.
on_screen() {
  awk -v w="$WIDTH" -v h="$HEIGHT" -v x="$X" -v y="$Y" -v cx="$1" -v cy="$2" -v fmt="$3" 'BEGIN {
    s = w / 768; if (h / 1366 < s) s = h / 1366
    printf fmt, x + (w - 768 * s) / 2 + cx * s, y + (h - 1366 * s) / 2 + cy * s }'
}
click=$(on_screen 384 760 "%d %d")  # the button's centre
header=$(on_screen 20 20 "%d,%d")   # left end of the header: the new screen covers it last

shot() { import -window root "$scratch/$1.png" 2>/dev/null; }
colours() { identify -format %k "$scratch/$1.png"; }
pixel() { identify -format "%[pixel:p{$header}]" "$scratch/$1.png"; }
painted() { shot before && [ "$(colours before)" -ge 4 ]; }
wait_for painted || fail "the window shows fewer than 4 colours: $(colours before)"
first=$(pixel before)

xdotool mousemove $click click 1
second_screen() { shot after && [ "$(pixel after)" != "$first" ] && [ "$(colours after)" -ge 4 ]; }
wait_for second_screen || fail "the click changed nothing (header stays $first)"

kill -0 $app 2>/dev/null || fail "the app ended: $(cat "$scratch/telva.log")"
echo "painted $(colours before) colours, header $first -> $(pixel after); screenshots in $scratch"
