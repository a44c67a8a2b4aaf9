#!/bin/sh
# Regenerates every generated file in data/ (font, menu background, sound
# effects, window size) and the desktop icons in packaging/icons/.
# Run from anywhere; the outputs are committed, so only someone changing an
# asset needs this. It uses Debian's python3 with python3-pil and the
# fonts-dejavu-core package.
set -eu

cd "$(dirname "$0")/.."
# Debian's interpreter is the one that has python3-pil, whatever python3
# comes first on PATH.
PYTHON=${PYTHON:-/usr/bin/python3}

"$PYTHON" tools/make_font.py data/Font.bmp
"$PYTHON" tools/make_menu_texture.py data/MenuTex.bmp
"$PYTHON" tools/make_sounds.py data
# The window size the program starts with; players edit this file by hand.
printf '640\n480\n' > data/res.dat
"$PYTHON" tools/make_icons.py packaging/icons
