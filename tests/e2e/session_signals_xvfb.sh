#!/bin/sh
# SIGTERM and SIGINT end the `telva` binary through its ordinary exit: exit
# status 0, and the per-run temporary directory, with the user's downloaded
# photo in it, is gone. The first run signs in through the window (the photo
# is downloaded at sign-in) and is ended by SIGTERM; the second opens the menu
# from the stored configuration, which the first run left intact, downloads
# the photo again and is ended by SIGINT.
#   session_signals_xvfb.sh <telva binary> <demo service binary> <scratch dir>
set -eu
[ $# -eq 3 ] || { echo "usage: $0 <telva> <telva-demo-service> <scratch dir>" >&2; exit 2; }
telva=$1
scratch=$3
. "$(dirname "$0")/xvfb_common.sh"
. "$(dirname "$0")/app_session.sh"
begin_session 900x1000 "$2" documents tmp

# No TELVA_TEMP_DIR: the app makes its own temporary directory under TMPDIR.
start_app() {
  log="$scratch/telva-$1.log"
  launch_app TELVA_DATA_DIR="$scratch/documents" TMPDIR="$scratch/tmp"
}
photo_kept() { ls "$scratch"/tmp/telva-*/imaTercero.jpg >/dev/null 2>&1; }
run_dirs() { find "$scratch/tmp" -mindepth 1 -maxdepth 1 -name 'telva-*' | wc -l; }

# Ends the app with signal $1 and checks what it leaves behind.
end_with() {
  kill -s "$1" $app_pid
  status=0
  wait $app_pid || status=$?
  app_pid=
  [ $status -eq 0 ] || fail "SIG$1 ended the app with status $status"
  [ "$(run_dirs)" -eq 0 ] || fail "SIG$1 left $(find "$scratch/tmp" -mindepth 1) behind"
  [ ! -e "$scratch/documents/data.db-journal" ] || fail "SIG$1 left a journal next to data.db"
}

start_app 1
wait_for logged "FILE: intro" || fail "no intro on the first launch"
sign_in lmartinez 'Estudiante1*'
wait_for settled_on ScreenMenu || fail "the student menu did not open after the sign-in"
photo_kept || fail "no photo in the run's temporary directory after the sign-in"
end_with TERM

start_app 2
wait_for settled_on ScreenMenu || fail "the second launch did not open the menu from the stored user"
photo_kept || fail "no photo downloaded on the second launch"
end_with INT
echo "SIGTERM and SIGINT each ended the app with status 0 and removed its temporary directory"
