#!/usr/bin/env python3
"""Compares two PCM/float WAV files sample by sample.

Usage: compare-wav.py A.wav B.wav TOLERANCE
Prints the largest absolute difference (full scale = 1.0) and exits non-zero when the files differ in
format, length or by more than TOLERANCE anywhere.
"""
import struct
import sys


def read_wav(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError(f"{path}: not a RIFF/WAVE file")
    fmt = None
    samples = None
    pos = 12
    while pos + 8 <= len(data):
        cid, size = data[pos:pos + 4], struct.unpack_from("<I", data, pos + 4)[0]
        body = data[pos + 8:pos + 8 + size]
        if cid == b"fmt ":
            tag, channels, rate = struct.unpack_from("<HHI", body, 0)
            bits = struct.unpack_from("<H", body, 14)[0]
            if tag == 0xFFFE:  # WAVE_FORMAT_EXTENSIBLE: the real tag starts the sub-format GUID
                tag = struct.unpack_from("<H", body, 24)[0]
            fmt = (tag, channels, rate, bits)
        elif cid == b"data":
            samples = body
        pos += 8 + size + (size & 1)
    if fmt is None or samples is None:
        raise ValueError(f"{path}: no fmt or data chunk")
    tag, channels, rate, bits = fmt
    if tag == 3 and bits == 32:
        values = [v for (v,) in struct.iter_unpack("<f", samples)]
    elif tag == 1 and bits in (16, 24, 32):
        width = bits // 8
        scale = float(1 << (bits - 1))
        values = [int.from_bytes(samples[i:i + width], "little", signed=True) / scale
                  for i in range(0, len(samples) - width + 1, width)]
    else:
        raise ValueError(f"{path}: unsupported format tag {tag} with {bits} bits")
    return (channels, rate, bits, tag), values


def main():
    if len(sys.argv) != 4:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    (fa, a), (fb, b) = read_wav(sys.argv[1]), read_wav(sys.argv[2])
    tolerance = float(sys.argv[3])
    if fa != fb or len(a) != len(b):
        print(f"format or length differs: {fa} {len(a)} vs {fb} {len(b)}")
        return 1
    worst, at = 0.0, 0
    for i, (x, y) in enumerate(zip(a, b)):
        d = abs(x - y)
        if d > worst:
            worst, at = d, i
    differing = sum(1 for x, y in zip(a, b) if x != y)
    print(f"{len(a)} samples, {differing} differ, largest difference {worst:.3g} "
          f"at sample {at // fa[0]} (tolerance {tolerance:g})")
    return 0 if worst <= tolerance else 1


if __name__ == "__main__":
    sys.exit(main())
