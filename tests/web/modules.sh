#!/usr/bin/env bash
# Installs the npm packages of tests/web (playwright-core, which never
# downloads a browser, and the sirv static server) as package-lock.json pins them.
set -euo pipefail
cd "$(dirname "$0")"
if [ ! -f node_modules/playwright-core/package.json ] || [ ! -f node_modules/sirv-cli/package.json ] ||
   [ package-lock.json -nt node_modules/.package-lock.json ]; then
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error </dev/null >&2
fi
