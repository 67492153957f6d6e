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

. "$(dirname "$0")/xvfb_common.sh"

service_pid=
trap 'kill $service_pid ${app_pid:-} 2>/dev/null || true' EXIT
start_service "$service"

TELVA_STATUS_URL="http://127.0.0.1:$port" TELVA_PROJECT_URL="http://127.0.0.1:$port/demo/services" \
  TELVA_BEARER_TOKEN=demo-bearer-token TELVA_DATA_DIR="$scratch/documents" TELVA_TEMP_DIR="$scratch/temp" \
  QT_QPA_PLATFORM=xcb "$telva" >"$scratch/telva.log" 2>&1 &
app_pid=$!

wait_for window_shown || fail "no TELVA window appeared"
eval "$(xdotool getwindowgeometry --shell "$wid")"  # WIDTH HEIGHT X Y

shot() { import -window root "$scratch/$1.png" 2>/dev/null; }
colours() { identify -format %k "$scratch/$1.png"; }
painted() { shot before && [ "$(colours before)" -ge 4 ]; }
wait_for painted || fail "the window shows fewer than 4 colours"

xdotool mousemove $(on_screen 384 760) click 1
changed() { shot after && ! cmp -s "$scratch/before.png" "$scratch/after.png" && [ "$(colours after)" -ge 4 ]; }
wait_for changed || fail "the window did not change after the click"
kill -0 $app_pid 2>/dev/null || fail "the app ended"
echo "painted $(colours before) colours, then $(colours after) after the click; screenshots in $scratch"
