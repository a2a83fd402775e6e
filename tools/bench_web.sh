#!/usr/bin/env bash
# The web build's figures on a budget phone (tests/web/bench.mjs): headless
# Chromium with 4x CPU throttling and a 9 Mbit/s, 60 ms link, the build served
# by web/serve.sh as `make web` serves it, beside an empty Emscripten page.
# Prints "figure|measured|floor|ratio|budget|ok" lines.
# Usage: tools/bench_web.sh [WEB_BUILD_DIR] [RUNS]
set -euo pipefail
out="${1:-build-web}"
make --no-print-directory web-build WEB_OUT="$out" >&2
# The floor: an empty Emscripten page (bench/empty_page.cpp), beside the build,
# compressed and served as the build is.
empty="$out-empty"
if [ ! -e "$empty/empty.js.br" ] || [ bench/empty_page.cpp -nt "$empty/index.html" ]; then
  mkdir -p "$empty"
  NODE_PATH=/usr/share/nodejs em++ -O2 -sENVIRONMENT=web bench/empty_page.cpp -o "$empty/empty.js" >&2
  printf '%s\n' '<!doctype html><html lang="id"><head><meta charset="utf-8">' \
    '<meta name="viewport" content="width=device-width, initial-scale=1"><title>empty</title></head>' \
    '<body style="margin:0;background:#000"><canvas id="canvas" style="display:block;width:100vw;height:100vh"></canvas>' \
    '<script src="empty.js"></script></body></html>' >"$empty/index.html"
  # Served as the game is: its .br and .gz copies beside each file.
  (cd "$empty" && for f in index.html empty.js empty.wasm; do
    brotli -f -q 11 -o "$f.br" "$f"
    gzip -f -9 -n -k "$f"
  done)
fi
tests/web/modules.sh
VELKARO_EMPTY_PAGE="$empty" node tests/web/bench.mjs "$out" "${2:-5}"
