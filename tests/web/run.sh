#!/usr/bin/env bash
# The browser tests: Velkaro's web build on a phone-sized page in headless Chromium, and
# in Firefox ESR and WebKitGTK (engines.test.mjs).
# Usage: tests/web/run.sh [WEB_BUILD_DIR] [VELKARO_BIN]   (defaults: build-web, build/velkaro)
set -euo pipefail
web=$(cd "${1:-build-web}" && pwd)
bin=$(realpath "${2:-build/velkaro}")
cd "$(dirname "$0")"
./modules.sh
VELKARO_WEB_DIR="$web" VELKARO_BIN="$bin" node --test --test-concurrency=1 --test-timeout=600000 *.test.mjs </dev/null
