#!/bin/sh
# Fails when a source file differs from what clang-format makes of it with
# .clang-format (cmake --build build --target format mends it).
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
git ls-files -z 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'fuzz/*.cpp' 'fuzz/*.h' \
    | xargs -0 clang-format --style=file --dry-run --Werror
