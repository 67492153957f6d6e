# Shared by the tests that run the `telva` binary on a virtual X display
# (sourced, not run). Expects $scratch; sets $service_pid, $port and
# $demo_settings, and $xvfb_pid and DISPLAY for start_display. The caller's EXIT trap kills
# whatever of these it started.

fail() {
  echo "FAIL: $*" >&2
  for log in "$scratch"/*.log; do echo "--- $log" >&2; grep -v "^[{]" "$log" | tail -n 40 >&2; done
  exit 1
}

# Polls `$@` every 0.1 s for up to 30 s: waiting on the app, never a fixed sleep.
wait_for() {
  i=0
  until "$@"; do
    i=$((i + 1))
    [ $i -lt 300 ] || return 1
    sleep 0.1
  done
}

# A virtual X display of its own, $1 (e.g. 900x1000) pixels: the server picks
# a free number and writes it, so X tests started at the same time (of this or
# another checkout) never share or fight over one.
start_display() {
  Xvfb -displayfd 1 -screen 0 "${1}x24" -nolisten tcp >"$scratch/display" 2>"$scratch/xvfb.log" &
  xvfb_pid=$!
  wait_for test -s "$scratch/display" || fail "Xvfb gave no display"
  DISPLAY=":$(head -n 1 "$scratch/display")"
  export DISPLAY
}

# The demo service on a free loopback port, its log in $scratch/service.log;
# $demo_settings then holds the settings that point the app at it, for
# `env $demo_settings ... telva &` (env runs the app in its own process, so $!
# is the app's pid).
start_service() {
  "$1" --port 0 --db "$scratch/demo.db" >"$scratch/service.log" 2>&1 &
  service_pid=$!
  wait_for service_port || fail "the demo service reported no port"
  demo_settings="TELVA_STATUS_URL=http://127.0.0.1:$port TELVA_PROJECT_URL=http://127.0.0.1:$port/demo/services"
  demo_settings="$demo_settings TELVA_BEARER_TOKEN=0f1e2d3c4b5a69788796a5b4c3d2e1f0"
}
service_port() { port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$scratch/service.log") && [ -n "$port" ]; }

window_shown() { wid=$(xdotool search --onlyvisible --name '^TELVA$' 2>/dev/null | head -n 1) && [ -n "$wid" ]; }

# A content point (units) on the screen: the 768 x 1366 content area scaled to
# fit the window with its aspect kept, centred between the bars. Needs the
# window's geometry (WIDTH HEIGHT X Y from xdotool getwindowgeometry --shell).
on_screen() {
  awk -v w="$WIDTH" -v h="$HEIGHT" -v x="$X" -v y="$Y" -v cx="$1" -v cy="$2" 'BEGIN {
    s = w / 768; if (h / 1366 < s) s = h / 1366
    printf "%d %d", x + (w - 768 * s) / 2 + cx * s, y + (h - 1366 * s) / 2 + cy * s }'
}
