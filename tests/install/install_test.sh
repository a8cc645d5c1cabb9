#!/usr/bin/env bash
# Installs the build into a temporary prefix and plays the road into the game with the installed
# program, so that it must find its resources beside itself: the installed copy of the launch
# screen carries a title of its own, which the road must show. Also validates the desktop files.
#   install_test.sh BUILD_DIR
set -euo pipefail
build="$1"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT

cmake --install "$build" --prefix "$tmp/prefix" > "$tmp/install.log"
prefix="$tmp/prefix"
for f in bin/frostpop share/applications/io.frostpop.Frostpop.desktop share/metainfo/io.frostpop.Frostpop.metainfo.xml \
         share/icons/hicolor/scalable/apps/io.frostpop.Frostpop.svg share/icons/hicolor/48x48/apps/io.frostpop.Frostpop.png \
         share/icons/hicolor/256x256/apps/io.frostpop.Frostpop.png share/frostpop/data/Scenes; do
  [ -e "$prefix/$f" ] || { echo "not installed: $f" >&2; exit 1; }
done

sed -i 's/"冰块消消"/"冰块消消·装"/' "$prefix/share/frostpop/data/Prefab/ui/Launch.json"
out="$(printf '%s\n' 'step 60 0.05' 'click SelectHead/img_panel/heads/head (3)' 'step 40 0.05' \
  'find Launch/img_logo/txt_title' 'click Launch/btn_goMain' 'step 40 0.05' 'find Main' 'quit' |
  (cd "$tmp" && "$prefix/bin/frostpop" --headless --data-dir "$tmp/save" --script -))"
grep -q '"text":"冰块消消·装"' <<< "$out" || { echo "the installed program did not read its own resources:" >&2; echo "$out" >&2; exit 1; }
grep -q '"path":"Canvases/CanvasNormal/Main","rect"' <<< "$out" ||
  { echo "the road did not reach the main menu:" >&2; echo "$out" >&2; exit 1; }
if grep -q '"ok":false' <<< "$out"; then echo "a step of the road failed:" >&2; echo "$out" >&2; exit 1; fi

if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$prefix/share/applications/io.frostpop.Frostpop.desktop"
fi
if command -v appstreamcli > /dev/null; then
  appstreamcli validate --no-net "$prefix/share/metainfo/io.frostpop.Frostpop.metainfo.xml" > "$tmp/appstream.log" ||
    { cat "$tmp/appstream.log" >&2; exit 1; }
fi
echo "installed road ok"
