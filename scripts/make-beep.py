#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes assets/Beep.wav: the reminder sound, two short sine tones with soft edges.

Standard library only, and deterministic: running it again gives the same bytes.
Usage: scripts/make-beep.py [output path]
"""
import math
import os
import struct
import sys
import wave

RATE = 22050          # samples per second, mono
AMPLITUDE = 0.45      # of full scale
FADE = 0.008          # seconds of fade-in and fade-out per tone, against clicks
# (frequency in Hz, duration in seconds); 0 Hz is a pause
TONES = [(880.0, 0.16), (0.0, 0.06), (1320.0, 0.22)]


def tone_samples(freq, seconds):
    count = int(round(seconds * RATE))
    fade = int(FADE * RATE)
    for i in range(count):
        if freq == 0.0:
            yield 0.0
            continue
        edge = min(i, count - 1 - i)
        gain = min(1.0, edge / fade) if fade else 1.0
        yield AMPLITUDE * gain * math.sin(2.0 * math.pi * freq * i / RATE)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "assets", "Beep.wav")
    frames = bytearray()
    for freq, seconds in TONES:
        for s in tone_samples(freq, seconds):
            frames += struct.pack("<h", int(round(s * 32767)))
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(frames))


if __name__ == "__main__":
    main()
