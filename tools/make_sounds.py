#!/usr/bin/python3
# Synthesises the three sound effects data/BlockHit.wav, data/RowDone.wav and data/LastRow.wav.
"""Every sample is computed here from sine waves and seeded noise; nothing
is taken from a recording.

The files are 16-bit signed PCM, mono, at 11025 Hz: the very format the
game opens its mixer with, so SDL_mixer plays them without converting.

- BlockHit.wav: a short low thud with a soft knock, when a piece settles.
- RowDone.wav: a bright two-note bell chime, when a layer is cleared.
- LastRow.wav: a rising brass-like fanfare ending on a held note, when the
  pit is emptied.

Usage: tools/make_sounds.py [output directory], run from the project root.
"""

import math
import os
import random
import struct
import sys
import wave

RATE = 11025
NYQUIST = RATE / 2
# The mixer plays effects at full chunk volume and adds overlapping ones
# together, so each effect peaks well below full scale to leave headroom.
PEAK = 0.6
# Every effect fades out over its last few milliseconds so it ends without
# a click.
FADE_SECONDS = 0.01
# A fixed seed keeps the knock's noise identical on every run.
SEED = 4711


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def addTone(samples, start, seconds, frequency, partials, envelope):
    """Adds a tone of summed sine partials (ratio, weight) from `start`
    seconds on, shaped by envelope(time since its start). Partials at or
    above the Nyquist frequency would fold back as harsh noise, so they
    are left out."""
    first = int(start * RATE)
    for n in range(int(seconds * RATE)):
        if first + n >= len(samples):
            break
        t = n / RATE
        value = 0.0
        for ratio, weight in partials:
            if frequency * ratio < NYQUIST:
                value += weight * math.sin(2 * math.pi * frequency * ratio * t)
        samples[first + n] += value * envelope(t)


def decay(attack, halfLife):
    """A quick linear rise, then an exponential die-away."""
    def envelope(t):
        if t < attack:
            return t / attack
        return 0.5 ** ((t - attack) / halfLife)
    return envelope


def held(attack, length, release):
    """Rise, hold, then a linear release ending at `length` seconds."""
    def envelope(t):
        if t < attack:
            return t / attack
        if t > length - release:
            return max(0.0, (length - t) / release)
        return 1.0
    return envelope


def blockHit():
    """A falling sine sweep reads as a heavy, short thump; a burst of
    dulled noise over its first moments gives the knock of contact."""
    samples = silence(0.16)
    phase = 0.0
    for n in range(len(samples)):
        t = n / RATE
        frequency = 55 + 110 * 0.5 ** (t / 0.03)
        phase += 2 * math.pi * frequency / RATE
        samples[n] = math.sin(phase) * 0.5 ** (t / 0.035)
    rng = random.Random(SEED)
    low = 0.0
    for n in range(int(0.02 * RATE)):
        # A one-pole low-pass turns the white noise into a dull knock.
        low += 0.25 * (rng.uniform(-1, 1) - low)
        samples[n] += 0.8 * low * (1 - n / (0.02 * RATE))
    return samples


BELL = ((1.0, 1.0), (2.76, 0.45), (5.4, 0.2))


def rowDone():
    """Two high bell strikes a fifth apart, the second ringing out."""
    samples = silence(0.45)
    addTone(samples, 0.0, 0.45, 880.0, BELL, decay(0.003, 0.05))
    addTone(samples, 0.07, 0.38, 1318.5, BELL, decay(0.003, 0.09))
    return samples


BRASS = ((1, 1.0), (2, 0.5), (3, 0.33), (4, 0.25), (5, 0.2))


def lastRow():
    """C major arpeggio climbing to a held top C, with a slight vibrato on
    the last note so it sings rather than buzzes."""
    samples = silence(0.95)
    for index, frequency in enumerate((523.25, 659.25, 783.99)):
        addTone(samples, 0.11 * index, 0.13, frequency, BRASS,
                held(0.01, 0.13, 0.03))
    start = 0.33
    first = int(start * RATE)
    envelope = held(0.015, 0.6, 0.25)
    phase = 0.0
    for n in range(int(0.6 * RATE)):
        t = n / RATE
        frequency = 1046.5 * (1 + 0.006 * math.sin(2 * math.pi * 5.5 * t))
        phase += 2 * math.pi * frequency / RATE
        value = sum(weight * math.sin(ratio * phase)
                    for ratio, weight in BRASS
                    if frequency * ratio < NYQUIST)
        samples[first + n] += value * envelope(t)
    return samples


def finish(samples):
    """Scales the effect to PEAK and fades out its tail."""
    loudest = max(abs(s) for s in samples)
    fade = int(FADE_SECONDS * RATE)
    result = []
    for n, value in enumerate(samples):
        remaining = len(samples) - n
        gain = min(1.0, remaining / fade)
        result.append(round(value / loudest * PEAK * gain * 32767))
    return result


def writeWav(path, samples):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(struct.pack("<%dh" % len(samples), *samples))


def main():
    directory = sys.argv[1] if len(sys.argv) > 1 else "data"
    effects = (("BlockHit.wav", blockHit), ("RowDone.wav", rowDone),
               ("LastRow.wav", lastRow))
    for fileName, make in effects:
        writeWav(os.path.join(directory, fileName), finish(make()))


if __name__ == "__main__":
    main()
