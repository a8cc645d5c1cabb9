#!/usr/bin/env bash
# Builds SDL2, SDL2_ttf, SDL2_image, SDL2_mixer, FreeType, HarfBuzz and SQLite for WebAssembly from
# Debian's source packages, into a cache outside the source tree that every clone on the machine
# shares. Prints the cache folder (the prefix to build against) on its last line.
#
# The folder's name carries the versions of the compiler, of every source package and of the recipe
# below (raise RECIPE when a change to it must rebuild), so a new version of any of them builds
# afresh beside the old one.
set -euo pipefail
# Debian's emscripten with Debian's Python, whatever else is first on the path.
export PATH="/usr/bin:$PATH"
here="$(cd "$(dirname "$0")" && pwd)"

if [ -n "${FROSTPOP_WEB_CACHE:-}" ]; then
  cache_root="$FROSTPOP_WEB_CACHE"
elif mkdir -p /var/cache/frostpop-web 2>/dev/null && [ -w /var/cache/frostpop-web ]; then
  cache_root=/var/cache/frostpop-web
else
  cache_root="${XDG_CACHE_HOME:-$HOME/.cache}/frostpop-web"
fi

RECIPE=2
SOURCES=(libsdl2 freetype harfbuzz libsdl2-ttf libsdl2-image libsdl2-mixer sqlite3)
HEADERS=(libfmt-dev nlohmann-json3-dev libcli11-dev)

source_version() {
  apt-cache showsrc --only-source "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -1
}

key_text="$(emcc --version | sed -n 1p)"
for p in "${SOURCES[@]}"; do
  v="$(source_version "$p")"
  [ -n "$v" ] || { echo "frostpop web: no source package $p (is deb-src enabled? run tools/web/deps.sh)" >&2; exit 1; }
  key_text+=" $p=$v"
done
for p in "${HEADERS[@]}"; do key_text+=" $p=$(dpkg-query -W -f='${Version}' "$p")"; done
key_text+=" recipe=$RECIPE"
key="$(printf '%s' "$key_text" | sha256sum | cut -c1-16)"
prefix="$cache_root/libs-$key"

if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

echo "frostpop web: building the libraries into $prefix (about five minutes, once)" >&2
work="$(mktemp -d "$cache_root/work.XXXXXX")"
trap 'rm -rf "$work"' EXIT
rm -rf "$prefix"
mkdir -p "$prefix/include/SDL2" "$prefix/lib"
printf '%s\n' "$key_text" > "$prefix/versions.txt"

jobs="${FROSTPOP_WEB_JOBS:-5}"
# Debian's emscripten runs its optimiser with the system's node modules.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
# Small over fast, for a phone's download (HarfBuzz alone is a fifth of the program), except for
# SDL2_image, whose SVG rasteriser makes every picture the first frame shows.
CFLAGS_COMMON="-Os"
CFLAGS_RASTER="-O2"
log="$cache_root/libs-build.log"  # kept after a failure, for the full story
: > "$log"

step() { echo "frostpop web: $*" >&2; }
run() { "$@" >>"$log" 2>&1 || { tail -40 "$log" >&2; echo "frostpop web: failed: $* (whole log: $log)" >&2; exit 1; }; }

cd "$work"
step "fetching the source packages"
for p in "${SOURCES[@]}"; do run apt-get source -qq "$p"; done
src() { find "$work" -maxdepth 1 -type d -name "$1-[0-9]*" | head -1; }

# SDL2 (its CMake configure is the slow part of the whole build).
step "SDL2"
sdl="$(src libsdl2)"
run emcmake cmake -S "$sdl" -B "$work/sdl-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_FLAGS="$CFLAGS_COMMON" -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF
run cmake --build "$work/sdl-build" -j"$jobs"
run cmake --install "$work/sdl-build"

# FreeType without the compression and image libraries: the game's font is a plain OpenType file.
step "FreeType"
ft="$(src freetype)"
run emcmake cmake -S "$ft" -B "$work/ft-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_FLAGS="$CFLAGS_COMMON" -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
  -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
run cmake --build "$work/ft-build" -j"$jobs"
run cmake --install "$work/ft-build"

