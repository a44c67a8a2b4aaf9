#!/bin/sh
# Builds the game and its frame benchmark, and runs the benchmark headless
# (Xvfb, dummy audio) from the project root. Extra arguments go to the
# benchmark (--rounds N, --frames N, --startups N). `sh scripts/bench.sh
# server` runs the world server's benchmark instead.
set -eu

cd "$(dirname "$0")/.."
sh scripts/install_packages.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCUBEWELL_TESTS=ON
# "server": the world server's case instead (bench/world_bench.py; extra
# arguments: games a case, full|normal, --quick; see its --help).
if [ "${1:-}" = server ]; then
    shift
    cmake --build build -j2 --target cubewell-server world_bot cubewell world_load
    exec python3 bench/world_bench.py build "$@"
fi
cmake --build build -j2 --target frame_bench
export SDL_AUDIODRIVER=dummy
exec xvfb-run -a -s "-screen 0 1280x1024x24" ./build/bench/frame_bench "$@"
