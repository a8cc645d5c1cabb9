#!/usr/bin/env bash
# Measures Frostpop beside two tile-clearing games from Debian under one Xvfb server: time to the
# first drawn frame, peak resident memory, and CPU seconds over 10 s of idling on the first screen.
# The two other games are installed only for this measurement (apt-get install swell-foop klickety).
# Usage: bench/desktop/compare.sh [RUNS]   (needs a release build: ./run --version builds one)
set -euo pipefail
cd "$(dirname "$0")/../.."
runs="${1:-5}"
out=build/bench-desktop
mkdir -p "$out"
cc -O2 -o "$out/first_frame_probe" bench/desktop/first_frame_probe.c -lX11
bin="${FROSTPOP_BIN:-build/release/frostpop}"
[ -x "$bin" ] || ./run --version > /dev/null
display=:97
Xvfb "$display" -screen 0 2560x1600x24 -nolisten tcp > "$out/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 1
export DISPLAY="$display" SDL_AUDIODRIVER=dummy XDG_RUNTIME_DIR="$out/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
# The desktop games want a session bus; one for the whole run, so none of them pays its start-up.
if command -v dbus-daemon > /dev/null; then
  DBUS_SESSION_BUS_ADDRESS="$(dbus-daemon --session --fork --print-address)"
  export DBUS_SESSION_BUS_ADDRESS
fi
data="$(mktemp -d)"
measure() {
  local name="$1"; shift
  for i in $(seq "$runs"); do
    printf '%s ' "$name"
    HOME="$data/home-$name" "$out/first_frame_probe" 2 10 "$@" || true
  done
}
{
  # Each program once before measuring, so that all three start with warm file caches.
  HOME="$data/warm" "$out/first_frame_probe" 0 0 "$bin" --data-dir "$data/fp" > /dev/null || true
  [ -x /usr/games/swell-foop ] && HOME="$data/warm" "$out/first_frame_probe" 0 0 /usr/games/swell-foop > /dev/null || true
  [ -x /usr/games/klickety ] && HOME="$data/warm" "$out/first_frame_probe" 0 0 /usr/games/klickety > /dev/null || true
  measure frostpop "$bin" --data-dir "$data/fp" --size 720x1280
  if [ -x /usr/games/swell-foop ]; then measure swell-foop /usr/games/swell-foop; fi
  if [ -x /usr/games/klickety ]; then measure klickety /usr/games/klickety; fi
} | tee "$out/results.txt"
rm -rf "$data"
