#!/bin/bash
# The server's check does not outlive the program. The built program is killed
# (SIGKILL) while `dhcpd -t` hangs on a FIFO that dhcpd.conf includes: no dhcpd
# is left running, and the next start removes the candidate file the killed run
# left in /etc/dhcp (it holds the configuration's key secrets), but not another
# user's file or link that only looks like one. Runs in its own mount namespace
# with a private X server.
#
#   killedcheck.sh PROGRAM [SCREENSHOT-DIR]
set -euo pipefail
program=$1
shots=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/privatesystem.sh"

fail() { echo "FAIL: $*" >&2; exit 1; }

# Everything below mounts over system paths: only ever in a namespace of our own.
if [ -z "${ORVO_PRIVATE_MOUNTS:-}" ]; then
    ORVO_PRIVATE_MOUNTS=1 exec unshare --mount --propagation private "$0" "$@"
fi

work=$(mktemp -d)
chmod 755 "$work"
trap 'kill -9 $(jobs -p) 2>/dev/null || true; umount -l "$work/overlay" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/home"
bind_system_files "$work"
unset QT_QPA_PLATFORM
export LANG=C.UTF-8 LANGUAGE=
start_xvfb "$work"

mkfifo /etc/dhcp/hold.fifo
printf 'include "/etc/dhcp/hold.fifo";\n' >> /etc/dhcp/dhcpd.conf
# Look-alikes of a candidate that are not the program's own.
printf 'not yours\n' > /etc/dhcp/.dhcpd.conf.check-Other1
chown 65534:65534 /etc/dhcp/.dhcpd.conf.check-Other1
printf 'linked\n' > "$work/target"
ln -s "$work/target" /etc/dhcp/.dhcpd.conf.check-Link01

shot() { [ -n "$shots" ] && timeout 20 import -window root "$shots/$1.png" 2>/dev/null || true; }

candidates() { find /etc/dhcp -maxdepth 1 -name '.dhcpd.conf.check-*' -user 0 -type f; }

descendants() { # PID: every process below it
    local child
    for child in $(pgrep -P "$1" || true); do echo "$child"; descendants "$child"; done
}

checking_dhcpd() { # PID: the dhcpd processes below it
    local p
    for p in $(descendants "$1"); do
        [ "$(cat "/proc/$p/comm" 2>/dev/null)" = dhcpd ] && echo "$p"
    done
    return 0
}

alive() { # PID: running, not a zombie nobody reaped yet
    local state
    state=$(awk '{print $3}' "/proc/$1/stat" 2>/dev/null) || return 1
    [ -n "$state" ] && [ "$state" != Z ]
}

# The FIFO is not shown: the start says so in a box, then shows the window.
past_included_file_box() {
    local box
    box=$(wait_for_window "Error") || return 1
    for _ in $(seq 10); do
        xdotool windowfocus --sync "$box" key Return 2>/dev/null || true
        xdotool search --onlyvisible --name '^Error$' >/dev/null 2>&1 || break
        sleep 0.3
    done
    wait_for_window "Configure DHCP server"
}

"$program" &
first=$!
main=$(past_included_file_box) || fail "no main window"
shot 1-started

# Server → Check configuration, from the keyboard; tried again on a busy
# machine, where a key can come before the menu is open.
dhcpd=
for _ in $(seq 10); do
    xdotool windowfocus --sync "$main" key --clearmodifiers Escape Escape alt+f 2>/dev/null || true
    sleep 0.3
    xdotool key Right Right Up Up Return 2>/dev/null || true
    for _ in $(seq 30); do
        dhcpd=$(checking_dhcpd "$first")
        [ -n "$dhcpd" ] && break 2
        sleep 0.1
    done
done
[ -n "$dhcpd" ] || fail "Check configuration started no dhcpd"
echo "checking dhcpd: $dhcpd"
[ -n "$(candidates)" ] || fail "no candidate file while the check runs"
sleep 1.5 # the progress dialog shows after a second
shot 2-checking

kill -9 "$first"
wait "$first" 2>/dev/null || true
for pid in $dhcpd; do
    for _ in $(seq 50); do alive "$pid" || break; sleep 0.1; done
    alive "$pid" && fail "dhcpd $pid still runs after the program was killed: $(tr '\0' ' ' < "/proc/$pid/cmdline")"
done
left=$(candidates)
[ -n "$left" ] || fail "the killed run left no candidate; nothing for the next start to remove"
echo "left by the killed run: $left"

# The next start: the leftover goes, the look-alikes stay.
"$program" &
second=$!
main=$(past_included_file_box) || fail "no main window at the second start"
shot 3-second-start
for f in $left; do [ ! -e "$f" ] || fail "the second start kept $f"; done
[ "$(cat /etc/dhcp/.dhcpd.conf.check-Other1)" = "not yours" ] || fail "another user's look-alike was removed"
[ -L /etc/dhcp/.dhcpd.conf.check-Link01 ] || fail "a link that looks like a candidate was removed"
[ "$(cat "$work/target")" = linked ] || fail "the link's target changed"
[ -z "$(checking_dhcpd "$second")" ] || fail "the second start runs a check of its own"
kill "$second"
wait "$second" 2>/dev/null || true
echo "PASS"
