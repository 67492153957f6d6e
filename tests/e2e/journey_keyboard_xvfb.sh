#!/bin/sh
# A journey through the `telva` binary driven only by the keyboard and the
# mouse wheel, on a virtual X display with real X input (xdotool): the demo
# student signs in (the login starts with the focus in the user name field),
# Tab moves the focus ring to the grades option and Return opens it, then a
# program and its course list, which the wheel scrolls; a course opens with
# Return, Escape goes back step by step to the menu, and Ctrl+Q ends the app
# through its exit path. Screenshots of the focus ring on the menu and on a
# list stay in the scratch directory (menu-ring.png, list-ring.png).
#   journey_keyboard_xvfb.sh <telva binary> <demo service binary> <scratch dir>
set -eu
[ $# -eq 3 ] || { echo "usage: $0 <telva> <telva-demo-service> <scratch dir>" >&2; exit 2; }
telva=$1
scratch=$3
user=lmartinez
password='Estudiante1*'
. "$(dirname "$0")/xvfb_common.sh"
. "$(dirname "$0")/app_session.sh"
begin_session 900x1000 "$2" documents temp

log="$scratch/telva.log"
launch_app TELVA_DATA_DIR="$scratch/documents" TELVA_TEMP_DIR="$scratch/temp"

# The latest screen built is $1 and the window has settled on it.
settled_on() { [ "$(sed -n 's/^FILE: //p' "$log" | tail -n 1)" = "$1" ] && still; }
keys() { xdotool key --delay 60 "$@"; }
# Pixels of the focus ring's blue (20, 110, 220) in a screenshot.
ring_pixels() {
  convert "$scratch/$1.png" -fill black -fuzz 6% +opaque 'rgb(20,110,220)' -fill white -opaque 'rgb(20,110,220)' \
    -format '%[fx:int(mean*w*h+0.5)]' info:
}

wait_for settled_on ScreenLogin || fail "the login screen did not settle"
# The desktop puts the focus in the user name field: type at once.
xdotool type --delay 30 "$user"
keys Tab
xdotool type --delay 30 "$password"
keys Return
wait_for settled_on ScreenMenu || fail "the student menu did not open after the sign-in"
grep -q "^POST /demo/services/basf00/login/fetch/$user 200" "$scratch/service.log" || fail "no sign-in request"

# The menu-control button, then the grid in reading order: the grades option is the seventh.
keys Tab Tab Tab Tab Tab Tab Tab Tab
wait_for still || fail "the menu did not settle"
shot menu-ring
[ "$(ring_pixels menu-ring)" -gt 200 ] || fail "no focus ring on the menu"
keys Return
wait_for settled_on notas || fail "Return on the grades option did not open the programs"

# Back button, then the first program.
keys Tab Tab
wait_for still || fail "the programs did not settle"
shot list-ring
[ "$(ring_pixels list-ring)" -gt 200 ] || fail "no focus ring on the program list"
keys Return
wait_for settled_on notas2 || fail "Return on a program did not open its courses"

# The wheel over the course list scrolls it.
xdotool mousemove $(on_screen 384 900)
wait_for still || fail "the courses did not settle"
shot courses-top
xdotool click --repeat 3 --delay 80 5
moved() { still && ! cmp -s "$scratch/courses-top.png" "$scratch/still-b.png"; }
wait_for moved || fail "the wheel did not scroll the course list"
cp "$scratch/still-b.png" "$scratch/courses-scrolled.png"
xdotool click --repeat 3 --delay 80 4
back_at_top() { still && cmp -s "$scratch/courses-top.png" "$scratch/still-b.png"; }
wait_for back_at_top || fail "the wheel did not scroll the course list back to its top"

# Back button, menu button, then the first course.
keys Tab Tab Tab Return
wait_for settled_on notas3 || fail "Return on a course did not open its grades"

# Escape goes back one screen at a time, to the menu.
keys Escape
wait_for settled_on notas2 || fail "Escape did not go back to the courses"
keys Escape
wait_for settled_on notas || fail "Escape did not go back to the programs"
keys Escape
wait_for settled_on ScreenMenu || fail "Escape did not go back to the menu"
keys Escape
still || fail "the menu changed"
[ "$(sed -n 's/^FILE: //p' "$log" | tail -n 1)" = ScreenMenu ] || fail "Escape on the menu (no back button) left it"

# Ctrl+Q ends the app through its exit path.
keys ctrl+q
gone() { ! kill -0 $app_pid 2>/dev/null; }
wait_for gone || fail "Ctrl+Q did not end the app"
wait $app_pid || fail "the app ended with status $?"
app_pid=
! grep -qF "$password" "$log" || fail "the log shows the password typed"
echo "signed in, opened grades, scrolled and came back by keyboard and wheel; screenshots in $scratch"
