#!/bin/bash
# The built program refuses what would let the user who starts it as root run
# code in it: Qt's own command-line options and the plugin search paths of the
# environment. A platform plugin that writes a marker when it is loaded shows
# whether Qt loaded it; run as an ordinary user (where the environment is
# honoured) it proves the plugin itself works.
#
#   rootattacks.sh PROGRAM MARKERPLUGIN
set -euo pipefail
program=$1
plugin=$2

fail() { echo "FAIL: $*" >&2; exit 1; }
[ "$(id -u)" = 0 ] || fail "run as root"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir -p "$work/plugins/platforms"
cp "$plugin" "$work/plugins/platforms/libmarker.so"
chmod -R a+rX "$work"
# The ordinary user of the control run writes its marker there too.
chmod 1777 "$work/plugins/platforms"
marker="$work/plugins/platforms/marker"

# Runs the program with a time limit; its exit code in $code, stderr in $work/err.
run() {
    set +e
    timeout 20 "$@" >"$work/out" 2>"$work/err" </dev/null
    code=$?
    set -e
}
nomarker() { # what was tried
    if [ -e "$marker" ]; then
        fail "$1 loaded the plugin: $(cat "$marker")"
    fi
}

# 1. Arguments never reach Qt: usage line, exit code 2, nothing loaded.
for args in "-platformpluginpath $work/plugins/platforms -platform marker" \
            "-platform marker" "-plugin marker" "--help -platform marker" "-style fusion" "x"; do
    # shellcheck disable=SC2086
    run env -u QT_QPA_PLATFORM "$program" $args
    [ "$code" = 2 ] || fail "'$args': exit code $code, not 2"
    grep -qx "Usage: orvo-admin-dhcp" "$work/err" || fail "'$args': no usage line: $(cat "$work/err")"
    nomarker "'$args'"
done

# --help alone is the usage on stdout, exit code 0, and still nothing for Qt.
run env -u QT_QPA_PLATFORM "$program" --help
[ "$code" = 0 ] || fail "'--help': exit code $code, not 0"
grep -qx "Usage: orvo-admin-dhcp" "$work/out" || fail "'--help': no usage line on stdout: $(cat "$work/out")"
nomarker "'--help'"

# 2. The control: an ordinary user's environment is Qt's to honour.
run setpriv --reuid=65534 --regid=65534 --clear-groups env HOME=/nonexistent \
    QT_QPA_PLATFORM_PLUGIN_PATH="$work/plugins/platforms" QT_QPA_PLATFORM=marker "$program"
[ "$(cat "$marker" 2>/dev/null)" = "uid 65534" ] || fail "the marker plugin did not load for an ordinary user"
rm -f "$marker"

# 3. As root the plugin search paths of the environment are ignored.
for variable in "QT_QPA_PLATFORM_PLUGIN_PATH=$work/plugins/platforms" "QT_PLUGIN_PATH=$work/plugins"; do
    run env HOME=/nonexistent "$variable" QT_QPA_PLATFORM=marker "$program"
    nomarker "$variable"
    [ "$code" != 0 ] || fail "$variable: the program ran on a platform that does not exist"
done
echo PASS
