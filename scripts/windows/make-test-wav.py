#!/usr/bin/env python3
"""Writes a deterministic 24-bit stereo test WAV: tones, a level sweep into heavy overdrive, a silent
gap and a short full-scale burst, so drive, gains, limiter and crossfades all get exercised.

Usage: make-test-wav.py OUT.wav [RATE] [SECONDS]
"""
import math
import struct
import sys


def main():
    out = sys.argv[1]
    rate = int(sys.argv[2]) if len(sys.argv) > 2 else 48000
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 1.5
    n = int(rate * seconds)
    frames = bytearray()
    seed = 1
    for i in range(n):
        t = i / rate
        ramp = min(1.0, t / (0.6 * seconds))                     # -40 dB up to full scale
        level = 10 ** ((-40 + 40 * ramp) / 20)
        left = level * (0.6 * math.sin(2 * math.pi * 110 * t) + 0.3 * math.sin(2 * math.pi * 1375 * t))
        right = level * (0.7 * math.sin(2 * math.pi * 220 * t + 1.0) + 0.2 * math.sin(2 * math.pi * 5003 * t))
        if 0.70 * seconds <= t < 0.78 * seconds:                  # silence
            left = right = 0.0
        elif 0.85 * seconds <= t < 0.87 * seconds:                # square burst at full scale
            seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
            left = 1.0 if (i // 24) % 2 else -1.0
            right = (seed / 0x7FFFFFFF) * 2 - 1
        for v in (left, right):
            s = max(-8388608, min(8388607, int(round(v * 8388607))))
            frames += s.to_bytes(3, "little", signed=True)
    header = b"RIFF" + struct.pack("<I", 36 + len(frames)) + b"WAVE"
    header += b"fmt " + struct.pack("<IHHIIHH", 16, 1, 2, rate, rate * 6, 6, 24)
    header += b"data" + struct.pack("<I", len(frames))
    with open(out, "wb") as f:
        f.write(header + frames)


if __name__ == "__main__":
    main()
