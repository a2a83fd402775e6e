#!/usr/bin/env bash
# Installs the npm packages of tests/web as package-lock.json pins them:
# playwright-core and puppeteer-core (which never download a browser: they
# drive Debian's Chromium and Firefox ESR), axe-core and the sirv static server.
set -euo pipefail
cd "$(dirname "$0")"
if [ ! -f node_modules/playwright-core/package.json ] || [ ! -f node_modules/sirv-cli/package.json ] ||
   [ ! -f node_modules/puppeteer-core/package.json ] ||
   [ package-lock.json -nt node_modules/.package-lock.json ]; then
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error </dev/null >&2
fi
