#!/usr/bin/env bash
# Builds the web app into build/web/: index.html, telva.js, telva.wasm, the
# images (rendered by a desktop build's artwork tool) and the fonts, and
# reports its size. Any static file server can serve the folder; the demo
# service does (scripts/run.sh --web). Deployment settings go in a
# config.json beside index.html:
#   {"TELVA_STATUS_URL": "...", "TELVA_PROJECT_URL": "...", "TELVA_BEARER_TOKEN": "..."}
#   scripts/web.sh [--tests]   (--tests also builds the WebAssembly test binary)
# TELVA_HOST_PRESET picks the desktop build whose images (and, for the tests, demo service) are used
# (release by default).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
./scripts/setup.sh
./scripts/sqlite-source.sh

jobs="${TELVA_JOBS:-$(nproc)}"
host="${TELVA_HOST_PRESET:-release}"
cmake --preset "$host" >/dev/null
cmake --build --preset "$host" -j"$jobs" --target telva_images telva-demo-service

# The closure compiler that the app's glue goes through (src/platform/web/CMakeLists.txt): the version
# of emscripten 3.1.6's time (January 2022), as npm's native binary (no Java), installed once under build/.
closure=build/tools/closure-compiler
closure_version=20220104.0.0
if [ "$(cat "$closure/version" 2>/dev/null)" != "$closure_version" ]; then
  rm -rf "$closure"
  npm install --prefix "$closure" --no-save --no-package-lock --no-audit --no-fund --loglevel=error \
    "google-closure-compiler-linux@$closure_version"
  echo "$closure_version" > "$closure/version"
fi

# The emscripten tools' JS optimiser needs Debian's node modules.
export NODE_PATH=/usr/share/nodejs
cmake --preset web -DTELVA_HOST_BUILD="$root/build/$host" >/dev/null
targets=(--target telva_webapp)
[ "${1:-}" = "--tests" ] && targets=()
cmake --build --preset web -j"$jobs" "${targets[@]}"

out=build/web
rm -rf "$out/resources" "$out/fonts"
mkdir -p "$out/resources" "$out/fonts"
(cd "build/$host/resources" && find . -type f \( -name '*.png' -o -name '*.jpg' -o -name images.json \) \
   ! -name contact-sheet.png -print0 | xargs -0 cp --parents -t "$root/$out/resources")
cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf "$out/fonts/"
# The installable shell: the manifest, then (last, as it hashes every file) the service worker.
cp src/platform/web/shell/manifest.webmanifest "$out/"
cmake -DWEB_DIR="$out" -DTEMPLATE=src/platform/web/shell/sw.js.in -P src/platform/web/shell/shell.cmake >/dev/null

size() { stat -c %s "$@" | awk '{s += $1} END {print s}'; }
gz() { cat "$@" | gzip -9 | wc -c; }
app=("$out/telva.js" "$out/telva.wasm" "$out/index.html")
all=$(find "$out" -type f ! -name config.json)
# shellcheck disable=SC2086
printf 'web app in %s: code %d bytes (%d gzip), with images and fonts %d bytes (%d gzip)\n' "$out" \
  "$(size "${app[@]}")" "$(gz "${app[@]}")" "$(size $all)" "$(gz $all)"
