#!/usr/bin/env python3
"""Writes the fuzz targets' seed corpora (small valid inputs and a few near misses).
Run from anywhere; the files are committed, so this only needs running when they change."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write(kind, name, data):
    path = os.path.join(HERE, "corpus", kind, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


# ---- saved state: the host's chunk, JUCE's binary XML container --------------------------------
def state_blob(xml):
    text = xml.encode("utf-8") + b"\0"
    return struct.pack("<II", 0x21324356, len(text) - 1) + text


def params(drive, inp, out, extra=""):
    return ('<?xml version="1.0" encoding="UTF-8"?><PARAMS%s>'
            '<PARAM id="drive" value="%s"/><PARAM id="input" value="%s"/><PARAM id="output" value="%s"/>'
            '</PARAMS>' % (extra, drive, inp, out))


write("state", "defaults", state_blob(params("0.0", "0.0", "0.0")))
write("state", "english-full-drive", state_blob(params("100.0", "24.0", "-24.0", ' uiEnglish="1"')))
write("state", "japanese", state_blob(params("37.5", "-6.0", "3.0", ' uiEnglish="0"')))
write("state", "out-of-range", state_blob(params("1e400", "nan", "-99", "")))
write("state", "wrong-tag", state_blob('<?xml version="1.0"?><OTHER><PARAM id="drive" value="50"/></OTHER>'))
write("state", "missing-param", state_blob(params("50", "0", "0").replace('<PARAM id="input" value="0"/>', "")))

# ---- pictures: crop x, y, w, h and height limit (int32 little-endian), then PNG data ----------
def png(width, height, color_type, bit_depth, pixel):
    rows = b""
    for y in range(height):
        rows += b"\0" + b"".join(pixel(x, y) for x in range(width))

    def chunk(tag, body):
        return struct.pack(">I", len(body)) + tag + body + struct.pack(">I", zlib.crc32(tag + body) & 0xFFFFFFFF)

    ihdr = struct.pack(">IIBBBBB", width, height, bit_depth, color_type, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


rgba = png(24, 16, 6, 8, lambda x, y: bytes((x * 10, y * 15, 128, (x * y) % 256)))
grey = png(16, 16, 0, 8, lambda x, y: bytes(((x + y) * 8,)))
rgb = png(20, 12, 2, 8, lambda x, y: bytes((x * 12, 255 - y * 20, 64)))


def picture(crop, max_height, data):
    return struct.pack("<5i", *crop, max_height) + data


write("picture", "rgba-inside", picture((4, 2, 10, 8), 0, rgba))
write("picture", "rgba-scaled", picture((0, 0, 24, 16), 5, rgba))
write("picture", "grey-past-edge", picture((12, 12, 40, 40), 0, grey))
write("picture", "rgb-empty-crop", picture((3, 3, 0, 0), 4, rgb))
write("picture", "rgb-outside", picture((-100, -100, 10, 10), 0, rgb))
write("picture", "truncated", picture((0, 0, 8, 8), 0, rgba[: len(rgba) // 2]))


# ---- audio files: WAV (PCM and float) and AIFF -------------------------------------------------
def wav(channels, rate, bits, frames, fmt=1):
    block = channels * bits // 8
    data = bytes((i * 37) % 256 for i in range(frames * block))
    fmt_chunk = struct.pack("<HHIIHH", fmt, channels, rate, rate * block, block, bits)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt_chunk)) + fmt_chunk + b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def aiff(channels, rate, bits, frames):
    block = channels * bits // 8
    data = bytes((i * 53) % 256 for i in range(frames * block))
    # 80-bit extended sample rate
    exponent = rate.bit_length() - 1
    mantissa = rate << (63 - exponent)
    rate80 = struct.pack(">HQ", 16383 + exponent, mantissa)
    comm = struct.pack(">hIh", channels, frames, bits) + rate80
    ssnd = struct.pack(">II", 0, 0) + data
    body = b"AIFF" + b"COMM" + struct.pack(">I", len(comm)) + comm + b"SSND" + struct.pack(">I", len(ssnd)) + ssnd
    return b"FORM" + struct.pack(">I", len(body)) + body


write("wav", "stereo-16", wav(2, 44100, 16, 64))
write("wav", "mono-8", wav(1, 8000, 8, 40))
write("wav", "stereo-24", wav(2, 96000, 24, 32))
write("wav", "mono-float", wav(1, 48000, 32, 32, fmt=3))
write("wav", "cut-short", wav(2, 48000, 16, 64)[:120])
write("wav", "aiff-stereo-16", aiff(2, 44100, 16, 48))
