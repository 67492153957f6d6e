# Shared by the tests that run the `telva` binary itself (under Xvfb or
# offscreen): sourced after $scratch is set. Polls instead of sleeping a fixed
# time, starts the demo service, finds windows and maps content points into them.

fail() {
  echo "FAIL: $*" >&2
  for log in "$scratch"/*.log; do echo "--- $log" >&2; grep -v "^[{]" "$log" | tail -n 40 >&2; done
  exit 1
}

# Polls `$@` every 0.1 s for up to 30 s.
wait_for() {
  i=0
  until "$@"; do
    i=$((i + 1))
    [ $i -lt 300 ] || return 1
    sleep 0.1
  done
}

# Starts the demo service on a free port; sets $service_pid and $port.
start_service() {
  "$1" --port 0 --db "$scratch/demo.db" >"$scratch/service.log" 2>&1 &
  service_pid=$!
  service_port() { port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$scratch/service.log") && [ -n "$port" ]; }
  wait_for service_port || fail "the demo service reported no port"
}

windows() { xdotool search --onlyvisible --name '^TELVA$' 2>/dev/null | wc -l; }
window_shown() { wid=$(xdotool search --onlyvisible --name '^TELVA$' 2>/dev/null | head -n 1) && [ -n "$wid" ]; }
# Waits for a TELVA window and reads its geometry (WIDTH HEIGHT X Y).
find_window() {
  wait_for window_shown || fail "no TELVA window appeared"
  eval "$(xdotool getwindowgeometry --shell "$wid")"
}

# A content point (units) on the screen: the 768 x 1366 content area scaled to
# fit the window with its aspect kept, centred between the bars.
on_screen() {
  awk -v w="$WIDTH" -v h="$HEIGHT" -v x="$X" -v y="$Y" -v cx="$1" -v cy="$2" 'BEGIN {
    s = w / 768; if (h / 1366 < s) s = h / 1366
    printf "%d %d", x + (w - 768 * s) / 2 + cx * s, y + (h - 1366 * s) / 2 + cy * s }'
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
