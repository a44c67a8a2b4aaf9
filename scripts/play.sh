#!/bin/sh
# Installs what is missing, builds, and starts the game in a window from the
# project root (where its data/ directory is). Run it as yourself: the
# packages are installed with sudo (scripts/install_packages.sh asks for it
# when you are not root), and the build (build-play/), the game's files in
# data/ and log.txt belong to you. As root (a container, a fresh root) it
# does the same as root.
#
# Only the game is built, in a build directory of its own: the tests need
# packages that playing does not (scripts/run_tests.sh), and build/ is left
# for a build by hand with its tests (docs/contributing.md).
set -eu

cd "$(dirname "$0")/.."

# Run through sudo in a clone that is someone's own, the build and the files
# the game writes would become root's, and a later run as that person could
# not save; say how to run it instead.
if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ] &&
    [ "$(stat -c %U .)" = "$SUDO_USER" ]; then
    echo "play.sh: this clone is $SUDO_USER's; run it as $SUDO_USER, without sudo:" >&2
    echo "  sh scripts/play.sh" >&2
    echo "It asks for sudo only to install the packages, so the build and the game's" >&2
    echo "files stay yours." >&2
    exit 1
fi

sh scripts/install_packages.sh play
cmake -S . -B build-play -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCUBEWELL_TESTS=OFF
cmake --build build-play -j2 --target cubewell
exec ./build-play/cubewell --nofullscreen
