# More helpers for the tests that drive the `telva` binary itself (sourced
# after xvfb_common.sh): windows, clicks, screenshots and the sign-in.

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
