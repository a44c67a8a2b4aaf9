#!/bin/sh
# Installs what is missing, builds, and runs the whole suite headless (Xvfb,
# dummy audio): first a normal build, then a build with AddressSanitizer and
# UBSan, then the fuzz targets (clang, libFuzzer, ASan and UBSan) for about
# 20 s each. Stops at the first suite that fails, so the output ends with the
# summary of the suite that failed (or of the last one) and the status is
# non-zero on any failure.
set -eu

cd "$(dirname "$0")/.."
sh scripts/install_packages.sh test

# Two cores: two build jobs and two tests at a time. Every program test starts
# its own X server; the drawing tests share the one of xvfb-run, serially.
JOBS=2
export SDL_AUDIODRIVER=dummy
export CTEST_OUTPUT_ON_FAILURE=1

run_suite() {
    build_dir=$1
    shift
    cmake -S . -B "$build_dir" "$@"
    cmake --build "$build_dir" -j"$JOBS"
    (cd "$build_dir" &&
        xvfb-run -a -s "-screen 0 1280x1024x24" ctest -j"$JOBS" --timeout 900)
}

# The tests are switched on explicitly: the play command builds in build/ too,
# without them.
run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCUBEWELL_TESTS=ON

# Leak detection is off: Mesa's llvmpipe, the X libraries and SDL keep
# allocations for the whole process by design and free them never, so
# LeakSanitizer would report them in every test that opens a window. Every
# other ASan and UBSan finding fails the test.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_suite build-sanitize -DCMAKE_BUILD_TYPE=Debug -DCUBEWELL_SANITIZE=ON

# The readers of the data files and the picture loader under libFuzzer: each
# target replays its committed seeds and regressions, then mutates them.
export CC=clang CXX=clang++
run_suite build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCUBEWELL_FUZZ=ON
