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
# its own X server; the drawing tests share one, serially, started here.
JOBS=2
export SDL_AUDIODRIVER=dummy
export CTEST_OUTPUT_ON_FAILURE=1

# The drawing tests' X server. Xvfb picks a free display itself and writes its
# number only once it accepts connections, so no test starts before it is
# ready and no other server on this machine can take the number meanwhile.
XVFB_PID=
stop_xvfb() {
    if [ -n "$XVFB_PID" ]; then
        kill "$XVFB_PID" 2>/dev/null || true
        wait "$XVFB_PID" 2>/dev/null || true
    fi
}
start_xvfb() {
    display_file=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$display_file" \
        >/dev/null 2>&1 &
    XVFB_PID=$!
    trap stop_xvfb EXIT
    trap 'exit 130' INT TERM
    while ! grep -q . "$display_file"; do
        if ! kill -0 "$XVFB_PID" 2>/dev/null; then
            echo "run_tests.sh: Xvfb did not start" >&2
            exit 1
        fi
        sleep 0.1
    done
    DISPLAY=:$(head -n 1 "$display_file")
    export DISPLAY
    rm -f "$display_file"
}

run_suite() {
    build_dir=$1
    shift
    cmake -S . -B "$build_dir" "$@"
    cmake --build "$build_dir" -j"$JOBS"
    (cd "$build_dir" && ctest -j"$JOBS" --timeout 900)
}

start_xvfb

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
