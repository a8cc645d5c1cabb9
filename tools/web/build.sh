#!/usr/bin/env bash
# Builds the game for a web page into build/web/: index.html, the program (.js, .wasm, .data), the
# home-screen manifest and icons, and a brotli and a gzip copy of everything a browser fetches.
# Installs what it needs from Debian first (tools/web/deps.sh) and builds the libraries once into a
# shared cache (tools/web/libs.sh, about five minutes the first time).
set -euo pipefail
cd "$(dirname "$0")/../.."
tree="$PWD"

tools/web/deps.sh
# Debian's emscripten with Debian's Python, whatever else is first on the path.
export PATH="/usr/bin:$PATH"
# Debian's emscripten runs its optimiser with the system's node modules, whichever node is first.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
prefix="$(tools/web/libs.sh | tail -1)"

obj="$tree/build/web-obj"
out="$tree/build/web"
mkdir -p "$obj" "$out"
log="$obj/build.log"
: > "$log"
fail() { tail -60 "$log" >&2; echo "frostpop web: $1 failed (whole log: $log)" >&2; exit 1; }

/usr/bin/python3 tools/web/font_subset.py "$tree" "$obj/fonts" >> "$log" 2>&1 || fail "the font subset"

launcher=()
if command -v ccache >/dev/null 2>&1; then
  export CCACHE_DIR="${CCACHE_DIR:-$HOME/.ccache}"
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
jobs="${FROSTPOP_WEB_JOBS:-$(nproc)}"
# FROSTPOP_WEB_PROFILE=1 keeps the function names in the .wasm, for a browser's profiler and stacks.
names=""
[ "${FROSTPOP_WEB_PROFILE:-0}" = 1 ] && names="--profiling-funcs"
# Built for size (-Os): a phone downloads it, and a frame's own work is a small part of its time
# (the drawing is WebGL's); the SVG rasteriser keeps its speed (tools/web/libs.sh).
emcmake cmake -S "$tree" -B "$obj/cmake" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel "${launcher[@]}" \
  -DCMAKE_EXE_LINKER_FLAGS="$names" \
  -DFROSTPOP_WEB_PREFIX="$prefix" -DFROSTPOP_WEB_FONTS="$obj/fonts" >> "$log" 2>&1 || fail "configuring"
cmake --build "$obj/cmake" --target frostpop web_app_icon -j"$jobs" >> "$log" 2>&1 || fail "compiling"

# The page and what it loads. The page asks for each file with the build's hash in its address, so a
# phone that kept an old copy in its cache fetches the new one.
stage="$obj/stage"
rm -rf "$stage"
mkdir -p "$stage"
cp "$obj/cmake/frostpop.js" "$obj/cmake/frostpop.wasm" "$obj/cmake/frostpop.data" tools/web/page/page.js "$stage/"

# The old glue fetches its .wasm when the runtime has fetch (Node 18 on); from a file it must read it.
node --no-experimental-fetch "$obj/cmake/web_app_icon.js" > "$obj/icon.svg" 2>> "$log" || fail "drawing the icon"
for size in 180 192 512; do
  rsvg-convert -w "$size" -h "$size" -o "$stage/icon-$size.png" "$obj/icon.svg" >> "$log" 2>&1 || fail "the icon at $size"
done
cp "$obj/icon.svg" "$stage/icon.svg"

cat > "$stage/manifest.webmanifest" <<'JSON'
{
  "name": "Frostpop 冰块消除",
  "short_name": "Frostpop",
  "description": "点击相连的同色冰块，在十人比赛中坚持到最后。",
  "lang": "zh-CN",
  "start_url": "./index.html",
  "scope": "./",
  "display": "fullscreen",
  "orientation": "portrait",
  "background_color": "#0b1a3d",
  "theme_color": "#0b1a3d",
  "icons": [
    { "src": "icon-192.png", "sizes": "192x192", "type": "image/png", "purpose": "any maskable" },
    { "src": "icon-512.png", "sizes": "512x512", "type": "image/png", "purpose": "any maskable" },
    { "src": "icon.svg", "sizes": "any", "type": "image/svg+xml", "purpose": "any" }
  ]
}
JSON
version="$(cat "$stage"/frostpop.* "$stage/page.js" | sha256sum | cut -c1-12)"
sed "s/@VERSION@/$version/g" tools/web/page/index.html > "$stage/index.html"

rm -rf "$out"
mkdir -p "$out"
cp -r "$stage/." "$out/"
# Pre-compressed copies for a server that sends them as they are (tools/web/serve.sh does).
for f in "$out"/*; do
  case "$f" in *.png) continue ;; esac
  brotli -q 11 -f -o "$f.br" "$f"
  gzip -9 -n -k -f "$f"
done

wasm_br=$(stat -c %s "$out/frostpop.wasm.br")
total_br=0
for f in "$out"/index.html.br "$out"/page.js.br "$out"/frostpop.js.br "$out"/frostpop.wasm.br "$out"/frostpop.data.br; do
  total_br=$((total_br + $(stat -c %s "$f")))
done
echo "frostpop web: built $out (wasm $(stat -c %s "$out/frostpop.wasm") bytes, $wasm_br brotli; page, program and data $total_br bytes brotli)"
