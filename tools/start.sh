#!/bin/sh
# Installs what is missing (including isc-dhcp-server), builds and starts the program.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/install-deps.sh"
cmake -S "$top" -B "$top/build" -DBUILD_TESTING=OFF -DBUILD_BENCH=OFF
cmake --build "$top/build" -j"$(nproc)" --target orvo-admin-dhcp
exec "$top/build/src/app/orvo-admin-dhcp" "$@"
