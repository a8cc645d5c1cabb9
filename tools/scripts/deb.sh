#!/usr/bin/env bash
# Builds the release configuration and packs it as a Debian package: build/package/frostpop_<version>_<arch>.deb.
# Install it with `sudo apt install ./build/package/frostpop_*.deb` (apt brings the dependencies).
set -euo pipefail
cd "$(dirname "$0")/../.."
tools/scripts/deps.sh
cmake -S . -B build/package -DCMAKE_BUILD_TYPE=Release -DFROSTPOP_TESTS=OFF -DFROSTPOP_BENCH=OFF > /dev/null
cmake --build build/package -j"$(nproc)" > /dev/null
(cd build/package && cpack > cpack.log) || { cat build/package/cpack.log; exit 1; }
ls build/package/frostpop_*.deb
