#!/bin/sh
# check-no-widget-symbols.sh WIDGETS_LIBRARY STATIC_LIBRARY...
#
# Fails when one of the static libraries refers to a symbol that the Qt
# widgets library defines: the document, lease, service and DNS code must
# stay usable without a window.
set -eu
widgets=$1
shift
defined=$(mktemp)
trap 'rm -f "$defined"' EXIT
nm -D --defined-only "$widgets" | awk '{ sub(/@.*/, "", $3); print $3 }' | sort -u >"$defined"
[ -s "$defined" ] || { echo "no symbols read from $widgets" >&2; exit 2; }
status=0
for library in "$@"; do
    used=$(nm --undefined-only "$library" | awk '$1 == "U" { print $2 }' | sort -u | comm -12 - "$defined")
    if [ -n "$used" ]; then
        echo "$(basename "$library") uses the widgets library:"
        echo "$used" | c++filt | sed 's/^/    /'
        status=1
    fi
done
exit $status
