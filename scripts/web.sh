#!/usr/bin/env bash
# Builds KURVANA for the browser into build-web/site/ (index.html, its script and style, the
# program as kurvana.js and kurvana.wasm, the icon, the code page 865 console fonts): everything a static
# web server needs. `web.sh serve [PORT]` builds, then serves the site on 127.0.0.1 and prints the
# address. Debian's emscripten, node-acorn and console-data are all it needs; nothing is fetched.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-web/cmake
site=build-web/site

missing=()
for p in emscripten node-acorn console-data; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "web.sh: install ${missing[*]} first (scripts/deps.sh installs them)" >&2
  exit 2
fi
# Emscripten's JavaScript optimiser finds Debian's acorn among the system's node modules.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

emcmake cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DKURVANA_TESTS=OFF -DKURVANA_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target kurvana

rm -rf "$site"
mkdir -p "$site/fonts"
cp src/host/web/site/index.html src/host/web/site/kurvana_page.js src/host/web/site/kurvana.css "$site/"
cp share/kurvana.svg "$site/"  # the page's icon is the package's
cp "$build/bin/kurvana.js" "$build/bin/kurvana.wasm" "$site/"
for height in 8 14 16; do
  cp "/usr/share/consolefonts/cp865-8x$height.psf.gz" "$site/fonts/"
done
echo "web.sh: the site is in $site ($(du -sk "$site" | cut -f1) KiB)"

if [ "${1:-}" = serve ]; then
  port="${2:-8865}"
  echo "web.sh: KURVANA at http://127.0.0.1:$port/ (Ctrl-C stops the server)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
fi
