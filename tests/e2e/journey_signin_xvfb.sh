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
[ $# -eq 3 ] || { echo "usage: $0 <telva> <telva-demo-service> <scratch dir>" >&2; exit 2; }
telva=$1
scratch=$3
user=lmartinez
password='Estudiante1*'
. "$(dirname "$0")/xvfb_common.sh"
. "$(dirname "$0")/app_session.sh"
begin_session 900x1000 "$2" documents temp

# Starts the app; its log goes to telva-<run>.log.
start_app() {
  log="$scratch/telva-$1.log"
  launch_app TELVA_DATA_DIR="$scratch/documents" TELVA_TEMP_DIR="$scratch/temp"
}

# ---- first launch: intro, login
start_app 1
wait_for logged "FILE: intro" || fail "no intro on the first launch"
wait_for settled_on ScreenLogin || fail "the login screen did not settle"
shot login

sign_in "$user" "$password"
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
