#!/usr/bin/env bash
# Serves a web build as a real host would: sirv (npm's sirv-cli, pinned in
# tests/web/package-lock.json) sends the build's .br or .gz copy of a file to
# a browser that takes it, with Content-Encoding and Vary: Accept-Encoding,
# each file with its type, an ETag and max-age=0 (the browser asks again,
# the service worker answers offline).
# Usage: web/serve.sh BUILD_DIR PORT [HOST]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/tests/web/modules.sh"
exec "$here/tests/web/node_modules/.bin/sirv" "$1" --port "$2" --host "${3:-127.0.0.1}" \
  --brotli --gzip --etag --maxage 0 --quiet
