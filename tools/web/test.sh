#!/usr/bin/env bash
# Tests the web build in headless Chromium at a phone's size (tools/web/test.mjs): the road of a game
# by touch, the back gesture, a hidden tab, the save across a reload and a closed browser, and a
# console without errors. `--build` builds (or brings up to date) build/web/ first.
set -euo pipefail
cd "$(dirname "$0")/../.."
if [ "${1:-}" = "--build" ]; then
  tools/web/build.sh
fi
if [ ! -f build/web/index.html ]; then
  echo "frostpop web test: no web build in build/web/ (tools/web/build.sh, or tools/web/test.sh --build)" >&2
  exit 1
fi
exec node tools/web/test.mjs
