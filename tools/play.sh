#!/usr/bin/env bash
# Opens the game's window. With no display, plays level 1 on a virtual
# screen (Xvfb) instead and leaves a screenshot in BUILD_DIR/demo.png.
# Usage: tools/play.sh [BUILD_DIR] [more velkaro options]
set -euo pipefail
build="${1:-build}"
shift || true
bin="$build/velkaro"
if [ ! -x "$bin" ]; then
  echo "play.sh: $bin is not built (make build)" >&2
  exit 1
fi

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$bin" "$@"
fi

if ! command -v xvfb-run >/dev/null; then
  echo "play.sh: no display, and xvfb-run is missing (tools/deps.sh desktop)" >&2
  exit 1
fi
echo "play.sh: no display (\$DISPLAY and \$WAYLAND_DISPLAY are empty): playing level 1 on a virtual screen."

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
shots="$(cd "$build" && pwd)"
shot="$shots/demo.png"

# Level 1's answer, tapped on its tiles: the n-th tile of a letter for its n-th time.
"$bin" --levels-json > "$work/levels.json"
answer="$(grep '"level":1,' "$work/levels.json" | sed 's/.*"tile_answer":"\([A-Z]*\)".*/\1/')"
if ! [[ "$answer" =~ ^[A-Z]+$ ]]; then
  echo "play.sh: cannot read level 1's answer from $bin --levels-json" >&2
  exit 1
fi
{
  echo "# the start-up chain and the menu, the level map, group 1, level 1"
  echo "frames 91"
  echo "tap olinkmap"
  echo "tap OLV1"
  echo "tap orm1"
  echo "$answer" | fold -w1 | awk '{ print "tap O" $1 " " seen[$1]++ }'
  echo "tap oEnter1"
  echo "frames 30"
  echo "shot demo.png"
  echo "frames 51"
} > "$work/demo.script"

# The software renderer straight to the virtual screen (no GL emulation).
SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" \
  xvfb-run -a -s '-screen 0 720x1280x24' \
  "$bin" --script "$work/demo.script" --data-dir "$work/data" --shots "$shots" "$@" > "$work/trace.txt"
echo "play.sh: level 1 solved ($answer); the screen just after the answer: $shot"
