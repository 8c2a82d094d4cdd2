#!/bin/sh
# Takes docs/screenshot.png: the main window on a virtual X server, showing a
# realistic configuration and lease file. These are bound over /etc/dhcp and
# /var/lib/dhcp in a private mount namespace; the real files stay untouched.
# As root, after a build: tools/screenshot.sh [program] [output.png]
# (SCREENSHOT_LANG=de_DE.UTF-8 for the German translation).
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-$top/build/src/app/orvo-admin-dhcp}
output=${2:-$top/docs/screenshot.png}

if [ "${SCREENSHOT_INSIDE:-}" != yes ]; then
    [ "$(id -u)" = 0 ] || { echo "screenshot.sh: run as root" >&2; exit 1; }
    [ -x "$program" ] || { echo "screenshot.sh: build $program first" >&2; exit 1; }
    for tool in xvfb-run xwininfo import unshare; do
        command -v "$tool" >/dev/null || { echo "screenshot.sh: $tool is missing (tools/install-deps.sh)" >&2; exit 1; }
    done
    mkdir -p "$(dirname "$output")"
    output=$(cd "$(dirname "$output")" && pwd)/$(basename "$output")
    program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
    case "$output:$program" in
        /tmp/* | *:/tmp/*) echo "screenshot.sh: /tmp is private to the screenshot; use another place" >&2; exit 1 ;;
    esac
    SCREENSHOT_INSIDE=yes exec unshare --mount --propagation private "$0" "$program" "$output"
fi

# A private /tmp keeps the single-instance lock and the X server's files apart
# from any program already running on this machine.
mount -t tmpfs tmpfs /tmp
work=/tmp/screenshot
mkdir -p "$work/etc-dhcp" "$work/var-lib-dhcp" "$work/root"

cat >"$work/etc-dhcp/dhcpd.conf" <<'EOF'
# dhcpd.conf for the office network
authoritative;
ddns-update-style none;
default-lease-time 86400;
max-lease-time 172800;
option domain-name "office.example.com";
option domain-name-servers 192.168.10.1, 192.168.10.2;
option ntp-servers 192.168.10.1;
option classless-static-routes code 121 = array of unsigned integer 8;
option ms-classless-static-routes code 249 = array of unsigned integer 8;

subnet 192.168.10.0 netmask 255.255.255.0 {
  range 192.168.10.100 192.168.10.199;
  option routers 192.168.10.1;
  option broadcast-address 192.168.10.255;
  option classless-static-routes 24, 10, 20, 30, 192, 168, 10, 254;
  host printer-2nd-floor {
    hardware ethernet 00:1b:a9:4c:7e:21;
    fixed-address 192.168.10.20;
  }
  host nas {
    hardware ethernet 00:11:32:9a:0f:5c;
    fixed-address 192.168.10.21;
  }
}

shared-network building-b {
  subnet 192.168.20.0 netmask 255.255.255.0 {
    range 192.168.20.50 192.168.20.150;
    option routers 192.168.20.1;
  }
  subnet 192.168.21.0 netmask 255.255.255.0 {
    range 192.168.21.10 192.168.21.250;
    option routers 192.168.21.1;
    default-lease-time 3600;
  }
}
EOF

cat >"$work/var-lib-dhcp/dhcpd.leases" <<'EOF'
# The format of this file is documented in the dhcpd.leases(5) manual page.
# This lease file was written by isc-dhcp-4.4.3-P1

# authoring-byte-order entry is generated, DO NOT DELETE
authoring-byte-order little-endian;

server-duid "\000\001\000\001-\2173\021\000\025]\012\001\002";

lease 192.168.10.100 {
  starts 4 2026/12/17 07:58:12;
  ends 5 2026/12/18 07:58:12;
  cltt 4 2026/12/17 07:58:12;
  binding state active;
  next binding state free;
  rewind binding state free;
  hardware ethernet 3c:52:82:1a:9e:04;
  uid "\001<R\202\032\236\004";
  client-hostname "reception-pc";
}
lease 192.168.10.101 {
  starts 5 2026/12/18 08:03:41;
  ends 6 2026/12/19 08:03:41;
  cltt 5 2026/12/18 08:03:41;
  binding state active;
  next binding state free;
  rewind binding state free;
  hardware ethernet f4:8e:38:77:20:b9;
  client-hostname "anna-laptop";
}
lease 192.168.10.102 {
  starts 5 2026/12/18 08:17:05;
  ends 6 2026/12/19 08:17:05;
  cltt 5 2026/12/18 08:17:05;
  binding state active;
  next binding state free;
  rewind binding state free;
  hardware ethernet a4:83:e7:5d:11:3a;
  client-hostname "meeting-room-tv";
}
lease 192.168.10.103 {
  starts 3 2026/12/16 09:12:44;
  ends 4 2026/12/17 09:12:44;
  tstp 4 2026/12/17 09:12:44;
  cltt 3 2026/12/16 09:12:44;
  binding state free;
  hardware ethernet 98:fa:9b:02:6c:e1;
}
lease 192.168.20.50 {
  starts 5 2026/12/18 09:30:27;
  ends 6 2026/12/19 09:30:27;
  cltt 5 2026/12/18 09:30:27;
  binding state active;
  next binding state free;
  rewind binding state free;
  hardware ethernet 00:50:b6:e2:41:8d;
  client-hostname "warehouse-scanner";
}
lease 192.168.21.10 {
  starts 5 2026/12/18 10:05:59;
  ends 5 2026/12/18 11:05:59;
  cltt 5 2026/12/18 10:05:59;
  binding state active;
  next binding state free;
  rewind binding state free;
  hardware ethernet 8c:85:90:3b:d7:62;
  client-hostname "guest-phone";
}
EOF

mount --bind "$work/etc-dhcp" /etc/dhcp
mount --bind "$work/var-lib-dhcp" /var/lib/dhcp

# The window's size comes from the settings in root's home (the program
# always uses root's own), here a scratch one.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
mkdir -p "$work/root/.config/orvo"
printf '[MainWindow]\nSize=@Size(780 660)\n' >"$work/root/.config/orvo/orvo-admin-dhcp.conf"
mount --bind "$work/root" "$(getent passwd 0 | cut -d: -f6)"
# SCREENSHOT_LANG=de_DE.UTF-8 shows the German translation.
lang=${SCREENSHOT_LANG:-C.UTF-8}
unset LANGUAGE LC_ALL LC_MESSAGES || true
export LANG="$lang" XDG_CURRENT_DESKTOP=GNOME QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY SESSION_MANAGER || true

cat >"$work/shoot.sh" <<'EOF'
#!/bin/sh
# Inside the X session: start the program, wait for its window, capture it.
set -eu
program=$1 output=$2
"$program" >/tmp/screenshot/program.log 2>&1 &
pid=$!
window=
tries=0
while [ -z "$window" ]; do
    kill -0 "$pid" 2>/dev/null || { cat /tmp/screenshot/program.log >&2; echo "the program ended" >&2; exit 1; }
    tries=$((tries + 1))
    [ "$tries" -le 300 ] || { echo "no window after 30 s" >&2; kill "$pid"; exit 1; }
    sleep 0.1
    # The main window is the program's largest named top-level window; its
    # title depends on the language.
    window=$(LC_ALL=C xwininfo -root -tree | awk '
        /\("orvo-admin-dhcp" "orvo-admin-dhcp"\)/ && !/\(has no name\)/ && match($0, / [0-9]+x[0-9]+\+/) {
            split(substr($0, RSTART + 1, RLENGTH - 2), size, "x")
            if (size[1] * size[2] > best) { best = size[1] * size[2]; id = $1 }
        }
        END { if (best >= 200 * 200) print id }')
done
# Let the window finish its first layout and painting before capturing.
LC_ALL=C xwininfo -id "$window" -wait >/dev/null 2>&1 || true
sleep 1
import -window "$window" "$output"
kill "$pid"
wait "$pid" 2>/dev/null || true
EOF
chmod +x "$work/shoot.sh"

xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24" "$work/shoot.sh" "$program" "$output"
echo "wrote $output"
