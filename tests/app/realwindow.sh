#!/bin/bash
# The built program in a real X server (Xvfb): started as root it shows its
# window, a second start exits 1 at once and raises the first window, and an
# ordinary user gets only "Must be superuser" without the program opening the
# configuration or the lease file. Root started with a user's HOME (sudo -E)
# writes nothing there, not even through the user's symlinks: its settings go
# to root's own home. Runs inside its own mount namespace.
#
#   realwindow.sh PROGRAM [SCREENSHOT.png]
set -euo pipefail
program=$1
screenshot=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/privatesystem.sh"

fail() { echo "FAIL: $*" >&2; exit 1; }

# Everything below mounts over system paths: only ever in a namespace of our own.
if [ -z "${ORVO_PRIVATE_MOUNTS:-}" ]; then
    ORVO_PRIVATE_MOUNTS=1 exec unshare --mount --propagation private "$0" "$@"
fi

work=$(mktemp -d)
chmod 755 "$work"
trap 'kill $(jobs -p) 2>/dev/null || true; umount -l "$work/overlay" 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/home"
bind_system_files "$work"

# The starting user's HOME, kept by sudo -E: everything a root program would
# write there leads through symlinks to files only root may touch.
home="$work/home"
printf 'root only\n' > "$work/secret"
chmod 600 "$work/secret"
mkdir -p "$work/secret-dir" "$home/.config/Unknown Organization"
ln -s "$work/secret" "$home/.config/Unknown Organization/orvo-admin-dhcp.conf"
ln -s "$work/secret-dir" "$home/.config/orvo"
ln -s "$work/secret-dir" "$home/.cache"
ln -s "$work/secret-dir" "$home/.local"
# A systemctl first on the user's PATH is what sudo -E would hand over.
mkdir -p "$home/bin"
printf '#!/bin/sh\ntouch %s\n' "$work/user-systemctl-ran" > "$home/bin/systemctl"
chmod 755 "$home/bin/systemctl"
chown -R -h 65534:65534 "$home"
unset QT_QPA_PLATFORM

start_xvfb "$work"

# Window ids from the top of the stacking order down.
stacking() { xwininfo -root -children | awk '/^ +0x/ {print $1}'; }
above() { # A B: is window A above window B?
    local order; order=$(stacking)
    local a b
    a=$(printf '%s\n' "$order" | grep -n -i "$(printf '0x%x' "$1")" | cut -d: -f1)
    b=$(printf '%s\n' "$order" | grep -n -i "$(printf '0x%x' "$2")" | cut -d: -f1)
    [ -n "$a" ] && [ -n "$b" ] && [ "$a" -lt "$b" ]
}

# 1. As root with the user's HOME: the main window.
HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" PATH="$home/bin:$PATH" "$program" &
first=$!
main=$(wait_for_window "Configure DHCP server") || fail "no main window"
echo "main window: $main"
for _ in $(seq 100); do grep -q '\[status\]' "$work/systemctl/calls" 2>/dev/null && break; sleep 0.1; done
grep -q '\[status\]' "$work/systemctl/calls" || fail "/usr/bin/systemctl was not asked for the status"
[ ! -e "$work/user-systemctl-ran" ] || fail "the systemctl on the user's PATH ran"

# 2. Cover it, start again: the second process exits 1 at once and the first window comes back on top.
xlogo -geometry 1280x800+0+0 &
cover_pid=$!
cover=$(wait_for_window "xlogo") || fail "no cover window"
for _ in $(seq 50); do above "$cover" "$main" && break; sleep 0.1; done
above "$cover" "$main" || fail "cover window is not above the main window"
start=$(date +%s%N)
set +e
timeout 10 "$program"
code=$?
set -e
elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
[ "$code" = 1 ] || fail "second start exited with $code, not 1"
[ "$elapsed" -lt 5000 ] || fail "second start took ${elapsed} ms"
for _ in $(seq 100); do above "$main" "$cover" && break; sleep 0.1; done
above "$main" "$cover" || fail "the first window was not raised"
[ "$(xdotool search --onlyvisible --name '^Configure DHCP server$' | wc -l)" = 1 ] || fail "a second main window opened"
kill "$cover_pid" 2>/dev/null || true

if [ -n "$screenshot" ]; then
    sleep 0.5
    timeout 20 import -window "$main" "$screenshot" && echo "screenshot: $screenshot"
fi
# File → Exit: the window stores its settings as it closes.
# Tried again on a busy machine, where a key can come before the menu is open.
for _ in $(seq 10); do
    xdotool windowfocus --sync "$main" key --clearmodifiers Escape alt+f 2>/dev/null || true
    sleep 0.5
    xdotool key Up Return 2>/dev/null || true
    for _ in $(seq 30); do kill -0 "$first" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$first" 2>/dev/null || break
done
kill -0 "$first" 2>/dev/null && { kill "$first"; fail "File → Exit did not close the window"; }
wait "$first" || fail "the first instance did not end cleanly"
[ "$(cat "$work/secret")" = "root only" ] || fail "the settings were written through the user's symlink"
[ -z "$(ls -A "$work/secret-dir")" ] || fail "root wrote into the user's HOME: $(ls -A "$work/secret-dir")"
[ -z "$(find "$home" -user 0)" ] || fail "root-owned files in the user's HOME: $(find "$home" -user 0)"
grep -q '^Size=' "$work/root/.config/orvo/orvo-admin-dhcp.conf" || fail "no settings in root's home"

# 3. As an ordinary user: only the "Error" box, exit code 1, no configuration or lease file opened.
chmod 755 "$(dirname "$program")" 2>/dev/null || true
trace="$work/trace"
strace -f -qq -e trace=open,openat,openat2 -o "$trace" \
    setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=/nonexistent XDG_CONFIG_HOME=/tmp "$program" &
user=$!
box=$(wait_for_window "Error") || fail "no Error box for an ordinary user"
xdotool search --onlyvisible --name '^Configure DHCP server$' >/dev/null && fail "main window shown to an ordinary user"
# Return until the box goes: on a busy machine the first key can come before
# the box takes keys.
for _ in $(seq 20); do
    kill -0 "$user" 2>/dev/null || break
    box=$(xdotool search --onlyvisible --name '^Error$' 2>/dev/null | head -n 1 || true)
    [ -n "$box" ] && { xdotool windowfocus --sync "$box" key --clearmodifiers Return 2>/dev/null || true; }
    sleep 0.5
done
set +e
wait "$user"
code=$?
set -e
[ "$code" = 1 ] || fail "ordinary user: exit code $code, not 1"
if grep -E 'dhcpd\.conf|dhcpd\.leases' "$trace" | grep -v ENOENT_IGNORE >/dev/null; then
    grep -E 'dhcpd\.conf|dhcpd\.leases' "$trace" >&2
    fail "an ordinary user's start opened the configuration or lease file"
fi
echo "PASS"
