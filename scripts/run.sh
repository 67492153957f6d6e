#!/usr/bin/env bash
# README command 1: install what is missing, build, start the demo service on a free port, open the app on
# it, and stop the service when the app closes. Extra arguments go to the app.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

build=build/release
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target telva telva-demo-service telva_images

state="${TELVA_DEMO_STATE:-$HOME/.local/share/telva-demo}"
mkdir -p "$state"
log="$state/demo-service.log"
"$build/bin/telva-demo-service" --port 0 --db "$state/demo.db" >"$log" 2>&1 &
service=$!
trap 'kill "$service" 2>/dev/null || true; wait "$service" 2>/dev/null || true' EXIT

port=""
for _ in $(seq 1 100); do
  port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$log" | head -n1)
  [ -n "$port" ] && break
  kill -0 "$service" 2>/dev/null || { cat "$log"; echo "demo service failed to start" >&2; exit 1; }
  sleep 0.1
done
[ -n "$port" ] || { echo "demo service did not report its port" >&2; exit 1; }
echo "Demo service on 127.0.0.1:$port (log: $log)"

export TELVA_STATUS_URL="http://127.0.0.1:$port"
export TELVA_PROJECT_URL="http://127.0.0.1:$port/demo/services"
# The demo service accepts any bearer token; a real deployment sets its own.
export TELVA_BEARER_TOKEN="${TELVA_BEARER_TOKEN:-$(od -An -tx1 -N16 /dev/urandom | tr -d " \n")}"
export TELVA_DATA_DIR="${TELVA_DATA_DIR:-$state/app}"
"$build/bin/telva" "$@"
