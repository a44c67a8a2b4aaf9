#!/bin/sh
# Installs what is missing, builds, and starts the game in a window from the
# project root (where its data/ directory is). Only the game is built: the
# tests need packages that playing does not (scripts/run_tests.sh).
set -eu

cd "$(dirname "$0")/.."
sh scripts/install_packages.sh play
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCUBEWELL_TESTS=OFF
cmake --build build -j2 --target cubewell
exec ./build/cubewell --nofullscreen
