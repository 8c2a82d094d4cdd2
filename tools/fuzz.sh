#!/bin/sh
# Builds the libFuzzer targets of fuzz/ from scratch (clang++, AddressSanitizer
# and UndefinedBehaviorSanitizer) and runs each for a bounded time, starting
# from a copy of its seed corpus (which the build assembles from tests/data
# and fuzz/seeds/, see fuzz/seeds.cmake).
# Fails when a target finds an input that crashes it or breaks its check; the
# input is left in build-fuzz/crashes/<target>/ and belongs, once understood,
# in fuzz/regressions/<target>/ (replayed by tests/fuzzregress).
#
#   tools/fuzz.sh [target ...]     targets: config leases leases6 pools bind9 interfaces (default: all)
#   FUZZ_TIME=<seconds per target, default 60>  JOBS=<build jobs, default nproc>
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
build="$top/build-fuzz"
seconds=${FUZZ_TIME:-60}
jobs=${JOBS:-$(nproc)}
targets=${*:-config leases leases6 pools bind9 interfaces}

rm -rf "$build"
cmake -S "$top" -B "$build" -DFUZZ=ON -DCMAKE_CXX_COMPILER=clang++ \
      -DBUILD_TESTING=OFF -DBUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --target fuzzers -j"$jobs"

export QT_QPA_PLATFORM=offscreen
# The checks save files through QSaveFile, which syncs each one to disk.
[ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ] && export TMPDIR=/dev/shm
export ASAN_OPTIONS=detect_leaks=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$top/tests/lsan.supp:print_suppressions=0

failed=""
for name in $targets; do
    corpus="$build/corpus/$name"
    crashes="$build/crashes/$name"
    mkdir -p "$corpus" "$crashes" "$build/home/$name"
    cp "$build/fuzz/seeds/$name/"* "$corpus/"
    # Inputs that once failed are read too (never written to), so a fault
    # that comes back is found at once.
    regressions=""
    [ -d "$top/fuzz/regressions/$name" ] && regressions="$top/fuzz/regressions/$name"
    echo "== fuzz_$name for ${seconds}s"
    if ! XDG_CONFIG_HOME="$build/home/$name" "$build/fuzz/fuzz_$name" \
            -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -malloc_limit_mb=2048 \
            -artifact_prefix="$crashes/" -print_final_stats=1 "$corpus" $regressions; then
        failed="$failed $name"
    fi
done

if [ -n "$failed" ]; then
    echo "fuzzing found faults in:$failed (inputs in $build/crashes/)" >&2
    exit 1
fi
echo "fuzzing found no fault"
