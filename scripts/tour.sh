#!/usr/bin/env bash
# The screenshot tour: builds the app and the tour driver, then drives the app offscreen through every screen
# with the demo service's data and writes OUTDIR/<screen identifier>.png for each, plus OUTDIR/contact-sheet.png.
#   scripts/tour.sh OUTDIR
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 OUTDIR" >&2; exit 2; }
out=$1
cd "$(dirname "$0")/.."
root=$(pwd)
case "$out" in /*) ;; *) out="$OLDPWD/$out" ;; esac
./scripts/setup.sh

cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target telva_tour

mkdir -p "$out"
rm -f "$out"/*.png
# The driver's own lines ("tour: ...") tell what each screen showed; the app's log goes to a file.
status=0
QT_QPA_PLATFORM=offscreen "$root/build/release/bin/telva_tour" "$out" >"$out/tour.log" 2>&1 || status=$?
grep '^tour: ' "$out/tour.log" | sed 's/;.*//' || true

shots=$(find "$out" -maxdepth 1 -name '*.png' ! -name contact-sheet.png | sort)
if [ -n "$shots" ]; then
  # One labelled tile per screen, in identifier order, five to a row. The labels are set in a font file that
  # fonts-dejavu-core installs: ImageMagick's own default font may not be there on a fresh machine.
  font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
  # shellcheck disable=SC2086
  montage -font "$font" -label '%t' $shots -tile 5x -geometry 230x409+6+6 -pointsize 14 -background '#f4f4f4' \
    "$out/contact-sheet.png"
  echo "contact sheet: $out/contact-sheet.png"
fi
exit $status
