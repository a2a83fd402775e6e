#!/usr/bin/env bash
# The browser tests: Velkaro's web build in headless Chromium on a phone-sized page.
# Usage: tests/web/run.sh [WEB_BUILD_DIR] [VELKARO_BIN]   (defaults: build-web, build/velkaro)
set -euo pipefail
web=$(cd "${1:-build-web}" && pwd)
bin=$(realpath "${2:-build/velkaro}")
cd "$(dirname "$0")"
./modules.sh
VELKARO_WEB_DIR="$web" VELKARO_BIN="$bin" node --test --test-concurrency=1 *.test.mjs </dev/null
