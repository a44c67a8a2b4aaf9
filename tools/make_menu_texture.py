#!/usr/bin/python3
# Paints data/MenuTex.bmp, the quiet dark background behind the menu and the help pages.
"""Paints a 256 x 256 night-blue backdrop: a vertical gradient, a soft
vignette, a few slow cloudy swirls and a faint grain.

The menu stretches the picture over a tall narrow strip and the help pages
over the whole screen, and draws red and green text on it (each glyph in its
own black box), so the picture stays dark, free of red and green accents and
of any sharp detail that would distract from the text or distort visibly
when stretched.

Usage: tools/make_menu_texture.py [output path], run from the project root.
"""

import math
import random
import sys

from PIL import Image

SIZE = 256  # a power of two on both sides, as OpenGL 1.1 textures need

# Night blue at the top fading to nearly black at the bottom.
TOP_COLOUR = (30, 38, 78)
BOTTOM_COLOUR = (8, 10, 26)
# How much the corners darken relative to the centre (0 = not at all).
VIGNETTE = 0.35
# Strength of the cloudy swirls, as a fraction of the local brightness.
CLOUD = 0.18
# Grain amplitude in colour levels: just enough to break up banding in the
# dark gradient on a 15-bit frame buffer.
GRAIN = 2
# A fixed seed keeps the picture identical on every run.
SEED = 1729


def lerp(a, b, t):
    return a + (b - a) * t


def cloudAt(x, y, waves):
    """Sum of a few slow sine waves; periodic over SIZE, so the picture
    also tiles cleanly when a texture coordinate wraps."""
    total = 0.0
    for fx, fy, phase, weight in waves:
        angle = 2 * math.pi * (fx * x + fy * y) / SIZE + phase
        total += weight * math.sin(angle)
    return total


def makeWaves(rng):
    """Low whole-number frequencies keep the swirls broad and periodic."""
    waves = []
    for _ in range(6):
        fx = rng.randint(-3, 3)
        fy = rng.randint(1, 3)
        waves.append((fx, fy, rng.uniform(0, 2 * math.pi),
                      rng.uniform(0.5, 1.0)))
    norm = sum(w[3] for w in waves)
    return [(fx, fy, ph, w / norm) for fx, fy, ph, w in waves]


def pixelAt(x, y, waves, rng):
    t = y / (SIZE - 1)
    base = [lerp(TOP_COLOUR[i], BOTTOM_COLOUR[i], t) for i in range(3)]
    dx = (x - (SIZE - 1) / 2) / (SIZE / 2)
    dy = (y - (SIZE - 1) / 2) / (SIZE / 2)
    shade = 1.0 - VIGNETTE * min(1.0, (dx * dx + dy * dy) / 2)
    shade *= 1.0 + CLOUD * cloudAt(x, y, waves)
    grain = rng.randint(-GRAIN, GRAIN)
    return tuple(max(0, min(255, round(c * shade) + grain)) for c in base)


def main():
    output = sys.argv[1] if len(sys.argv) > 1 else "data/MenuTex.bmp"
    rng = random.Random(SEED)
    waves = makeWaves(rng)
    image = Image.new("RGB", (SIZE, SIZE))
    image.putdata([pixelAt(x, y, waves, rng)
                   for y in range(SIZE) for x in range(SIZE)])
    # An RGB image makes PIL write a 24-bit BMP, the only depth the
    # texture loader takes.
    image.save(output, format="BMP")


if __name__ == "__main__":
    main()
