#!/usr/bin/env bash
# The performance goals, measured: a Release build in build/release, then every benchmark (each against a floor
# measured in the same run), ending with the table of measure, figure, floor, ratio, goal and whether it was met.
# Takes a couple of minutes: a 5 s idle window, 20 start-ups of the app and of a bare Qt window, 20 round trips
# through the screens on the demo service. Extra arguments go to telva_bench (--benchmark_filter=List ...).
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target telva_bench

QT_QPA_PLATFORM=offscreen build/release/bin/telva_bench "$@"
