#!/bin/sh
# Starts the `telva` binary on a virtual X display against the demo service,
# waits until its window is painted (several colours, not a blank frame),
# clicks in the content area with xdotool, and checks that the window changes
# and is still painted and the app still running afterwards. Screenshots
# (ImageMagick `import`) stay in the scratch directory.
#   qt_window_xvfb.sh <telva binary> <demo service binary> <scratch dir>
set -eu
[ $# -eq 3 ] || { echo "usage: $0 <telva> <telva-demo-service> <scratch dir>" >&2; exit 2; }
telva=$1
scratch=$3
. "$(dirname "$0")/xvfb_common.sh"
. "$(dirname "$0")/app_session.sh"
begin_session 900x1000 "$2" documents temp

log="$scratch/telva.log"
launch_app TELVA_DATA_DIR="$scratch/documents" TELVA_TEMP_DIR="$scratch/temp"

shot() { import -window root "$scratch/$1.png" 2>/dev/null; }
colours() { identify -format %k "$scratch/$1.png"; }
painted() { shot before && [ "$(colours before)" -ge 4 ]; }
wait_for painted || fail "the window shows fewer than 4 colours"

xdotool mousemove $(on_screen 384 760) click 1
changed() { shot after && ! cmp -s "$scratch/before.png" "$scratch/after.png" && [ "$(colours after)" -ge 4 ]; }
wait_for changed || fail "the window did not change after the click"
kill -0 $app_pid 2>/dev/null || fail "the app ended"
echo "painted $(colours before) colours, then $(colours after) after the click; screenshots in $scratch"
