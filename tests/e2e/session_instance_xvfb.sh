#!/bin/sh
# One `telva` per data directory, under Xvfb: a second launch on the directory
# of a running app (also through a link to it) hands over and ends with status
# 0, and the running app raises its window above another app's; a launch on
# another directory opens its own window; an app whose start-up shows no screen
# (only the missing-settings alert) answers too; after the holder was killed
# outright a new launch on its directory runs normally.
#   session_instance_xvfb.sh <telva binary> <demo service binary> <scratch dir>
set -eu
[ $# -eq 3 ] || { echo "usage: $0 <telva> <telva-demo-service> <scratch dir>" >&2; exit 2; }
telva=$1
scratch=$3
. "$(dirname "$0")/xvfb_common.sh"
. "$(dirname "$0")/app_session.sh"
begin_session 1200x1000 "$2" one two run
chmod 700 "$scratch/run"
ln -s one "$scratch/link-to-one"

# launch NAME DATA_DIR: starts the app in the background; its log is NAME.log.
launch() {
  env $demo_settings TELVA_DATA_DIR="$2" XDG_RUNTIME_DIR="$scratch/run" QT_QPA_PLATFORM=xcb \
    "$telva" >"$scratch/$1.log" 2>&1 &
  last_pid=$!
  pids="$pids $last_pid"
}
# Runs the app in the foreground with a time limit; its status is in $status.
launch_and_wait() {
  status=0
  env $demo_settings TELVA_DATA_DIR="$2" XDG_RUNTIME_DIR="$scratch/run" QT_QPA_PLATFORM=xcb \
    timeout 20 "$telva" >"$scratch/$1.log" 2>&1 || status=$?
}
opened() { log="$scratch/$1.log" && logged "FILE: intro"; }
count_is() { [ "$(windows)" -eq "$1" ]; }
# The window of process $1, as xwininfo writes ids.
window_of() { printf '0x%x' "$(xdotool search --all --onlyvisible --pid "$1" --name '^TELVA$' | head -n 1)"; }
# xwininfo lists the top-level windows from the topmost down (no window manager runs here).
above() { xwininfo -root -children | awk -v a="$1" -v b="$2" '$1 == a { pa = NR } $1 == b { pb = NR } END { exit !(pa && pb && pa < pb) }'; }

launch first "$scratch/one"
first=$last_pid
wait_for opened first || fail "the first launch did not open the intro"
wait_for count_is 1 || fail "no window for the first launch"
launch other "$scratch/two"
other=$last_pid
wait_for opened other || fail "a launch on another data directory did not open"
wait_for count_is 2 || fail "the other data directory has no window of its own"
above "$(window_of $other)" "$(window_of $first)" || fail "the newer window is not on top to begin with"

for spelling in "$scratch/one" "$scratch/link-to-one"; do
  launch_and_wait second "$spelling"
  [ $status -eq 0 ] || fail "the second launch on $spelling ended with status $status"
  grep -q '^INSTANCIA: TELVA ya está abierto' "$scratch/second.log" || fail "the second launch did not say it handed over"
  ! grep -q '^FILE: ' "$scratch/second.log" || fail "the second launch built a screen"
done
log="$scratch/first.log"
[ "$(grep -c '^INSTANCIA: ' "$log")" -eq 2 ] || fail "the running app did not answer both hand-overs"
wait_for above "$(window_of $first)" "$(window_of $other)" || fail "the running app did not raise its window"
count_is 2 || fail "a hand-over opened a window"
kill -0 $first || fail "the running app ended"

# A start-up that opens no screen (no settings, so only their alert) still answers later launches.
mkdir -p "$scratch/three" "$scratch/no-config"
env -u TELVA_STATUS_URL -u TELVA_PROJECT_URL -u TELVA_BEARER_TOKEN TELVA_DATA_DIR="$scratch/three" \
  XDG_CONFIG_HOME="$scratch/no-config" XDG_CONFIG_DIRS="$scratch/no-config" XDG_RUNTIME_DIR="$scratch/run" \
  QT_QPA_PLATFORM=xcb "$telva" >"$scratch/unset.log" 2>&1 &
unset_pid=$!
pids="$pids $unset_pid"
log="$scratch/unset.log"
wait_for logged "CONFIG: falta la variable TELVA_STATUS_URL" || fail "the launch without settings did not report them"
launch_and_wait second "$scratch/three"
[ $status -eq 0 ] || fail "a launch on the directory of an app showing no screen ended with status $status"
grep -q '^INSTANCIA: TELVA ya está abierto' "$scratch/second.log" || fail "no hand-over to an app showing no screen"
kill $unset_pid

# Killed outright, the first app leaves its lock behind: the next launch takes it over.
kill -KILL $first
wait $first 2>/dev/null || true
launch again "$scratch/one"
wait_for opened again || fail "after the holder died a new launch did not open"
! grep -q '^INSTANCIA: ' "$scratch/again.log" || fail "the new launch handed over to a dead app"
echo "second launches handed over and the running window came to the front; a dead holder's lock was taken over"
