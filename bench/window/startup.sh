#!/bin/bash
# The start of the real program as its user waits for it: from exec until
# the window's first frame is on the screen of an X server (Xvfb), with the
# configuration and lease files read cold (dropped from the page cache before
# every start). Empty files and large ones (a dhcpd.conf of HOSTS hosts and
# the 300,000-block lease file of bench_leases) take turns, RUNS starts each;
# the empty start is the reference. Runs in a private mount namespace, as root.
#
#   bench/window/startup.sh BUILD_DIR [RUNS [HOSTS]]     (a Release build;
#   PROGRAM=… starts another build of the program on the same files)
set -euo pipefail
build=$(cd "$1" && pwd)
runs=${2:-7}
hosts=${3:-20000}
here=$(cd "$(dirname "$0")" && pwd)
program=${PROGRAM:-"$build/src/app/orvo-admin-dhcp"}

if [ -z "${ORVO_PRIVATE_MOUNTS:-}" ]; then
    ORVO_PRIVATE_MOUNTS=1 exec unshare --mount --propagation private "$0" "$@"
fi

work=$(mktemp -d)
chmod 755 "$work"
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
for dir in empty/etc-dhcp empty/var-lib-dhcp large/etc-dhcp large/var-lib-dhcp etc-default root run bin systemctl; do
    mkdir -p "$work/$dir"
done
: > "$work/empty/etc-dhcp/dhcpd.conf"
: > "$work/empty/var-lib-dhcp/dhcpd.leases"
"$build/bench/config/bench_config" --generate "$hosts" "$work/large/etc-dhcp/dhcpd.conf"
"$build/bench/leases/bench_leases" --generate "$work/large/var-lib-dhcp/dhcpd.leases"
rm -f "$work/large/var-lib-dhcp/dhcpd.leases.conf"
printf 'INTERFACESv4=""\nINTERFACESv6=""\n' > "$work/etc-default/isc-dhcp-server"
mount --bind "$work/etc-default" /etc/default
mount -t tmpfs tmpfs /run
mount --bind "$work/root" "$(getent passwd 0 | cut -d: -f6)"
# The stand-in systemctl (it answers "dead" at once), as tests/app/realwindow.sh has it.
{ head -n 1 "$here/../../tests/service/systemctl"; echo "export FAKE_SYSTEMCTL_DIR='$work/systemctl'"
  tail -n +2 "$here/../../tests/service/systemctl"; } > "$work/bin/systemctl"
chmod 755 "$work/bin/systemctl"
echo dead > "$work/systemctl/state"
[ -e /usr/bin/systemctl ] && mount --bind "$work/bin/systemctl" /usr/bin/systemctl

Xvfb -displayfd 3 -screen 0 1280x800x24 -ac -noreset -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")"
unset QT_QPA_PLATFORM
for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# Qt says when a window's backing store goes to the screen; the first time
# for the main window is the first frame the user sees. As root the program
# keeps no QT_ variable of the environment: the rule goes into root's Qt
# configuration.
mkdir -p "$work/root/.config/QtProject"
printf '[Rules]\nqt.widgets.painting.info=true\n' > "$work/root/.config/QtProject/qtlogging.ini"
start_once() { # SET → milliseconds from exec to the first frame
    mount --bind "$work/$1/etc-dhcp" /etc/dhcp
    mount --bind "$work/$1/var-lib-dhcp" /var/lib/dhcp
    for file in /etc/dhcp/dhcpd.conf /var/lib/dhcp/dhcpd.leases; do
        dd if="$file" iflag=nocache count=0 status=none
    done
    rm -rf "$work/root/.config/orvo"
    local begin end pid
    begin=$(date +%s%N)
    coproc starting { exec "$program" 2>&1; }
    pid=$starting_PID
    while IFS= read -r line <&"${starting[0]}"; do
        case $line in *Flushing*FMain*) break ;; esac
    done
    end=$(date +%s%N)
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    # A killed program's files may keep a mount busy for a moment.
    for dir in /etc/dhcp /var/lib/dhcp; do
        for _ in $(seq 50); do umount "$dir" 2>/dev/null && break; sleep 0.1; done
    done
    echo $(( (end - begin) / 1000000 ))
}

median() { sort -n | awk '{v[NR]=$1} END {m = NR % 2 ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2; printf "%d ms (%d-%d)", m, v[1], v[NR]}'; }
start_once empty >/dev/null # the libraries in the page cache, as on a desktop in use
: > "$work/empty.ms"; : > "$work/large.ms"
for _ in $(seq "$runs"); do
    start_once empty >> "$work/empty.ms"
    start_once large >> "$work/large.ms"
done
empty=$(median < "$work/empty.ms")
large=$(median < "$work/large.ms")
ratio=$(paste "$work/large.ms" "$work/empty.ms" | awk '{print $1 / $2}' | sort -n |
        awk '{v[NR]=$1} END {m = NR % 2 ? v[(NR+1)/2] : (v[NR/2] + v[NR/2+1]) / 2; printf "%.2f (%.2f-%.2f)", m, v[1], v[NR]}')
printf 'exec until the window is painted, %d starts each, cold files, load %s\n' "$runs" "$(cut -d' ' -f1-3 /proc/loadavg)"
printf '  empty dhcpd.conf and lease file (reference): %s\n' "$empty"
printf '  %d hosts (%s), lease file of %s:            %s\n' "$hosts" \
    "$(du -h "$work/large/etc-dhcp/dhcpd.conf" | cut -f1)" "$(du -h "$work/large/var-lib-dhcp/dhcpd.leases" | cut -f1)" "$large"
printf '  ratio, start by start: %s   (target at most 1.5)\n' "$ratio"
