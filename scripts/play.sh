#!/bin/sh
# Installs what is missing, builds, and starts the game in a window from the
# project root (where its data/ directory is).
set -eu

cd "$(dirname "$0")/.."
sh scripts/install_packages.sh play
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j2 --target cubewell
exec ./build/cubewell --nofullscreen
