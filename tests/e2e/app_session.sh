# More helpers for the tests that drive the `telva` binary itself (sourced
# after xvfb_common.sh): windows, clicks, screenshots and the sign-in.

# The usual start of such a test: $scratch made afresh with the directories
# named after the first two arguments, a display of $1 pixels and the demo
# service $2 started, and whatever the test starts ended when it exits
# ($app_pid, or the list in $pids).
begin_session() {
  size=$1
  service=$2
  shift 2
  rm -rf "$scratch"
  mkdir -p "$scratch"
  for dir in "$@"; do mkdir -p "$scratch/$dir"; done
  service_pid=
  app_pid=
  pids=
  xvfb_pid=
  trap 'kill $service_pid $app_pid $pids $xvfb_pid 2>/dev/null || true' EXIT
  start_display "$size"
  start_service "$service"
}

# Starts $telva on the display against the demo service, with the settings
# given as NAME=value; its output goes to $log. Sets $app_pid and waits for
# the window (env runs the app itself, so $! is the app's pid).
launch_app() {
  env $demo_settings QT_QPA_PLATFORM=xcb "$@" "$telva" >"$log" 2>&1 &
  app_pid=$!
  find_window
}

windows() { xdotool search --onlyvisible --name '^TELVA$' 2>/dev/null | wc -l; }
# Waits for a TELVA window and reads its geometry (WIDTH HEIGHT X Y).
find_window() {
  wait_for window_shown || fail "no TELVA window appeared"
  eval "$(xdotool getwindowgeometry --shell "$wid")"
}
click() { xdotool mousemove $(on_screen "$1" "$2") click 1; }

logged() { grep -q "^$1\$" "$log"; }
shot() { import -window "$wid" "$scratch/$1.png" 2>/dev/null; }
# The window has stopped changing: two screenshots in a row are the same.
still() { shot still-a && shot still-b && cmp -s "$scratch/still-a.png" "$scratch/still-b.png"; }
settled_on() { logged "FILE: $1" && still; }

# Signs in from the login screen with real X input: the user name field is
# centred at (384, 590); Return moves to the password and Return signs in.
sign_in() {
  wait_for settled_on ScreenLogin || fail "the login screen did not settle"
  click 384 590
  xdotool type --delay 30 "$1"
  xdotool key Return
  xdotool type --delay 30 "$2"
  xdotool key Return
}
