#!/usr/bin/env bash
# Runs the benchmarks and prints one table: figure, measured, floor, ratio, budget.
# The desktop figures come from tools/bench_desktop.sh when the window build is there.
set -euo pipefail
build="${1:-build}"
extra="$(mktemp)"
trap 'rm -f "$extra"' EXIT
if [ -x tools/bench_desktop.sh ] && [ -e "$build/tests/velkaro_sdl_tests" -o -e "$build/velkaro" ]; then
  tools/bench_desktop.sh "$build" >"$extra" || true
fi
VELKARO_BIN="$build/velkaro" tools/bench_web.sh build-web >>"$extra" || echo "web figures: tools/bench_web.sh failed" >&2
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //'), $(date -u +%Y-%m-%d)"
VELKARO_BENCH_EXTRA="$extra" "$build/bench/velkaro_bench" --benchmark_min_time=0.2 --benchmark_repetitions=3
