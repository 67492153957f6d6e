#!/usr/bin/env bash
# Pictures of the same screens from the desktop build and the web build, side by side at the same size
# (768 × 1366, the desktop tour's window), with the share of pixels that differ noticeably:
#   scripts/web-compare.sh OUTDIR   -> OUTDIR/compare-<screen>.png (desktop | web | difference)
# Runs the desktop tour (offscreen) and the web app's Chromium test on the ci build and build/web; run
# scripts/test.sh or `cmake --build --preset ci` and `TELVA_HOST_PRESET=ci scripts/web.sh` first.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 OUTDIR" >&2; exit 2; }
out=$1
cd "$(dirname "$0")/.."
case "$out" in /*) ;; *) out="$OLDPWD/$out" ;; esac
mkdir -p "$out/desktop"

QT_QPA_PLATFORM=offscreen build/ci/bin/telva_tour "$out/desktop" >"$out/desktop/tour.log" 2>&1 || true
TELVA_WEB_REQUIRED=1 build/ci/bin/telva_web_app_tests --gtest_filter='*SignsIn*' >"$out/web-test.log" 2>&1
shots=build/ci/web-shots

for pair in ScreenLogin:web-login notas2:web-notas2 notas3:web-notas3; do
  desktop="$out/desktop/${pair%%:*}.png" web="$shots/${pair#*:}.png" name=${pair%%:*}
  [ -f "$desktop" ] && [ -f "$web" ] || { echo "missing picture of $name" >&2; exit 1; }
  # Pixels whose colour differs by more than 10 %: font rasterisation shows up, layout shifts stand out.
  differing=$(compare -metric AE -fuzz 10% "$desktop" "$web" "$out/diff-$name.png" 2>&1 >/dev/null || true)
  total=$(identify -format '%[fx:w*h]' "$desktop")
  montage -font DejaVu-Sans -label '%t' "$desktop" "$web" "$out/diff-$name.png" -tile 3x -geometry +6+6 -pointsize 14 \
    -background '#f4f4f4' "$out/compare-$name.png"
  awk -v d="$differing" -v t="$total" -v n="$name" \
    'BEGIN { printf "%-12s %6.2f %% of pixels differ by more than 10 %%\n", n, 100 * d / t }'
done
