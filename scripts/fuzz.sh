#!/usr/bin/env bash
# Runs the libFuzzer targets built by the `fuzz` preset (cmake --preset fuzz && cmake --build --preset fuzz).
#
#   scripts/fuzz.sh short        a fixed number of inputs per target over its committed seed corpus
#                                (README command 2 runs this); fails on any finding
#   scripts/fuzz.sh long [SEC]   SEC seconds per target (default 600), new inputs kept in build/fuzz/work/
#   scripts/fuzz.sh seeds        rewrites fuzz/corpus/ from a fresh demo service (needs the `ci` build's
#                                telva-demo-service)
#
# A finding leaves its input in build/fuzz/findings/; rerun it with: build/fuzz/bin/<target> <file>
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-short}
bin=build/fuzz/bin
findings=build/fuzz/findings
targets=(validate_response screen_replies stored_values http_reply)
# Fixed input counts keep the short run's length steady (about a minute in all on two cores).
declare -A short_runs=([validate_response]=20000 [screen_replies]=4000 [stored_values]=6000 [http_reply]=20000)

# The screen harness opens a fresh simulated platform per input, with its own
# temporary directories: on a memory file system that costs next to nothing.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

run() {  # target, libFuzzer options...
  local target=$1
  shift
  local work=build/fuzz/work/$target log=build/fuzz/work/$target.log status=0
  mkdir -p "$work" "$findings"
  echo "== fuzz_$target $*"
  # New inputs go to the work directory; the committed corpus is only read.
  # Inputs up to 1 MB: a real list reply is that large, and so are the hostile ones.
  "$bin/fuzz_$target" -artifact_prefix="$findings/$target-" -print_final_stats=1 -max_len=1048576 "$@" \
    "$work" "fuzz/corpus/$target" > "$log" 2>&1 || status=$?
  grep -E '^stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb)' "$log" || true
  if [ "$status" -ne 0 ]; then
    grep -E -A30 'ERROR|invariant broken' "$log" | head -60 || tail -40 "$log"
    echo "fuzz_$target: finding (exit $status), input kept in $findings/"
    exit 1
  fi
}

case "$mode" in
  short)
    for t in "${targets[@]}"; do run "$t" -runs="${short_runs[$t]}" -max_total_time=300; done
    ;;
  long)
    seconds=${2:-600}
    # Long runs try inputs of any length up to the bound from the start.
    for t in "${targets[@]}"; do run "$t" -max_total_time="$seconds" -len_control=0; done
    ;;
  seeds)
    service=build/ci/bin/telva-demo-service
    [ -x "$service" ] || { echo "build the ci preset first ($service)"; exit 1; }
    scratch=$(mktemp -d)
    "$service" --port 0 --db "$scratch/demo.db" --reset > "$scratch/log" &
    pid=$!
    trap 'kill $pid 2>/dev/null; rm -rf "$scratch"' EXIT
    for _ in $(seq 50); do grep -q '^listening on' "$scratch/log" && break; sleep 0.1; done
    port=$(sed -n 's/^listening on 127.0.0.1:\([0-9]*\)$/\1/p' "$scratch/log" | head -1)
    rm -rf fuzz/corpus/{validate_response,screen_replies,stored_values}
    "$bin/telva_fuzz_seeds" "http://127.0.0.1:$port" fuzz/corpus
    ;;
  *)
    echo "usage: $0 short | long [seconds] | seeds"
    exit 2
    ;;
esac
echo "fuzz $mode: no finding"
