#!/bin/sh
# The rules in game/ must build without SDL, SDL_mixer, OpenGL or GLU: fails,
# naming the lines, when a file there includes one of their headers.
set -eu

cd "$(dirname "$0")/.."
if grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](SDL[^">]*|GL/[^">]*|OpenGL/[^">]*)[">]' game/; then
    echo "game/ includes SDL or GL headers (lines above); it must reach them through GameHost" >&2
    exit 1
fi
echo "game/ includes no SDL or GL header"
