#!/usr/bin/env bash
# The performance goals, measured: a Release build in build/release, then every benchmark (each against a floor
# measured in the same run), ending with the table of measure, figure, floor, ratio, goal and whether it was met.
# Takes a few minutes: the real `telva` started 20 times against a bare Qt window in each of four cases (a virtual X
# display of its own and offscreen, warm and fresh data), 5 starts to a login that takes input in each, a 5 s idle
# window, 20 round trips through the screens on the demo service. On a shared machine pin it to a couple of cores
# (taskset -c 2,3 scripts/bench.sh) and run it twice. Extra arguments go to telva_bench (--benchmark_filter=List ...).
#   scripts/bench.sh --web [--rounds N]   the web app instead: built by scripts/web.sh, in headless Chromium with
#                                         a 4x CPU slow-down in phone emulation (about a minute)
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

cmake --preset release >/dev/null
if [ "${1:-}" = "--web" ]; then
  shift
  TELVA_HOST_PRESET=release ./scripts/web.sh >/dev/null
  cmake --build --preset release -j"$(nproc)" --target telva_web_bench
  exec build/release/bin/telva_web_bench --web build/web "$@"
fi
cmake --build --preset release -j"$(nproc)" --target telva_bench

QT_QPA_PLATFORM=offscreen build/release/bin/telva_bench "$@"
