#!/bin/sh
# Peak resident memory of reading a 50 MB dhcpd.conf and a 200 MB lease file,
# against the size of the file.
#   bench/memory/measure.sh BUILD_DIR [SCRATCH_DIR]
set -eu
build=$1
scratch=${2:-$(mktemp -d)}
config="$build/bench/memory/bench_memory_config"
leases="$build/bench/memory/bench_memory_leases"
export QT_QPA_PLATFORM=offscreen

peak() {
    /usr/bin/time -v "$@" 2>"$scratch/time.txt" >/dev/null || { cat "$scratch/time.txt" >&2; exit 1; }
    sed -n 's/^[[:space:]]*Maximum resident set size (kbytes): //p' "$scratch/time.txt"
}

report() { # what, file, peak KiB
    bytes=$(stat -c %s "$2")
    awk -v what="$1" -v bytes="$bytes" -v kib="$3" 'BEGIN {
        printf "%-44s file %7.1f MB  peak %7.1f MB  = %5.2f x the file\n", what, bytes / 1048576, kib / 1024, kib * 1024 / bytes }'
}

"$config" --generate 50 "$scratch/dhcpd.conf"
report "dhcpd.conf: read" "$scratch/dhcpd.conf" "$(peak "$config" "$scratch/dhcpd.conf")"
report "dhcpd.conf: read, show expanded, save" "$scratch/dhcpd.conf" \
    "$(peak "$config" "$scratch/dhcpd.conf" show save "$scratch/saved.conf")"
rm -f "$scratch/dhcpd.conf" "$scratch/saved.conf"

"$leases" --generate 200 65536 "$scratch/dhcpd.leases"
report "dhcpd.leases, 65536 addresses: read" "$scratch/dhcpd.leases" "$(peak "$leases" "$scratch/dhcpd.leases")"
report "dhcpd.leases, 65536 addresses: all texts" "$scratch/dhcpd.leases" \
    "$(peak "$leases" "$scratch/dhcpd.leases" texts)"
"$leases" --generate 200 16777216 "$scratch/dhcpd.leases"
report "dhcpd.leases, every block new: read" "$scratch/dhcpd.leases" "$(peak "$leases" "$scratch/dhcpd.leases")"
report "dhcpd.leases, every block new: all texts" "$scratch/dhcpd.leases" \
    "$(peak "$leases" "$scratch/dhcpd.leases" texts)"
rm -f "$scratch/dhcpd.leases" "$scratch/time.txt"
