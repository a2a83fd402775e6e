#!/usr/bin/env bash
# Lays out the static side of the web build in OUT next to velkaro.{js,wasm,data}:
# the page, the app manifest, the icons, the fonts and sounds the game's
# manifest names, and the service worker with this build's version and files.
# Usage: stage.sh OUT   (run from the source folder)
set -euo pipefail
out="$1"
fontdir="${FONT_DIR:-/usr/share/fonts/truetype/dejavu}"
manifest=assets/manifest.toml

# Laid anew each time, so nothing the game no longer names stays behind.
rm -rf "$out/assets" "$out/fonts"
mkdir -p "$out/assets" "$out/fonts"
cp web/manifest.webmanifest "$out/"
# The font files are asked for by the page itself, before the game starts.
links=$(sed -n 's/^face = "\(.*\)"$/\1/p' "$manifest" | sort -u |
        sed 's|.*|<link rel="preload" href="fonts/&" as="font" type="font/ttf" crossorigin>|' | tr -d '\n')
sed "s|<!--fonts-->|$links|" web/index.html > "$out/index.html"
cp assets/icon-192.png assets/icon-512.png "$out/assets/"

# Sounds are fetched by the page, not packed: the game starts without waiting for them.
sed -n 's/^file = "\(.*\)"$/\1/p' "$manifest" | while read -r f; do
  mkdir -p "$out/assets/$(dirname "$f")"
  cp "assets/$f" "$out/assets/$f"
done
sed -n 's/^face = "\(.*\)"$/\1/p' "$manifest" | sort -u | while read -r f; do
  if [ ! -f "$fontdir/$f" ]; then
    echo "stage.sh: font $f not in $fontdir (Debian package fonts-dejavu-core)" >&2
    exit 1
  fi
  cp "$fontdir/$f" "$out/fonts/$f"
done

# Every file the game needs, for the service worker to cache on install.
cd "$out"
files=$(find . -type f \( -name index.html -o -name manifest.webmanifest -o -name 'velkaro.*' \
          -o -path './assets/*' -o -path './fonts/*' \) ! -name '*.tmp' | sed 's|^\./||' | LC_ALL=C sort)
version=$(for f in $files; do sha256sum "$f"; done | sha256sum | cut -c1-16)
list="'./'"
for f in $files; do list="$list, '$f'"; done
cd - >/dev/null
sed -e "s|^const VERSION = .*|const VERSION = '$version';|" \
    -e "s|^const FILES = .*|const FILES = [$list];|" web/sw.js > "$out/sw.js"
echo "web build $version: $(echo "$files" | wc -l) files in $out"
