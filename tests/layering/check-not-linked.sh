#!/bin/sh
# check-not-linked.sh LIBRARY FORBIDDEN_LIBRARY 'LINKED;TARGETS'
#
# Fails when LIBRARY names FORBIDDEN_LIBRARY among the targets it links, or
# refers to a symbol that FORBIDDEN_LIBRARY defines: the lower library must
# build and work without the other.
set -eu
library=$1
forbidden=$2
linked=$3
name=$(basename "$forbidden" .a)
name=${name#lib}
status=0
case ";$linked;" in
*";$name;"*)
    echo "$(basename "$library") links $name"
    status=1
    ;;
esac
defined=$(mktemp)
trap 'rm -f "$defined"' EXIT
nm --defined-only "$forbidden" | awk '$2 ~ /^[TDBR]$/ { print $3 }' | sort -u >"$defined"
[ -s "$defined" ] || { echo "no symbols read from $forbidden" >&2; exit 2; }
used=$(nm --undefined-only "$library" | awk '$1 == "U" { print $2 }' | sort -u | comm -12 - "$defined")
if [ -n "$used" ]; then
    echo "$(basename "$library") uses $name:"
    echo "$used" | c++filt | sed 's/^/    /'
    status=1
fi
exit $status