# HarfBuzz from its one-file build, over FreeType, single-threaded.
step "HarfBuzz"
hb="$(src harfbuzz)"
mkdir -p "$prefix/include/harfbuzz"
run em++ $CFLAGS_COMMON -std=c++11 -fno-exceptions -fno-rtti -DHAVE_FREETYPE=1 -DHB_NO_MT \
  -I"$prefix/include/freetype2" -c "$hb/src/harfbuzz.cc" -o "$work/harfbuzz.o"
run emar rcs "$prefix/lib/libharfbuzz.a" "$work/harfbuzz.o"
for h in "$hb"/src/hb.h "$hb"/src/hb-*.h; do
  case "$h" in *-icu.h|*-glib.h|*-gobject*.h|*-coretext.h|*-directwrite.h|*-gdi.h|*-uniscribe.h|*-graphite2.h) continue ;; esac
  cp "$h" "$prefix/include/harfbuzz/"
done

# SDL2_ttf with HarfBuzz shaping, as Debian's desktop build has it.
step "SDL2_ttf"
ttf="$(src libsdl2-ttf)"
run emcc $CFLAGS_COMMON -DTTF_USE_HARFBUZZ=1 -I"$prefix/include/SDL2" -I"$prefix/include/freetype2" \
  -I"$prefix/include/harfbuzz" -c "$ttf/SDL_ttf.c" -o "$work/SDL_ttf.o"
run emar rcs "$prefix/lib/libSDL2_ttf.a" "$work/SDL_ttf.o"
cp "$ttf/SDL_ttf.h" "$prefix/include/SDL2/"

# SDL2_image: SVG in (its own rasteriser), PNG out (its own encoder); every other format left out.
step "SDL2_image"
img="$(src libsdl2-image)"
img_objs=()
for c in "$img"/IMG*.c; do
  case "$(basename "$c")" in IMG_WIC.c) continue ;; esac
  o="$work/img-$(basename "$c" .c).o"
  run emcc $CFLAGS_RASTER -DLOAD_SVG -DSDL_IMAGE_SAVE_PNG=1 -I"$prefix/include/SDL2" -I"$img" -c "$c" -o "$o"
  img_objs+=("$o")
done
run emar rcs "$prefix/lib/libSDL2_image.a" "${img_objs[@]}"
cp "$img/SDL_image.h" "$prefix/include/SDL2/"

# SDL2_mixer, linked in: WAV only, which is all the synthesiser writes.
step "SDL2_mixer"
mix="$(src libsdl2-mixer)"
mix_objs=()
for c in "$mix"/src/*.c "$mix"/src/codecs/*.c; do
  o="$work/mix-$(basename "$c" .c).o"
  run emcc $CFLAGS_COMMON -DMUSIC_WAV -I"$prefix/include/SDL2" -I"$mix/include" -I"$mix/src" -I"$mix/src/codecs" \
    -c "$c" -o "$o"
  mix_objs+=("$o")
done
run emar rcs "$prefix/lib/libSDL2_mixer.a" "${mix_objs[@]}"
cp "$mix/include/SDL_mixer.h" "$prefix/include/SDL2/"

# SQLite: Debian's source has no amalgamation, so make it with the source's own tools first. No
# threads, no extensions; fsync means nothing on the browser's file system, which is saved whole,
# and the write-ahead log needs shared memory that it does not have (the rollback journal it is).
step "SQLite"
sq="$(src sqlite3)"
mkdir -p "$work/sq-native"
(cd "$work/sq-native" && run "$sq/configure" --disable-tcl --disable-readline && run make -j"$jobs" sqlite3.c)
run emcc $CFLAGS_COMMON -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_NO_SYNC=1 -DSQLITE_OMIT_WAL \
  -DSQLITE_DEFAULT_MEMSTATUS=0 -DSQLITE_DQS=0 -c "$work/sq-native/sqlite3.c" -o "$work/sqlite3.o"
run emar rcs "$prefix/lib/libsqlite3.a" "$work/sqlite3.o"
cp "$work/sq-native/sqlite3.h" "$sq/src/sqlite3ext.h" "$prefix/include/" 2>/dev/null || cp "$work/sq-native/sqlite3.h" "$prefix/include/"

# Header-only libraries, from the same Debian packages the desktop build uses.
step "fmt, nlohmann/json and CLI11 headers"
cp -r /usr/include/fmt /usr/include/nlohmann /usr/include/CLI "$prefix/include/"

touch "$prefix/.complete"
step "libraries ready"
echo "$prefix"
