#!/usr/bin/env bash
# Serves a web build as a real host would: sirv (npm's sirv-cli, pinned in
# tests/web/package-lock.json) sends the build's .br or .gz copy of a file to
# a browser that takes it, with Content-Encoding and Vary: Accept-Encoding,
# each file with its type, an ETag and max-age=0 (the browser asks again,
# the service worker answers offline).
# Usage: web/serve.sh BUILD_DIR PORT [HOST]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
host="${3:-127.0.0.1}"
"$here/tests/web/modules.sh"
# sirv moves to another free port, saying nothing, when the one asked for is
# taken: the address a player was given would answer with whatever holds it.
if (exec 3<>"/dev/tcp/$host/$2") 2>/dev/null; then
  echo "serve.sh: port $2 on $host is taken; choose another (make web WEB_PORT=...)" >&2
  exit 1
fi
echo "Velkaro in the browser: http://$host:$2/  (Ctrl-C stops the server)"
exec "$here/tests/web/node_modules/.bin/sirv" "$1" --port "$2" --host "$host" \
  --brotli --gzip --etag --maxage 0 --quiet
