#!/usr/bin/env python3
"""The console host refuses bad input clearly: for each case a non-zero exit code and a one-line
message on stderr that says what is wrong. The malformed WAV files are made here, at test time.

Usage: bad_input.py BRASSWICK_HOST BUNDLE.vst3 WORK_DIR
"""
import os
import re
import resource
import shutil
import struct
import subprocess
import sys
import zlib

HOST, BUNDLE, WORK = (os.path.abspath(a) for a in sys.argv[1:4])

# A header that promises gigabytes must be refused before anything is allocated for it: every run
# gets 4 GiB of address space, far less than such a promise would need.
ADDRESS_SPACE = 4 << 30


def wav(channels=2, rate=48000, bits=16, frames=100, data_size=None, fmt=1):
    frame_bytes = max(1, bits // 8 * channels)
    data = bytes(frames * frame_bytes)
    fmt_chunk = struct.pack('<HHIIHH', fmt, channels, rate, (rate * frame_bytes) & 0xFFFFFFFF,
                            frame_bytes & 0xFFFF, bits)
    size = len(data) if data_size is None else data_size
    body = b'WAVE' + b'fmt ' + struct.pack('<I', len(fmt_chunk)) + fmt_chunk + b'data' + struct.pack('<I', size) + data
    return b'RIFF' + struct.pack('<I', len(body)) + body


def with_chunk(riff, tag, claimed, body=b'', before_data=False):
    """A WAV file (RIFF or RF64 layout) with one more chunk that claims `claimed` bytes and holds `body`."""
    chunk = tag + struct.pack('<I', claimed) + body
    if before_data:
        at = riff.index(b'data')
        out = riff[:at] + chunk + riff[at:]
    else:
        out = riff + chunk
    return out[:4] + struct.pack('<I', len(out) - 8) + out[8:]


def rf64(riff):
    """The same file in the RF64 layout: a "ds64" chunk carries the sizes."""
    data_size = struct.unpack('<I', riff[riff.index(b'data') + 4:][:4])[0]
    ds64 = b'ds64' + struct.pack('<IQQQI', 28, len(riff) - 8, data_size, 0, 0)
    body = riff[12:].replace(b'data' + struct.pack('<I', data_size), b'data' + struct.pack('<I', 0xFFFFFFFF), 1)
    return b'RF64' + struct.pack('<I', 0xFFFFFFFF) + b'WAVE' + ds64 + body


def aiff(frames=100, extra=b''):
    """A 16-bit stereo AIFF file at 48 kHz, `extra` chunks after its sample data."""
    rate80 = struct.pack('>HQ', 16383 + 15, 48000 << (63 - 15))
    comm = struct.pack('>hIh', 2, frames, 16) + rate80
    ssnd = struct.pack('>II', 0, 0) + bytes(frames * 4)
    body = b'AIFF' + b'COMM' + struct.pack('>I', len(comm)) + comm + b'SSND' + struct.pack('>I', len(ssnd)) + ssnd + extra
    return b'FORM' + struct.pack('>I', len(body)) + body


def small_png(before_data=b''):
    def chunk(tag, body):
        return struct.pack('>I', len(body)) + tag + body + struct.pack('>I', zlib.crc32(tag + body) & 0xFFFFFFFF)
    rows = b''.join(b'\0' + bytes(range(96)) for _ in range(32))
    ihdr = struct.pack('>IIBBBBB', 32, 32, 8, 2, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', ihdr) + before_data + chunk(b'IDAT', zlib.compress(rows))
            + chunk(b'IEND', b''))


def make_files():
    os.makedirs(WORK, exist_ok=True)
    good = wav()
    files = {
        'good.wav': good,
        'empty.wav': b'',
        'text.wav': b'this is a text file, not audio\n',
        'truncated-header.wav': good[:30],
        'zero-channels.wav': wav(channels=0),
        'three-channels.wav': wav(channels=3),
        'huge-channel-count.wav': wav(channels=65535, frames=1),
        'cut-short.wav': wav(frames=48000)[:2000],
        'huge-sample-count.wav': wav(data_size=0xFFFFFFF0),
        # Under the 20-minute limit, yet 7 GB as floats: only the file's real size gives it away.
        'nineteen-minutes-promised.wav': wav(rate=768000, data_size=768000 * 60 * 19 * 4),
        'rate-1-hz.wav': wav(rate=1),
        '12-bit.wav': wav(bits=12),
        'no-samples.wav': wav(frames=0),
        'unreadable.wav': good,
        # Metadata chunks that claim more than the file holds: JUCE's reader allocates what "smpl",
        # "bext", "inst" and "cue " claim (and "INST" in AIFF) before reading, and loops for ever at
        # the end of a "LIST" chunk cut short. The first is the size a fuzzer found.
        'smpl-545-mb.wav': with_chunk(good, b'smpl', 545_000_000, bytes(60)),
        'bext-4-gb.wav': with_chunk(good, b'bext', 0xFFFFFFF0, bytes(32), before_data=True),
        'cue-4-gb.wav': with_chunk(good, b'cue ', 0xFFFFFFF0, bytes(8)),
        'list-cut-short.wav': with_chunk(good, b'LIST', 4096, b'adtl' + b'labl' + struct.pack('<I', 8) + bytes(4)),
        'rf64-smpl-4-gb.wav': rf64(with_chunk(good, b'smpl', 0xFFFFFFF0, bytes(60))),
        'inst-4-gb.aiff': aiff(extra=b'INST' + struct.pack('>I', 0xFFFFFFF0) + bytes(20)),
        # Marker and comment counts JUCE's AIFF reader reads that many entries for, whatever the chunk
        # holds: 65535 of them from two bytes, in each of a hundred chunks.
        'markers-65535.aiff': aiff(extra=(b'MARK' + struct.pack('>IH', 2, 0xFFFF)) * 100),
        'comments-65535.aiff': aiff(extra=(b'COMT' + struct.pack('>IH', 2, 0xFFFF)) * 100),
        'empty-markers-chunk.aiff': aiff(extra=(b'MARK' + struct.pack('>IH', 0, 0xFFFF)) * 100),
        # An "iXML" chunk whose text ends in a UTF-8 lead byte: JUCE's XML parser, which the WAV reader
        # hands it to, stepped over the end of the text.
        'ixml-not-utf8.wav': with_chunk(good, b'iXML', 7, b'<A>x</\xf0'),
        # Metadata chunks that fit: the same readers take these files.
        'good-with-ixml.wav': with_chunk(good, b'iXML', 16, b'<BWFXML></BWFXML>'[:16]),
        'good-with-smpl.wav': with_chunk(good, b'smpl', 60, bytes(60)),
        'good-rf64.wav': rf64(good),
        'good.aiff': aiff(extra=b'INST' + struct.pack('>I', 20) + bytes(20)
                          + b'MARK' + struct.pack('>IHHIB', 10, 1, 1, 0, 1) + b'a'
                          + b'COMT' + struct.pack('>IHIHH', 12, 1, 0, 1, 2) + b'hi'),
        'text.png': b'not a picture\n',
        # A PNG whose image data stops half-way: the decoder must give up, not crash.
        'damaged.png': small_png()[:60],
        # A text chunk that claims 2 GB: libpng refuses chunks over its limit before allocating.
        'chunk-2-gb.png': small_png(struct.pack('>I', 0x7FFFFFF0) + b'zTXt' + bytes(16)),
    }
    for name, content in files.items():
        with open(os.path.join(WORK, name), 'wb') as f:
            f.write(content)
    os.chmod(os.path.join(WORK, 'unreadable.wav'), 0)
    os.makedirs(os.path.join(WORK, 'a-directory.wav'), exist_ok=True)


def limit_memory():
    resource.setrlimit(resource.RLIMIT_AS, (ADDRESS_SPACE, ADDRESS_SPACE))


# AddressSanitizer's shadow memory needs terabytes of address space: in a sanitized tree its own cap
# on a single allocation stands in for the limit.
SANITIZED = 'ASAN_OPTIONS' in os.environ


def run(args):
    if SANITIZED:
        env = dict(os.environ, ASAN_OPTIONS=os.environ['ASAN_OPTIONS'] + f':max_allocation_size_mb={ADDRESS_SPACE >> 20}')
        result = subprocess.run([HOST] + args, capture_output=True, text=True, timeout=300, cwd=WORK, env=env)
    else:
        result = subprocess.run([HOST] + args, capture_output=True, text=True, timeout=120, cwd=WORK,
                                preexec_fn=limit_memory)
    return result.returncode, result.stderr


def render_in(name):
    return ['render', '--plugin', BUNDLE, '--in', name, '--out', 'out.wav']


def render_with(*options):
    return ['render', '--plugin', BUNDLE, '--out', 'out.wav'] + list(options)


# (what, arguments, exit code, pattern the first stderr line must match, stderr is that one line)
CASES = [
    ('missing input file', render_in('missing.wav'), 1, r'no such file: .*missing\.wav$', True),
    ('a directory as input', render_in('a-directory.wav'), 1, r'not a file: .*a-directory\.wav$', True),
    ('empty file', render_in('empty.wav'), 1, r'empty\.wav is empty$', True),
    ('text file named .wav', render_in('text.wav'), 1, r'text\.wav is not a WAV or AIFF file', True),
    ('truncated header', render_in('truncated-header.wav'), 1,
     r'truncated-header\.wav is damaged: its "fmt " chunk claims 16 bytes, the file holds 10 after its header$', True),
    ('zero channels', render_in('zero-channels.wav'), 1, r'(is not a WAV or AIFF file|has 0 channels)', True),
    ('three channels', render_in('three-channels.wav'), 1, r'has 3 channels; the plug-in takes mono or stereo$', True),
    ('huge channel count', render_in('huge-channel-count.wav'), 1, r'(channels; the plug-in takes mono or stereo|is not a WAV)', True),
    ('data cut short', render_in('cut-short.wav'), 1, r'cut-short\.wav is cut short: its header promises 48000 sample frames', True),
    ('huge sample count', render_in('huge-sample-count.wav'), 1, r'huge-sample-count\.wav is cut short', True),
    ('19 minutes at 768 kHz promised', render_in('nineteen-minutes-promised.wav'), 1,
     r'nineteen-minutes-promised\.wav is cut short: its header promises 875520000 sample frames', True),
    ('WAV "smpl" chunk claiming 545 MB', render_in('smpl-545-mb.wav'), 1,
     r'smpl-545-mb\.wav is damaged: its "smpl" chunk claims 545000000 bytes, the file holds 60 after its header$', True),
    ('WAV "bext" chunk claiming 4 GB', render_in('bext-4-gb.wav'), 1, r'bext-4-gb\.wav is damaged: its "bext" chunk claims 4294967280 bytes', True),
    ('WAV "cue " chunk claiming 4 GB', render_in('cue-4-gb.wav'), 1, r'cue-4-gb\.wav is damaged: its "cue " chunk claims', True),
    ('WAV "LIST" chunk cut short', render_in('list-cut-short.wav'), 1, r'list-cut-short\.wav is damaged: its "LIST" chunk claims 4096 bytes, the file holds 16', True),
    ('RF64 "smpl" chunk claiming 4 GB', render_in('rf64-smpl-4-gb.wav'), 1, r'rf64-smpl-4-gb\.wav is damaged: its "smpl" chunk claims', True),
    ('AIFF "INST" chunk claiming 4 GB', render_in('inst-4-gb.aiff'), 1, r'inst-4-gb\.aiff is damaged: its "INST" chunk claims 4294967280 bytes', True),
    ('AIFF "MARK" chunk claiming 65535 markers', render_in('markers-65535.aiff'), 1,
     r'markers-65535\.aiff is damaged: its "MARK" chunk claims 65535 entries in 2 bytes$', True),
    ('AIFF "COMT" chunk claiming 65535 comments', render_in('comments-65535.aiff'), 1,
     r'comments-65535\.aiff is damaged: its "COMT" chunk claims 65535 entries in 2 bytes$', True),
    ('AIFF "MARK" chunk of 0 bytes read as 65535 markers', render_in('empty-markers-chunk.aiff'), 1,
     r'empty-markers-chunk\.aiff is damaged: its "MARK" chunk claims 65535 entries in 0 bytes$', True),
    ('WAV "iXML" chunk that is not UTF-8', render_in('ixml-not-utf8.wav'), 1,
     r'ixml-not-utf8\.wav is damaged: its "iXML" chunk holds text its XML reader cannot take$', True),
    ('sample rate of 1 Hz', render_in('rate-1-hz.wav'), 1, r'sample rate of 1 Hz is outside 8000 to 768000 Hz$', True),
    ('12-bit samples', render_in('12-bit.wav'), 1, r'has 12-bit samples', True),
    ('no samples', render_in('no-samples.wav'), 1, r'holds no audio$', True),
    ('unknown option', render_with('--foo'), 2, r'^render: unknown option --foo$', False),
    ('unknown option with a value', render_with('--foo', '1'), 2, r'^render: unknown option --foo$', False),
    ('option without its value', ['render', '--out'], 2, r'^render: --out needs a value$', False),
    ('no output file', ['render', '--drive', '10'], 2, r'^render: --out FILE is required$', False),
    ('drive above its range', render_with('--drive', '150'), 2, r'--drive takes a percentage from 0 to 100$', False),
    ('drive not a number', render_with('--drive', 'lots'), 2, r'--drive takes a percentage from 0 to 100$', False),
    ('input gain below its range', render_with('--input', '-30'), 2, r'--input takes a gain from -24 to 24 dB$', False),
    ('rate out of range', render_with('--rate', '1e9'), 2, r'--rate takes a sample rate from 8000 to 768000 Hz$', False),
    ('block of 0', render_with('--block', '0'), 2, r'--block takes a whole number', False),
    ('block not whole', render_with('--block', '2.5'), 2, r'--block takes a whole number', False),
    ('missing bundle', ['render', '--plugin', 'nothing.vst3', '--out', 'out.wav'], 1, r'no such bundle: .*nothing\.vst3$', True),
    ('stress: seconds out of range', ['stress', '--plugin', BUNDLE, '--seconds', '0'], 2, r'^stress: --seconds takes', True),
    ('stress: negative seed', ['stress', '--plugin', BUNDLE, '--seed', '-1'], 2, r'^stress: --seed takes a whole number', True),
    ('stress: unknown option', ['stress', '--plugin', BUNDLE, '--fast'], 2, r'^stress: unknown option --fast$', True),
    ('stress: missing bundle', ['stress', '--plugin', 'nothing.vst3'], 2, r'^stress: no such bundle: ', True),
    ('editor: drive out of range', ['editor', '--plugin', BUNDLE, '--drive', '500'], 2, r'^editor: --drive takes a percentage from 0 to 100$', True),
    ('editor: ticks not a number', ['editor', '--plugin', BUNDLE, '--ticks', 'abc'], 2, r'^editor: --ticks takes a whole number', True),
    ('editor: reopen not whole', ['editor', '--plugin', BUNDLE, '--reopen', '1.5'], 2, r'^editor: --reopen takes a whole number', True),
    ('editor: automation out of range', ['editor', '--plugin', BUNDLE, '--automate', '101'], 2, r'^editor: --automate takes a percentage from 0 to 100$', True),
    ('editor: unknown option', ['editor', '--plugin', BUNDLE, '--fast', '1'], 2, r'^editor: unknown option --fast$', True),
    ('unknown command', ['renderr'], 2, r'^brasswick-host: unknown command renderr$', True),
    ('check: missing bundle', ['check', 'nothing.vst3'], 1, r'^check: no such bundle: .*nothing\.vst3$', True),
    ('pagecheck: missing file', ['pagecheck', 'missing.png'], 1, r'^pagecheck: no such file: .*missing\.png$', True),
    ('pagecheck: a directory', ['pagecheck', 'a-directory.wav'], 1, r'^pagecheck: not a file: ', True),
    ('pagecheck: text named .png', ['pagecheck', 'text.png'], 1, r'^pagecheck: .*text\.png is not a picture this tool can read$', True),
    ('pagecheck: damaged PNG', ['pagecheck', 'damaged.png'], 1, r'^pagecheck: .*damaged\.png is not a picture this tool can read$', True),
    ('pagecheck: PNG chunk claiming 2 GB', ['pagecheck', 'chunk-2-gb.png'], 1, r'^pagecheck: .*chunk-2-gb\.png is not a picture this tool can read$', True),
    ('pagecheck: three files', ['pagecheck', 'a.png', 'b.png', 'c.png'], 1, r'^pagecheck: needs one or two PNG files$', True),
]


def main():
    make_files()
    passed = failed = 0

    # The controls: good files render, so a refusal below is the file's doing (and metadata chunks that
    # fit, in each layout, are not refused).
    for good in ('good.wav', 'good-with-smpl.wav', 'good-with-ixml.wav', 'good-rf64.wav', 'good.aiff'):
        code, err = run(render_in(good))
        ok = code == 0
        print(('PASS' if ok else 'FAIL') + f'  {good} renders' + ('' if ok else f'  [exit {code}: {err.strip()}]'))
        passed, failed = passed + ok, failed + (not ok)

    cases = list(CASES)
    if os.geteuid() != 0:  # root reads any file
        cases.append(('unreadable file', render_in('unreadable.wav'), 1, r'cannot open .*unreadable\.wav for reading$', True))
    else:
        print('note  unreadable file not checked: running as root')

    for what, args, want_code, pattern, single_line in cases:
        code, err = run(args)
        lines = err.strip().splitlines()
        first = lines[0] if lines else ''
        problems = []
        if code != want_code:
            problems.append(f'exit {code}, expected {want_code}')
        if not re.search(pattern, first):
            problems.append(f'first stderr line "{first}"')
        if single_line and len(lines) != 1:
            problems.append(f'{len(lines)} stderr lines')
        ok = not problems
        passed, failed = passed + ok, failed + (not ok)
        print(('PASS' if ok else 'FAIL') + f'  {what}: {first}' + ('' if ok else '  [' + '; '.join(problems) + ']'))

    shutil.rmtree(os.path.join(WORK, 'a-directory.wav'), ignore_errors=True)
    print(f'{passed} passed, {failed} failed')
    return 0 if failed == 0 else 1


if __name__ == '__main__':
    sys.exit(main())
