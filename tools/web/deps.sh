#!/usr/bin/env bash
# Installs what the web build and its browser test need from Debian: the compiler, a browser, the
# font tools, and (with deb-src enabled for Debian's archive) the source packages of the libraries.
set -euo pipefail

WEB_PACKAGES=(
  emscripten binaryen chromium python3-fonttools python3-brotli brotli
  fonts-noto-cjk dpkg-dev librsvg2-bin
  nodejs
)

if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then SUDO=sudo; else SUDO=; fi
else
  SUDO=
fi

missing=()
for p in "${WEB_PACKAGES[@]}"; do
  # Node may come from outside Debian (a newer build); any node on the path will do.
  if [ "$p" = nodejs ] && command -v node >/dev/null 2>&1; then continue; fi
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# apt-get source needs the archive's source lists; add them once, beside the binary ones.
src_list=/etc/apt/sources.list.d/frostpop-web-src.sources
need_update=0
if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ && ! grep -qs '^deb-src' /etc/apt/sources.list; then
  echo "frostpop web: enabling Debian source packages in $src_list"
  $SUDO tee "$src_list" >/dev/null <<'LIST'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
LIST
  need_update=1
fi

if [ ${#missing[@]} -gt 0 ] || [ $need_update -eq 1 ]; then
  [ ${#missing[@]} -gt 0 ] && echo "frostpop web: installing ${missing[*]}"
  if [ "$(id -u)" -ne 0 ] && [ -z "$SUDO" ]; then
    echo "frostpop web: please run as root, or install: apt-get install ${missing[*]}" >&2
    exit 1
  fi
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  if [ ${#missing[@]} -gt 0 ]; then
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
fi
