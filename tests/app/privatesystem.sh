# Sourced by the tests that run the built program as root: the program's
# fixed system paths bound to scratch directories, the stand-in systemctl,
# and a private X server. Call only inside a mount namespace of the test's own.
#
#   here=DIR-OF-THIS-FILE; . "$here/privatesystem.sh"

# Binds scratch directories below WORK over the administered files, /run and
# root's home, with a configuration, a lease file and a defaults file in them.
bind_system_files() { # WORK
    local work=$1 data="$here/../data"
    for dir in etc-dhcp var-lib-dhcp etc-default etc-bind root bin systemctl; do mkdir -p "$work/$dir"; done
    mount --bind "$work/etc-dhcp" /etc/dhcp
    mount --bind "$work/var-lib-dhcp" /var/lib/dhcp
    mount --bind "$work/etc-default" /etc/default
    mount --bind "$work/etc-bind" /etc/bind
    mount -t tmpfs tmpfs /run
    # Root's home from the password database: where its settings belong.
    mount --bind "$work/root" "$(getent passwd 0 | cut -d: -f6)"
    cp "$data/app/window.conf" /etc/dhcp/dhcpd.conf
    cp "$data/leases/dhcpd.leases.rewritten" /var/lib/dhcp/dhcpd.leases
    printf 'INTERFACESv4=""\nINTERFACESv6=""\n' > /etc/default/isc-dhcp-server
    # The stand-in systemctl where the program looks: over the real one, or in an
    # overlay of /usr/bin where there is none. It gets its state directory from
    # its own first lines, since the program runs it with a minimal environment.
    { head -n 1 "$here/../service/systemctl"; echo "export FAKE_SYSTEMCTL_DIR='$work/systemctl'"
      tail -n +2 "$here/../service/systemctl"; } > "$work/bin/systemctl"
    chmod 755 "$work/bin/systemctl"
    if [ -e /usr/bin/systemctl ]; then
        mount --bind "$work/bin/systemctl" /usr/bin/systemctl
    else
        mkdir -p "$work/overlay" && mount -t tmpfs tmpfs "$work/overlay" && mkdir "$work/overlay/upper" "$work/overlay/work"
        mount -t overlay overlay -o "lowerdir=/usr/bin,upperdir=$work/overlay/upper,workdir=$work/overlay/work" /usr/bin
        cp "$work/bin/systemctl" /usr/bin/systemctl
    fi
    echo dead > "$work/systemctl/state"
}

# Starts Xvfb and exports its DISPLAY. The server takes the first free display
# and says which: a number picked here could be another test's server, which
# may go away under us.
start_xvfb() { # WORK
    local work=$1
    # -noreset: the server would reset as its last client goes, and a client
    # connecting meanwhile is refused.
    Xvfb -displayfd 3 -screen 0 1280x800x24 -ac -noreset -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=":$(cat "$work/display")"
    for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not answer: $(cat "$work/xvfb.log")"
}

wait_for_window() { # NAME → window id
    for _ in $(seq 150); do
        id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}
