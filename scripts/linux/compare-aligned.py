#!/usr/bin/env python3
"""Compares a latency-compensated render with one that still carries the plug-in's delay.

Usage: compare-aligned.py COMPENSATED.wav DELAYED.wav LATENCY TOLERANCE [SETTLE]
Frame i of COMPENSATED is compared with frame i + LATENCY of DELAYED, over the frames both hold,
from frame SETTLE on (default 0).
Prints the largest difference (full scale 1.0); exits non-zero above TOLERANCE, on a format mismatch,
or when a delay one frame off matches as well (the signal would not prove the latency).
"""
import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("compare_wav", os.path.join(HERE, "..", "windows", "compare-wav.py"))
compare_wav = importlib.util.module_from_spec(spec)
spec.loader.exec_module(compare_wav)


def largest_difference(a, b, channels, shift, settle=0):
    frames = min(len(a), len(b) - shift * channels) // channels
    worst, at = 0.0, 0
    for i in range(settle * channels, frames * channels):
        d = abs(a[i] - b[i + shift * channels])
        if d > worst:
            worst, at = d, i // channels
    return worst, at, frames


def main():
    if len(sys.argv) not in (5, 6):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    (fa, a), (fb, b) = compare_wav.read_wav(sys.argv[1]), compare_wav.read_wav(sys.argv[2])
    latency, tolerance = int(sys.argv[3]), float(sys.argv[4])
    settle = int(sys.argv[5]) if len(sys.argv) == 6 else 0
    if fa != fb or len(a) != len(b):
        print(f"format or length differs: {fa} {len(a)} vs {fb} {len(b)}")
        return 1
    channels = fa[0]
    worst, at, frames = largest_difference(a, b, channels, latency, settle)
    print(f"frames {settle} to {frames} at delay {latency}: largest difference {worst:.3g} at frame {at} "
          f"(tolerance {tolerance:g})")
    if frames <= settle or worst > tolerance:
        return 1
    for other in (latency - 1, latency + 1):
        if other >= 0 and largest_difference(a, b, channels, other, settle)[0] <= tolerance:
            print(f"delay {other} matches as well: the signal cannot tell the latency apart")
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
