#!/bin/sh
# Starts the `telva` binary on a virtual X display against the demo service,
# waits until its window is painted (several colours, not a blank frame),
# clicks in the content area with xdotool, and checks that the window changes
# and is still painted and the app still running afterwards. Screenshots
# (ImageMagick `import`) stay in the scratch directory.
#   qt_window_xvfb.sh <telva binary> <demo service binary> <scratch dir>
set -eu

if [ "${1:-}" != "--inside" ]; then
  [ $# -eq 3 ] || { echo "usage: $0 <telva> <telva-demo-service> <scratch dir>" >&2; exit 2; }
  exec xvfb-run -a -s "-screen 0 900x1000x24 -nolisten tcp" "$0" --inside "$@"
fi
telva=$2
service=$3
scratch=$4
rm -rf "$scratch"
mkdir -p "$scratch/documents" "$scratch/temp"

fail() {
  echo "FAIL: $*" >&2
  for log in "$scratch"/*.log; do echo "--- $log" >&2; cat "$log" >&2; done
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

"$service" --port 0 --db "$scratch/demo.db" >"$scratch/service.log" 2>&1 &
service_pid=$!
trap 'kill $service_pid ${app_pid:-} 2>/dev/null || true' EXIT
service_port() { port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$scratch/service.log") && [ -n "$port" ]; }
wait_for service_port || fail "the demo service reported no port"

TELVA_STATUS_URL="http://127.0.0.1:$port" TELVA_PROJECT_URL="http://127.0.0.1:$port/demo/services" \
  TELVA_BEARER_TOKEN=demo-bearer-token TELVA_DATA_DIR="$scratch/documents" TELVA_TEMP_DIR="$scratch/temp" \
  QT_QPA_PLATFORM=xcb "$telva" >"$scratch/telva.log" 2>&1 &
app_pid=$!

window_shown() { wid=$(xdotool search --onlyvisible --name '^TELVA$' 2>/dev/null | head -n 1) && [ -n "$wid" ]; }
wait_for window_shown || fail "no TELVA window appeared"
eval "$(xdotool getwindowgeometry --shell "$wid")"  # WIDTH HEIGHT X Y

# A content point (units) on the screen, through the letterbox.
on_screen() {
  awk -v w="$WIDTH" -v h="$HEIGHT" -v x="$X" -v y="$Y" -v cx="$1" -v cy="$2" 'BEGIN {
    s = w / 768; if (h / 1366 < s) s = h / 1366
    printf "%d %d", x + (w - 768 * s) / 2 + cx * s, y + (h - 1366 * s) / 2 + cy * s }'
}

shot() { import -window root "$scratch/$1.png" 2>/dev/null; }
colours() { identify -format %k "$scratch/$1.png"; }
painted() { shot before && [ "$(colours before)" -ge 4 ]; }
wait_for painted || fail "the window shows fewer than 4 colours"

xdotool mousemove $(on_screen 384 760) click 1
changed() { shot after && ! cmp -s "$scratch/before.png" "$scratch/after.png" && [ "$(colours after)" -ge 4 ]; }
wait_for changed || fail "the window did not change after the click"
kill -0 $app_pid 2>/dev/null || fail "the app ended"
echo "painted $(colours before) colours, then $(colours after) after the click; screenshots in $scratch"
