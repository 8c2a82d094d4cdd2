#!/bin/bash
# Variables of the starting user's environment that make Qt open ports or write
# files where the user says, against the built program: an ordinary user, whose
# environment Qt honours, gets the VNC port, the TUIO touch port and the font
# cache the variables ask for; root (sudo -E) gets none of them and shows its
# window on the X display. Runs in mount and network namespaces of its own.
#
#   rootenvironment.sh PROGRAM
set -euo pipefail
program=$1
here=$(cd "$(dirname "$0")" && pwd)
. "$here/privatesystem.sh"

fail() { echo "FAIL: $*" >&2; exit 1; }
[ "$(id -u)" = 0 ] || fail "run as root"

# Only loopback: whatever listens here was opened by the program.
if [ -z "${ORVO_PRIVATE_MOUNTS:-}" ]; then
    ORVO_PRIVATE_MOUNTS=1 exec unshare --mount --net --propagation private "$0" "$@"
fi
ip link set lo up

# A /tmp of our own, so that the X server's sockets are private too.
mount -t tmpfs tmpfs /tmp
work=$(mktemp -d)
chmod 755 "$work"
trap 'kill $(jobs -p) 2>/dev/null || true' EXIT
bind_system_files "$work"
chmod 755 "$(dirname "$program")" 2>/dev/null || true

vncport=5977
tuioport=3333
user="$work/user"
mkdir -p "$user"
cat > "$user/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts</dir>
  <cachedir>$user/fontcache</cachedir>
</fontconfig>
CONF
chown -R 65534:65534 "$user"
hostile=(QT_QPA_PLATFORM="vnc:port=$vncport" QT_QPA_GENERIC_PLUGINS=tuiotouch FONTCONFIG_FILE="$user/fonts.conf")

listening() { # tcp|udp PORT
    [ -n "$(ss -Hn "--$1" -l "sport = :$2")" ]
}
what_it_opened() {
    local opened=()
    listening tcp "$vncport" && opened+=("TCP port $vncport")
    listening udp "$tuioport" && opened+=("UDP port $tuioport")
    [ -e "$user/fontcache" ] && opened+=("$user/fontcache")
    echo "${opened[*]:-}"
}

start_xvfb "$work"

# 1. The control: as an ordinary user each variable takes effect.
setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=/nonexistent "${hostile[@]}" "$program" \
    >"$work/user.log" 2>&1 </dev/null &
control=$!
expected="TCP port $vncport UDP port $tuioport $user/fontcache"
for _ in $(seq 200); do [ "$(what_it_opened)" = "$expected" ] && break; sleep 0.1; done
[ "$(what_it_opened)" = "$expected" ] \
    || fail "an ordinary user's start opened only '$(what_it_opened)', not '$expected': $(cat "$work/user.log")"
kill "$control"
wait "$control" 2>/dev/null || true
rm -rf "$user/fontcache"
for _ in $(seq 50); do [ -z "$(what_it_opened)" ] && break; sleep 0.1; done
[ -z "$(what_it_opened)" ] || fail "still open after the control ended: $(what_it_opened)"

# 2. As root with the same environment: the window on the X display, nothing else.
env HOME="$user" "${hostile[@]}" "$program" >"$work/root.log" 2>&1 </dev/null &
root=$!
wait_for_window "Configure DHCP server" >/dev/null \
    || fail "no main window as root; opened: '$(what_it_opened)'; $(cat "$work/root.log")"
# Qt loads its plugins before the first window; fonts are read to draw it.
sleep 1
kill -0 "$root" || fail "the program ended: $(cat "$work/root.log")"
[ -z "$(what_it_opened)" ] || fail "root's start opened $(what_it_opened)"
if grep -E 'libqvnc|libqtuiotouchplugin' "/proc/$root/maps"; then
    fail "root loaded the plugins the user asked for"
fi
[ -z "$(find "$user" -user 0)" ] || fail "root created files for the user: $(find "$user" -user 0)"
kill "$root"
wait "$root" 2>/dev/null || true
echo PASS
