#!/usr/bin/env bash
# Builds the web version if it is missing or older than the sources, then serves build/web/ on
# 127.0.0.1 (tools/web/serve.py --help for the address and port). Arguments go to serve.py.
set -euo pipefail
cd "$(dirname "$0")/../.."
stamp=build/web/index.html
if [ ! -f "$stamp" ] || [ -n "$(find app engine game platform art data tools/web CMakeLists.txt -newer "$stamp" -type f -print -quit)" ]; then
  tools/web/build.sh
fi
exec /usr/bin/python3 tools/web/serve.py "$@"
