#!/usr/bin/env bash
# Runs each fuzz target for a while on a scratch copy of its corpus.
# Usage: tools/fuzz.sh BUILD_DIR [SECONDS]   (longer by hand: tools/fuzz.sh build-fuzz 600)
# A crash leaves its input in tests/fuzz/found/: fix it, then move the input
# into the target's corpus so it stays a regression case.
set -euo pipefail
build="$1"
secs="${2:-20}"
root="$(cd "$(dirname "$0")/.." && pwd)"
passed=0 failed=0
for target in ini settings content script; do
  work="$(mktemp -d)"
  cp -r "$root/tests/fuzz/corpus/$target/." "$work/"
  mkdir -p "$root/tests/fuzz/found"
  log="$work/log.txt"
  if "$build/tests/fuzz/fuzz_$target" "$work" -max_total_time="$secs" -rss_limit_mb=2048 \
       -artifact_prefix="$root/tests/fuzz/found/$target-" -print_final_stats=1 >"$log" 2>&1; then
    runs=$(grep -m1 'stat::number_of_executed_units' "$log" | awk '{print $2}')
    echo "fuzz $target: ${runs:-?} runs in ${secs}s, no finding"
    passed=$((passed + 1))
  else
    echo "fuzz $target: FOUND A FAULT"; tail -40 "$log"
    failed=$((failed + 1))
  fi
  rm -rf "$work"
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
