#!/usr/bin/env bash
# Lays out the static side of the web build in OUT next to velkaro.{js,wasm,data}:
# the page, the app manifest, the icons, the font cut down to the letters the
# game writes (WOFF2), the sounds as MP3, the service worker with this build's
# version and files, and beside each file that shrinks a .br and a .gz copy
# for the server to send as it is.
# Usage: stage.sh OUT FIRST_ART   (run from the source folder; FIRST_ART: the
# first screen's background, which the page fetches and draws while the game
# downloads)
set -euo pipefail
out="$1"
first="$2"
manifest=assets/manifest.toml
py=/usr/bin/python3   # Debian's, with python3-fonttools and python3-brotli

# Laid anew each time, so nothing the game no longer names stays behind.
rm -rf "$out/assets" "$out/fonts" "$out/content"
find "$out" -maxdepth 1 \( -name '*.br' -o -name '*.gz' \) -delete
mkdir -p "$out/assets" "$out/fonts" "$out/content"
# The level data, fetched once the first frame is painted (not packed).
cp content/levels.toml "$out/content/"
cp web/manifest.webmanifest "$out/"
sed "s|@FIRST_ART@|$first|" web/index.html > "$out/index.html"
mkdir -p "$out/assets/sprites/$first"
cp "assets/sprites/$first/0.svg" "$out/assets/sprites/$first/"
cp assets/icon-192.png assets/icon-512.png "$out/assets/"
# The page's own icon, at the size a tab shows (the browser fetches it while
# the game still downloads: the 192 px one took 17 KB of that link).
rsvg-convert -w 48 -h 48 -o "$out/assets/icon-48.png" assets/icon.svg
# The icon a launcher may cut to its own shape: the icon's background to the
# edges, square, and its mark small enough to stay inside the circle every
# launcher keeps (four fifths of the width). Opaque, it is also the icon a
# phone rounds itself (apple-touch-icon, 180 px).
sed -e 's|<rect x="0" y="0" width="512" height="512" rx="108" ry="108" \(fill="[^"]*"\)/>|<rect x="0" y="0" width="512" height="512" \1/><g transform="translate(256 256) scale(0.68) translate(-256 -256)">|' \
    -e 's|</svg>$|</g></svg>|' assets/icon.svg > "$out/assets/icon-maskable.svg"
grep -q 'scale(0.68)' "$out/assets/icon-maskable.svg" || { echo "stage.sh: assets/icon.svg has no rounded background to widen" >&2; exit 1; }
rsvg-convert -w 512 -h 512 -o "$out/assets/icon-maskable-512.png" "$out/assets/icon-maskable.svg"
rsvg-convert -w 180 -h 180 -b '#2E338C' -o "$out/assets/apple-touch-icon.png" "$out/assets/icon-maskable.svg"
rm "$out/assets/icon-maskable.svg"
# Every icon stored as small as PNG keeps it (the same pixels): the offline
# copy takes them all on the first visit.
optipng -quiet -o2 "$out"/assets/*.png
# The install sheet's pictures of the game (web/screenshots, taken with the
# headless runner's `shot`): beside the build, not in its offline copy.
rm -rf "$out/screenshots"
cp -r web/screenshots "$out/screenshots"

# Sounds are fetched by the page, not packed: the game starts without waiting
# for them. MP3 is the compressed sound every phone's browser decodes.
sed -n 's/^file = "\(.*\)"$/\1/p' "$manifest" | while read -r f; do
  mkdir -p "$out/assets/$(dirname "$f")"
  # (Encoded and decoded again, a sound comes out 0.4 dB quieter: --scale
  # 1.05 keeps its loudness and peaks as tools/loudness.py measures the WAV.)
  lame --quiet --abr 48 -m m --scale 1.05 "assets/$f" "$out/assets/${f%.*}.mp3"
done

# Each font holds the letters of every text the game can write: the levels,
# the settings, the game's own words and the page's, and printable ASCII (as
# far as the face has them). The game's own faces are in assets/fonts.
sed -n 's/^face = "\(.*\)"$/\1/p' "$manifest" | sort -u | while read -r f; do
  src="assets/fonts/$f"
  # A face the game does not ship: the file of that name wherever fontconfig knows one.
  if [ ! -f "$src" ] && command -v fc-list >/dev/null; then
    src=$(fc-list --format '%{file}\n' | awk -v f="/$f" 'substr($0, length($0) - length(f) + 1) == f { print; exit }')
  fi
  if [ -z "$src" ] || [ ! -f "$src" ]; then
    echo "stage.sh: font $f neither in assets/fonts nor known to fontconfig" >&2
    exit 1
  fi
  texts=$(mktemp)
  { printf '%s' ' !"#$%&'"'"'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\]^_`abcdefghijklmnopqrstuvwxyz{|}~'
    cat content/*.toml assets/*.toml
    find src/game src/app src/engine src/platform/web -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.js' \) -exec cat {} + 2>/dev/null
  } >"$texts"
  $py -m fontTools.subset "$src" --text-file="$texts" --flavor=woff2 --no-hinting \
      --layout-features='kern,liga' --output-file="$out/fonts/${f%.*}.woff2"
  # A PostScript name holds no blank; browsers refuse a CFF face whose name does.
  $py -c 'import sys
from fontTools.ttLib import TTFont
t = TTFont(sys.argv[1])
if "CFF " in t and any(" " in n for n in t["CFF "].cff.fontNames):
    t["CFF "].cff.fontNames = [n.replace(" ", "") for n in t["CFF "].cff.fontNames]
    t.save(sys.argv[1])' "$out/fonts/${f%.*}.woff2"
  rm -f "$texts"
done

# Every file the game needs, for the service worker to keep.
cd "$out"
files=$(find . -type f \( -name index.html -o -name manifest.webmanifest -o -name 'velkaro.*' \
          -o -path './assets/*' -o -path './fonts/*' -o -path './content/*' \) ! -name '*.tmp' ! -name '*.br' ! -name '*.gz' |
        sed 's|^\./||' | LC_ALL=C sort)
version=$(for f in $files; do sha256sum "$f"; done | sha256sum | cut -c1-16)
list=""
for f in $files; do list="$list${list:+, }'$f'"; done
cd - >/dev/null
sed -e "s|^const VERSION = .*|const VERSION = '$version';|" \
    -e "s|^const FILES = .*|const FILES = [$list];|" web/sw.js > "$out/sw.js"

# What a real host sends compressed: written once here, at the best settings.
(cd "$out" && for f in index.html manifest.webmanifest sw.js velkaro.js velkaro.wasm velkaro.data velkaro.art content/levels.toml "assets/sprites/$first/0.svg"; do
  brotli -f -q 11 -o "$f.br" "$f"
  gzip -f -9 -n -k "$f"
done)
echo "web build $version: $(echo "$files" | wc -l) files in $out"
