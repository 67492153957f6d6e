#!/bin/sh
# The accessibility journey (accessibility_atspi.py) on a virtual X display and
# in a D-Bus session of its own, where the session bus starts the
# accessibility bus and its registry on the first ask, as a desktop would.
#   accessibility_xvfb.sh <telva binary> <demo service binary> <scratch dir>
set -eu
[ $# -eq 3 ] || { echo "usage: $0 <telva> <telva-demo-service> <scratch dir>" >&2; exit 2; }
here=$(dirname "$0")
# A server number of its own, away from the other window tests'.
exec xvfb-run -a -n 180 -s "-screen 0 900x1000x24 -nolisten tcp" \
  dbus-run-session -- /usr/bin/python3 "$here/accessibility_atspi.py" "$@"
