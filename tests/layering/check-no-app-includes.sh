#!/bin/sh
# check-no-app-includes.sh SOURCE_DIR
#
# Fails when a library below the window includes a header of the program
# (src/app): the libraries must build and work without it.
set -eu
src=$1
[ -d "$src/app" ] || { echo "no app folder under $src" >&2; exit 2; }
found=$(find "$src" -path "$src/app" -prune -o -type f \( -name '*.h' -o -name '*.cpp' \) -print \
    | xargs grep -nHE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]app/' || true)
if [ -n "$found" ]; then
    echo "libraries below app include app/:"
    echo "$found" | sed "s|^$src/|    |"
    exit 1
fi
