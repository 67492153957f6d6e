#!/bin/sh
# The accessibility journey (accessibility_atspi.py) on a virtual X display and
# in a D-Bus session of its own, where the session bus starts the
# accessibility bus and its registry on the first ask, as a desktop would.
#   accessibility_xvfb.sh <telva binary> <demo service binary> <scratch dir>
set -eu
[ $# -eq 3 ] || { echo "usage: $0 <telva> <telva-demo-service> <scratch dir>" >&2; exit 2; }
here=$(dirname "$0")
# The display's own files stay beside the scratch directory, which the journey empties.
scratch="$3-display"
rm -rf "$scratch"
mkdir -p "$scratch"
. "$here/xvfb_common.sh"
xvfb_pid=
trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
start_display 900x1000
dbus-run-session -- /usr/bin/python3 "$here/accessibility_atspi.py" "$@"
