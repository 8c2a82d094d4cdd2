#!/bin/sh
# Installs what is missing, builds from scratch and runs every test.
# SANITIZE=ON tools/test.sh builds with AddressSanitizer + UndefinedBehaviorSanitizer.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/install-deps.sh"
sanitize=${SANITIZE:-OFF}
build="$top/build"
[ "$sanitize" = "ON" ] && build="$top/build-sanitize"
rm -rf "$build"
cmake -S "$top" -B "$build" -DSANITIZE="$sanitize" -DWERROR="${WERROR:-OFF}" \
      -DCMAKE_CXX_FLAGS="-D_GLIBCXX_ASSERTIONS -DQT_FORCE_ASSERTS"
cmake --build "$build" -j"$(nproc)"
cd "$build"
ctest --output-on-failure -j"$(nproc)" --timeout 600
