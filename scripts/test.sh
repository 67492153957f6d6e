#!/usr/bin/env bash
# README command 2: install what is missing, build everything, run every test.
#   - the main build (warnings as errors) and its whole ctest suite: unit, screen, e2e (Qt offscreen, the real
#     binary under Xvfb, the demo service over loopback) and the layering check;
#   - the unit and screen tests again under ASan + UBSan (clang);
#   - a short fixed run of every libFuzzer target;
#   - the web build (WebAssembly, scripts/web.sh): the web app in headless Chromium against the demo service
#     (in the main ctest suite), and the unit, screen and platform tests in node.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

jobs="${TELVA_JOBS:-$(nproc)}"
start=$(date +%s)

cmake --preset ci >/dev/null
cmake --build --preset ci -j"$jobs"
# The web app from this build's images, before ctest: its tests in Chromium are part of the suite.
web_start=$(date +%s)
TELVA_HOST_PRESET=ci ./scripts/web.sh --tests
web_time=$(( $(date +%s) - web_start ))
TELVA_WEB_REQUIRED=1 ctest --preset ci -j"$jobs" --timeout 600

cmake --preset asan >/dev/null
cmake --build --preset asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --preset asan -j"$jobs" --timeout 600

if [ -f fuzz/CMakeLists.txt ]; then
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j"$jobs"
  ./scripts/fuzz.sh short
fi

# The unit, screen and platform tests again, as WebAssembly in node.
web_start=$(date +%s)
ctest --preset web --timeout 600
echo "Web build and WebAssembly tests took $(( web_time + $(date +%s) - web_start )) s."

echo "All tests passed in $(( $(date +%s) - start )) s."
