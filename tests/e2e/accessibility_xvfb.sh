#!/bin/sh
# The accessibility journey (accessibility_atspi.py) on a virtual X display and
# in a D-Bus session of its own, where the session bus starts the
# accessibility bus and its registry on the first ask, as a desktop would.
#   accessibility_xvfb.sh <telva binary> <demo service binary> <scratch dir>
set -eu
[ $# -eq 3 ] || { echo "usage: $0 <telva> <telva-demo-service> <scratch dir>" >&2; exit 2; }
here=$(dirname "$0")
mkdir -p "$3"
# The server picks a free display itself and writes its number: no race with
# the other X tests (of this or another checkout) starting at the same time.
displayfile="$3.display"
rm -f "$displayfile"
Xvfb -displayfd 1 -screen 0 900x1000x24 -nolisten tcp >"$displayfile" 2>"$3.xvfb.log" &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
i=0
until [ -s "$displayfile" ]; do
  i=$((i + 1))
  [ $i -lt 300 ] || { echo "FAIL: Xvfb gave no display" >&2; cat "$3.xvfb.log" >&2; exit 1; }
  sleep 0.1
done
DISPLAY=":$(head -n 1 "$displayfile")" dbus-run-session -- /usr/bin/python3 "$here/accessibility_atspi.py" "$@"
