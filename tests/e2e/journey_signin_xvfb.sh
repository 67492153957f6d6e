#!/bin/sh
# The sign-in journey through the `telva` binary itself, on a virtual X display
# with real X input: the intro, a click into the user name field (a content
# point mapped into the window through its geometry and the letterbox rule),
# the user name and password typed with the keyboard, the menu, a click on
# its grades option; then the app is ended and started again, and opens the
# menu straight away from its stored configuration. Neither the app's log
# nor the demo service's log may show the password typed.
#   journey_signin_xvfb.sh <telva binary> <demo service binary> <scratch dir>
set -eu

if [ "${1:-}" != "--inside" ]; then
  [ $# -eq 3 ] || { echo "usage: $0 <telva> <telva-demo-service> <scratch dir>" >&2; exit 2; }
  # A server number of its own, away from the other window test's: two xvfb-run -a started at once
  # may both take the first free one.
  exec xvfb-run -a -n 170 -s "-screen 0 900x1000x24 -nolisten tcp" "$0" --inside "$@"
fi
telva=$2
service=$3
scratch=$4
user=lmartinez
password='Estudiante1*'
rm -rf "$scratch"
mkdir -p "$scratch/documents" "$scratch/temp"

. "$(dirname "$0")/xvfb_common.sh"

service_pid=
app_pid=
trap 'kill $service_pid $app_pid 2>/dev/null || true' EXIT
start_service "$service"

# Starts the app; its log goes to telva-<run>.log.
start_app() {
  TELVA_STATUS_URL="http://127.0.0.1:$port" TELVA_PROJECT_URL="http://127.0.0.1:$port/demo/services" \
    TELVA_BEARER_TOKEN=0f1e2d3c4b5a69788796a5b4c3d2e1f0 TELVA_DATA_DIR="$scratch/documents" \
    TELVA_TEMP_DIR="$scratch/temp" QT_QPA_PLATFORM=xcb "$telva" >"$scratch/telva-$1.log" 2>&1 &
  app_pid=$!
  log="$scratch/telva-$1.log"
  wait_for window_shown || fail "no TELVA window appeared (run $1)"
  eval "$(xdotool getwindowgeometry --shell "$wid")"  # WIDTH HEIGHT X Y
}

click() { xdotool mousemove $(on_screen "$1" "$2") click 1; }

logged() { grep -q "^$1\$" "$log"; }
shot() { import -window "$wid" "$scratch/$1.png" 2>/dev/null; }
# The window has stopped changing: two screenshots in a row are the same.
still() { shot still-a && shot still-b && cmp -s "$scratch/still-a.png" "$scratch/still-b.png"; }
settled_on() { logged "FILE: $1" && still; }

# ---- first launch: intro, login
start_app 1
wait_for logged "FILE: intro" || fail "no intro on the first launch"
wait_for settled_on ScreenLogin || fail "the login screen did not settle"
shot login

# The user name field is centred at (384, 590) on the login screen.
click 384 590
xdotool type --delay 30 "$user"
# Return moves on to the password field, and Return there signs in.
xdotool key Return
xdotool type --delay 30 "$password"
xdotool key Return
wait_for settled_on ScreenMenu || fail "the student menu did not open after the sign-in"
shot menu
grep -q "^POST /demo/services/basf00/login/fetch/$user 200" "$scratch/service.log" || fail "no sign-in request"

# The grades option: first column of the third row of the grid.
click 128 947
wait_for settled_on notas || fail "the grades option did not open the programs"
shot notas

# ---- the app ends and starts again: straight into the menu
kill $app_pid
wait $app_pid 2>/dev/null || true
start_app 2
wait_for settled_on ScreenMenu || fail "the second launch did not open the menu"
shot menu-again
! logged "FILE: intro" || fail "the second launch showed the intro"
! logged "FILE: ScreenLogin" || fail "the second launch showed the login"

kill $app_pid
wait $app_pid 2>/dev/null || true
app_pid=
for log in "$scratch"/*.log; do
  ! grep -qF "$password" "$log" || fail "$log shows the password typed"
done
echo "signed in through the window, restarted into the menu; screenshots in $scratch"
