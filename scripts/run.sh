#!/usr/bin/env bash
# README command 1: install what is missing, build, start the demo service on a free port, open the app on
# it, and stop the service when the app closes. Extra arguments go to the app.
#   scripts/run.sh --web [--lan]   builds the web app instead, serves it from the demo service (with a
#                                  config.json pointing at the service) and prints the address to open;
#                                  --lan listens on every interface so a phone on the same network can open it.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/setup.sh

web=0 lan=0
while [ $# -gt 0 ]; do
  case "$1" in
    --web) web=1; shift ;;
    --lan) lan=1; shift ;;
    *) break ;;
  esac
done
[ $lan -eq 0 ] || [ $web -eq 1 ] || { echo "--lan goes with --web" >&2; exit 2; }

build=build/release
if [ $web -eq 1 ]; then
  TELVA_HOST_PRESET=release ./scripts/web.sh
else
  cmake --preset release >/dev/null
  cmake --build --preset release -j"$(nproc)" --target telva telva-demo-service telva_images
fi

state="${TELVA_DEMO_STATE:-$HOME/.local/share/telva-demo}"
mkdir -p "$state"
log="$state/demo-service.log"
service_args=(--port 0 --db "$state/demo.db")
host=127.0.0.1
if [ $web -eq 1 ]; then
  service_args+=(--web build/web)
  [ $lan -eq 0 ] || { host=0.0.0.0; service_args+=(--host 0.0.0.0); }
fi
"$build/bin/telva-demo-service" "${service_args[@]}" >"$log" 2>&1 &
service=$!
trap 'kill "$service" 2>/dev/null || true; wait "$service" 2>/dev/null || true' EXIT

port=""
for _ in $(seq 1 100); do
  port=$(sed -n 's/^listening on [^ ]*:\([0-9]*\).*/\1/p' "$log" | head -n1)
  [ -n "$port" ] && break
  kill -0 "$service" 2>/dev/null || { cat "$log"; echo "demo service failed to start" >&2; exit 1; }
  sleep 0.1
done
[ -n "$port" ] || { echo "demo service did not report its port" >&2; exit 1; }
echo "Demo service on $host:$port (log: $log)"

if [ $web -eq 1 ]; then
  echo "Open http://127.0.0.1:$port/ in a browser (Ctrl+C stops the service)."
  if [ $lan -eq 1 ]; then
    echo "Listening on every interface: a phone on the same network opens http://<this machine's address>:$port/"
    addresses=$(hostname -I 2>/dev/null || true)
    for a in $addresses; do echo "  http://$a:$port/"; done
  fi
  wait "$service"
  exit
fi

export TELVA_STATUS_URL="http://127.0.0.1:$port"
export TELVA_PROJECT_URL="http://127.0.0.1:$port/demo/services"
# The demo service accepts any bearer token; a real deployment sets its own.
export TELVA_BEARER_TOKEN="${TELVA_BEARER_TOKEN:-$(od -An -tx1 -N16 /dev/urandom | tr -d " \n")}"
export TELVA_DATA_DIR="${TELVA_DATA_DIR:-$state/app}"
"$build/bin/telva" "$@"
