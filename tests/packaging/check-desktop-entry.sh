#!/bin/sh
# check-desktop-entry.sh DESKTOP_FILE PROGRAM
# The menu entry must pass desktop-file-validate without errors or warnings
# (hints are advice only), and start the program through pkexec by the exact
# path its polkit action names: pkexec picks the action by that path.
set -eu
entry=$1 program=$2
fail() { echo "FAIL: $*" >&2; exit 1; }

report=$(desktop-file-validate "$entry" 2>&1) || { echo "$report" >&2; fail "desktop-file-validate rejects $entry"; }
[ -n "$report" ] && echo "$report"
if echo "$report" | grep -E ': (error|warning): ' >&2; then
    fail "desktop-file-validate complains about $entry"
fi

value() { sed -n "s/^$1=//p" "$entry"; }
[ "$(value Exec)" = "pkexec $program" ] || fail "Exec is '$(value Exec)', not 'pkexec $program'"
[ "$(value Icon)" = "orvo-admin-dhcp" ] || fail "Icon is '$(value Icon)'"
[ "$(value Name)" = "Configure DHCP server" ] || fail "Name is '$(value Name)'"
echo "desktop entry OK"
