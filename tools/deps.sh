#!/usr/bin/env bash
# Installs the Debian packages the build needs, and only those that are missing.
# Usage: tools/deps.sh [core|desktop|web|all]   (default: all)
set -euo pipefail
want="${1:-all}"
core=(build-essential cmake pkg-config libtomlplusplus-dev libfreetype-dev libharfbuzz-dev libfontconfig-dev
      libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
      hunspell hunspell-id hunspell-tools tesseract-ocr tesseract-ocr-ind python3-fonttools)
# hunspell-id, hunspell-tools and tesseract-ocr-ind give tools/wordcheck.py its Indonesian words;
# python3-fonttools, tools/gen_art.py its fonts (the suite checks the art it draws).
# libx11-dev, libgl1-mesa-dri and python3: the window tests (read back from Xvfb, OpenGL on it, the bench's session).
desktop=(libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev libzstd-dev libpixman-1-dev libx11-dev
         xvfb xauth time libgl1-mesa-dri python3)
# brotli, lame, librsvg2-bin, optipng and python3-brotli make the web build's compressed files;
# firefox-esr and webkit2gtk-driver (WebKitWebDriver, MiniBrowser) are the browser tests' other engines.
web=(emscripten chromium brotli lame librsvg2-bin optipng python3-brotli firefox-esr webkit2gtk-driver)
pkgs=()
case "$want" in
  core) pkgs=("${core[@]}") ;;
  desktop) pkgs=("${core[@]}" "${desktop[@]}") ;;
  web|all) pkgs=("${core[@]}" "${desktop[@]}" "${web[@]}") ;;
  *) echo "deps.sh: unknown set '$want'" >&2; exit 2 ;;
esac
missing=()
# node (with its own npm) may come from elsewhere than Debian; only ask for Debian's when absent
if [[ "$want" == web || "$want" == all ]] && ! command -v node >/dev/null; then pkgs+=(nodejs npm); fi
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "deps.sh: installing ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
