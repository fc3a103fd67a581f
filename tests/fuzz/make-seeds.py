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

# A hexadecimal character reference cut off by the end of the text: JUCE's parser stepped over the
# terminating zero and read on past the string. The first is the smallest input found, as found (no
# terminating zero inside the length).
hex_cut_off = {
    "regression-hex-reference-at-end": '<A>&#x',
    "regression-hex-reference-in-attribute": '<PARAMS uiEnglish="&#x',
    "regression-hex-reference-in-param": '<?xml version="1.0" encoding="UTF-8"?><PARAMS><PARAM id="drive" value="&#X',
    "regression-hex-reference-in-param-text": '<PARAMS><PARAM id="drive" value="50">&#X4',
}
write("state", "regression-hex-reference-at-end-as-found", struct.pack("<II", 0x21324356, 6) + b"<A>&#X")
for name, text in hex_cut_off.items():
    write("state", name, state_blob(text))

# An entity declared in a document type declaration whose value holds a reference: JUCE's parser
# grew the value for ever (found by the XML target).
entity_loop = (b'<?xm2l version="2.0"?><!DOCTYPE R [<!ENTITY e "' + b"N" * 15 + b"t;&g" + b"N" * 55
               + b'expanded">]><R>&e;</R>')
write("state", "regression-entity-growing-for-ever", state_blob(entity_loop.decode()))

# ---- the component chunk a VST3 host stores: the state blob, then JUCE's VST3 wrapper's trailer ----
def compressed_int(value):
    raw = value.to_bytes(4, "little").rstrip(b"\0") if value else b""
    return bytes((len(raw),)) + raw


def juce_private_data(bypassed):
    # A value tree "JUCEPrivateData" with one boolean property "Bypass" (JUCE's binary value tree).
    boolean = compressed_int(1) + bytes((2 if bypassed else 3,))
    return b"JUCEPrivateData\0" + compressed_int(1) + b"Bypass\0" + boolean + compressed_int(0)


def component_chunk(blob, private, claimed=None):
    size = len(private) if claimed is None else claimed
    return blob + struct.pack("<q", 0) + private + struct.pack("<Q", size) + b"JUCEPrivateData"


defaults_blob = state_blob(params("25.0", "0.0", "0.0"))
write("vst3state", "defaults", component_chunk(defaults_blob, juce_private_data(False)))
write("vst3state", "bypassed-english", component_chunk(state_blob(params("80.0", "-3.0", "6.0", ' uiEnglish="1"')), juce_private_data(True)))
write("vst3state", "without-trailer", state_blob(params("50.0", "0.0", "0.0")))
write("vst3state", "trailer-alone", component_chunk(b"", juce_private_data(True)))
# A trailer whose size field claims more than the chunk holds: JUCE's wrapper counted back past the
# start of the chunk and read the bytes before it.
write("vst3state", "regression-trailer-size-past-start", component_chunk(defaults_blob[:20], juce_private_data(True), 4096))

# ---- XML text alone, for the parser's own target ------------------------------------------------
write("xml", "defaults", params("0.0", "0.0", "0.0").encode())
write("xml", "english-full-drive", params("100.0", "24.0", "-24.0", ' uiEnglish="1"').encode())
write("xml", "markup", b'<?xml version="1.0"?><R a="&amp;&lt;&gt;&quot;&apos;" b=\'x\'><!-- note -->'
                       b'<C>text &#65; &#x42;</C><![CDATA[<raw> & ]]><E/>tail</R>')
write("xml", "unicode", '<R t="\u00e9\u3042\U0001F600">\u3042&#x3042;&#12354;</R>'.encode("utf-8"))
for name, text in hex_cut_off.items():
    write("xml", name, text.encode())
write("xml", "regression-entity-growing-for-ever", entity_loop)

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


# Metadata chunks claiming more than the file holds: JUCE's readers allocated what they claim.
def riff_with(riff, chunk):
    out = riff + chunk
    return out[:4] + struct.pack("<I", len(out) - 8) + out[8:]


def rf64(riff):
    data_at = riff.index(b"data")
    data_size = struct.unpack("<I", riff[data_at + 4:data_at + 8])[0]
    ds64 = b"ds64" + struct.pack("<IQQQI", 28, len(riff) - 8, data_size, 0, 0)
    body = riff[12:data_at] + b"data" + struct.pack("<I", 0xFFFFFFFF) + riff[data_at + 8:]
    return b"RF64" + struct.pack("<I", 0xFFFFFFFF) + b"WAVE" + ds64 + body


write("wav", "regression-smpl-claims-545-mb", riff_with(wav(2, 44100, 16, 16), b"smpl" + struct.pack("<I", 545000000) + bytes(60)))
write("wav", "regression-list-cut-short", riff_with(wav(1, 8000, 8, 16), b"LIST" + struct.pack("<I", 4096) + b"adtllabl" + struct.pack("<I", 8) + bytes(4)))
write("wav", "regression-rf64-bext-claims-4-gb", rf64(riff_with(wav(2, 48000, 16, 8), b"bext" + struct.pack("<I", 0xFFFFFFF0) + bytes(40))))
aiff_inst = aiff(1, 44100, 16, 8) + b"INST" + struct.pack(">I", 0xFFFFFFF0) + bytes(20)
write("wav", "regression-aiff-inst-claims-4-gb", aiff_inst[:4] + struct.pack(">I", len(aiff_inst) - 8) + aiff_inst[8:])
