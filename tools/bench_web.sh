#!/usr/bin/env bash
# The web build's figures on a budget phone (tests/web/bench.mjs): headless
# Chromium with 4x CPU throttling and a 9 Mbit/s, 60 ms link, the build served
# by web/serve.sh as `make web` serves it. Prints "figure|measured|budget|ok" lines.
# Usage: tools/bench_web.sh [WEB_BUILD_DIR] [RUNS]
set -euo pipefail
out="${1:-build-web}"
make --no-print-directory web-build WEB_OUT="$out" >&2
tests/web/modules.sh
node tests/web/bench.mjs "$out" "${2:-5}"
