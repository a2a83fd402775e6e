#!/usr/bin/env bash
# Takes the README's screenshots with the game itself (headless, SDL's
# software renderer): docs/screens/*.png.
set -euo pipefail
build="${1:-build}"
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/docs/screens"
mkdir -p "$out"
answer=$("$build/velkaro" --levels-json | python3 -c '
import json, sys
lv = json.load(sys.stdin)[0]
print(lv["tile_answer"])')
taps=""
declare -A used=()
for ((i = 0; i < ${#answer}; i++)); do
  c="${answer:i:1}"
  n="${used[$c]:-0}"
  taps+="tap O$c $n"$'\n'
  used[$c]=$((n + 1))
done
script="$(mktemp)"
cat >"$script" <<SCRIPT
frames 120
shot menu.png
tap olinkmap
frames 30
shot map.png
tap OLV1
frames 10
shot group.png
tap orm1
frames 10
shot level.png
tap op1a
tap op1a
frames 3
shot level-hints.png
${taps}tap oEnter1
frames 10
shot right.png
frames 90
shot card.png
goto rmain
frames 10
tap olv5
shot locked.png
SCRIPT
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$build/velkaro" --headless --script "$script" --shots "$out" >/dev/null
rm -f "$script"
ls "$out"
