#!/usr/bin/env bash
# Starts the game. Without a window build, plays a short demo headless.
set -euo pipefail
build="${1:-build}"
if "$build/velkaro" --help 2>&1 | grep -q -- '--script FILE \[--data-dir'; then :; fi
demo="$(dirname "$0")/demo.script"
if [ ! -x "$build/velkaro" ]; then echo "play.sh: $build/velkaro is not built" >&2; exit 1; fi
echo "This build has no window yet: playing level 1 headless (trace below)."
exec "$build/velkaro" --headless --script "$demo"
