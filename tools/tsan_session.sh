#!/usr/bin/env bash
# The game in a real window, built with ThreadSanitizer: the benchmark's
# session cut to its first levels (their progress written on the writer's
# thread, the frame log counting the writes), the interlude and its cards,
# every kind of screen, the sound mixed on SDL's own thread (into a file).
# Each Xvfb picks a free display of its own.
# Usage: tools/tsan_session.sh BUILD_DIR [LEVELS]
set -euo pipefail
build="${1:?usage: tools/tsan_session.sh BUILD_DIR [LEVELS]}"
levels="${2:-3}"
here="$(cd "$(dirname "$0")/.." && pwd)"
bin="$build/velkaro"
work="$(mktemp -d)"
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 720x1280x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb=$!
read -r display < "$work/display"

"$bin" --levels-json > "$work/levels.json"
python3 "$here/bench/desktop_session.py" script "$work/levels.json" "$levels" > "$work/session.script"

DISPLAY=":$display" SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 \
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null VELKARO_HOUSE_ADS=unpaced \
  VELKARO_FRAME_LOG="$work/frames.log" PATH="$here/tests/window:$PATH" \
  "$bin" --script "$work/session.script" --data-dir "$work/data" --shots "$work" > "$work/trace.txt"
echo "tsan_session.sh: $(wc -l < "$work/frames.log") frames in the window, no race found"
