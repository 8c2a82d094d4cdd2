#!/bin/sh
# Builds the Debian package from scratch (no tests), checks it with lintian and
# looks inside it. The package lands in build-package/.
# As root on Debian 12, with the packages of tools/debian-packages.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build=${PACKAGE_BUILD_DIR:-$top/build-package}
fail() { echo "package.sh: FAIL: $*" >&2; exit 1; }

"$top/tools/install-deps.sh"

# Debian's own compiler and linker flags, so the binary is hardened like every
# other package (fortified functions, stack protector, relro, now).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)

rm -rf "$build"
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
      -DBUILD_TESTING=OFF -DBUILD_BENCH=OFF \
      -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags"
cmake --build "$build" -j"$(nproc)"
(cd "$build" && cpack -G DEB)

set -- "$build"/orvo-admin-dhcp_*.deb
[ $# -eq 1 ] && [ -f "$1" ] || fail "cpack wrote no single package: $*"
deb=$1
echo "== $deb"
dpkg-deb --info "$deb"

echo "== lintian"
lintian --fail-on error --info --display-level ">=warning" "$deb" \
    || fail "lintian reports errors"

echo "== dependencies"
depends=$(dpkg-deb --field "$deb" Depends)
recommends=$(dpkg-deb --field "$deb" Recommends)
for lib in libqt5core5a libqt5gui5 libqt5widgets5 libqt5network5 libc6 pkexec; do
    echo "$depends" | grep -q "\b$lib\b" || fail "Depends lacks $lib: $depends"
done
echo "$recommends" | grep -q "\bisc-dhcp-server\b" || fail "Recommends lacks isc-dhcp-server: $recommends"
[ "$(dpkg-deb --field "$deb" Section)" = admin ] || fail "section is not admin"
# apt must be able to resolve everything the package needs from Debian.
apt-get install --simulate --yes "$deb" >"$build/apt-simulate.log" 2>&1 \
    || { cat "$build/apt-simulate.log" >&2; fail "apt cannot install the package"; }

echo "== contents"
root="$build/extracted"
rm -rf "$root"
dpkg-deb -x "$deb" "$root"
program=/usr/bin/orvo-admin-dhcp
for file in \
    "$program" \
    /usr/share/applications/orvo-admin-dhcp.desktop \
    /usr/share/polkit-1/actions/org.orvo.admin.dhcp.policy \
    /usr/share/icons/hicolor/scalable/apps/orvo-admin-dhcp.svg \
    /usr/share/icons/hicolor/48x48/apps/orvo-admin-dhcp.png \
    /usr/share/icons/hicolor/256x256/apps/orvo-admin-dhcp.png \
    /usr/share/orvo-admin-dhcp/translations/orvo-admin-dhcp_de.qm \
    /usr/share/man/man1/orvo-admin-dhcp.1.gz \
    /usr/share/doc/orvo-admin-dhcp/copyright \
    /usr/share/doc/orvo-admin-dhcp/changelog.Debian.gz
do
    [ -f "$root$file" ] && [ -s "$root$file" ] || fail "$file is missing or empty"
    echo "ok  $file"
done
[ -x "$root$program" ] || fail "$program is not executable"
description=$(file -b "$root$program")
case $description in
    ELF*", not stripped"*|ELF*"with debug_info"*) fail "$program is not stripped: $description" ;;
    ELF*", stripped"*) ;;
    *) fail "$program is not a stripped ELF binary: $description" ;;
esac
# Every translation shipped in the sources is in the package.
for ts in "$top"/translations/*.ts; do
    qm=/usr/share/orvo-admin-dhcp/translations/$(basename "$ts" .ts).qm
    [ -s "$root$qm" ] || fail "$qm is missing"
done
# Nothing outside the places a package may use.
unexpected=$(cd "$root" && find . -mindepth 1 -maxdepth 1 ! -name usr)
[ -z "$unexpected" ] || fail "files outside /usr: $unexpected"
[ ! -e "$root/usr/local" ] || fail "files in /usr/local"

# The menu entry and the polkit action as the package installs them.
"$top/tests/packaging/check-desktop-entry.sh" "$root/usr/share/applications/orvo-admin-dhcp.desktop" "$program"
"$top/tests/packaging/check-policy.sh" "$root/usr/share/polkit-1/actions/org.orvo.admin.dhcp.policy" \
    org.orvo.admin.dhcp "$program"

echo "package OK: $deb"
