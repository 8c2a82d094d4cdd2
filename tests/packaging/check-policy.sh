#!/bin/sh
# check-policy.sh POLICY ACTION PROGRAM
# Checks the polkit policy the way polkit itself will use it: valid against
# polkit's DTD, read by a real polkitd, and honoured by pkexec, which must start
# the program as root with the display and language of the caller. Runs polkitd
# on a private system bus in a private mount namespace (needs root and
# unshare), with only this policy in its actions directory.
set -eu
if [ "${1:-}" != "--inside" ]; then
    exec unshare --mount --propagation private "$0" --inside "$@"
fi
shift
policy=$1 action=$2 program=$3
unset DBUS_SYSTEM_BUS_ADDRESS   # everything below talks to the private bus
dtd=/usr/share/polkit-1/policyconfig-1.dtd
fail() { echo "FAIL: $*" >&2; exit 1; }

xmllint --noout --dtdvalid "$dtd" "$policy" || fail "$policy does not follow $dtd"

work=$(mktemp -d)
chmod 755 "$work"   # polkitd drops to its own user before it reads the actions
bus_pid= polkitd_pid=
cleanup() {
    if [ -n "$polkitd_pid" ]; then
        kill "$polkitd_pid" 2>/dev/null || true
        wait "$polkitd_pid" 2>/dev/null || true
    fi
    if [ -n "$bus_pid" ]; then
        kill "$bus_pid" 2>/dev/null || true
        wait "$bus_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# pkexec is setuid and ignores DBUS_SYSTEM_BUS_ADDRESS: the private bus has to
# sit at the standard socket path, inside this namespace only.
mount -t tmpfs tmpfs /run
mkdir /run/dbus "$work/actions"
cat >"$work/bus.conf" <<'CONF'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=/run/dbus/system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
  </policy>
</busconfig>
CONF

# The policy as installed, and the same policy pointing at a stand-in program
# that reports how pkexec started it.
cp "$policy" "$work/actions/"
cat >"$work/stand-in" <<'PROG'
#!/bin/sh
echo "uid=$(id -u) DISPLAY=${DISPLAY:-} XAUTHORITY=${XAUTHORITY:-} LANG=${LANG:-}"
PROG
chmod 755 "$work/stand-in"
sed -e "s|id=\"$action\"|id=\"$action.stand-in\"|" \
    -e "s|>$program</annotate>|>$work/stand-in</annotate>|" \
    "$policy" >"$work/actions/stand-in.policy"
grep -q "$work/stand-in</annotate>" "$work/actions/stand-in.policy" \
    || fail "no org.freedesktop.policykit.exec.path annotation for $program"
mount --bind "$work/actions" /usr/share/polkit-1/actions

# The bus prints its address once it listens.
dbus-daemon --config-file="$work/bus.conf" --nofork --print-address >"$work/bus.address" &
bus_pid=$!
tries=0
until [ -s "$work/bus.address" ]; do
    tries=$((tries + 1))
    [ "$tries" -lt 100 ] && kill -0 "$bus_pid" 2>/dev/null || fail "the private system bus did not start"
    sleep 0.1
done
/usr/lib/polkit-1/polkitd >"$work/polkitd.log" 2>&1 &
polkitd_pid=$!

tries=0
until timeout 10 pkaction --action-id "$action" --verbose >"$work/action" 2>"$work/pkaction.err"; do
    tries=$((tries + 1))
    if [ "$tries" -ge 100 ] || ! kill -0 "$polkitd_pid" 2>/dev/null; then
        cat "$work/pkaction.err" "$work/polkitd.log" >&2
        fail "polkitd does not know $action"
    fi
    sleep 0.1
done
cat "$work/action"

expect() { grep -qxF "  $1" "$work/action" || fail "pkaction does not show '$1'"; }
expect "implicit any:      no"
expect "implicit inactive: no"
expect "implicit active:   auth_admin"
expect "annotation:        org.freedesktop.policykit.exec.path -> $program"
expect "annotation:        org.freedesktop.policykit.exec.allow_gui -> true"

started=$(env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DISPLAY=:42 XAUTHORITY=/tmp/xauthority LANG=de_DE.UTF-8 \
          pkexec "$work/stand-in") || fail "pkexec refused to start the program"
echo "pkexec started: $started"
[ "$started" = "uid=0 DISPLAY=:42 XAUTHORITY=/tmp/xauthority LANG=de_DE.UTF-8" ] \
    || fail "pkexec did not pass the display and language on"
echo "policy OK"
