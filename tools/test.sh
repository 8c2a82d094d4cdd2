#!/bin/sh
# Installs what is missing, builds from scratch and runs every test.
# SANITIZE=ON tools/test.sh builds with AddressSanitizer + UndefinedBehaviorSanitizer;
# QT_MAJOR_VERSION=6 tools/test.sh builds with Qt 6 (in build-qt6).
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/tools/install-deps.sh"
sanitize=${SANITIZE:-OFF}
qt=${QT_MAJOR_VERSION:-5}
build="$top/build"
[ "$sanitize" = "ON" ] && build="$top/build-sanitize"
[ "$qt" != "5" ] && build="$build-qt$qt"
rm -rf "$build"
cmake -S "$top" -B "$build" -DSANITIZE="$sanitize" -DWERROR="${WERROR:-OFF}" -DASSERTIONS=ON \
      -DQT_MAJOR_VERSION="$qt"
cmake --build "$build" -j"$(nproc)"
cd "$build"
ctest --output-on-failure -j"$(nproc)" --timeout 600
