"""Merges the Yusei Magic web-font slices into one TrueType font holding what the page needs.

Usage: merge_fonts.py <fontsource files dir> <output.ttf>
"""
import glob
import os
import sys

from fontTools import subset
from fontTools.merge import Merger
from fontTools.ttLib import TTFont

# Every kanji the page shows: panel labels, meter warning and full-power captions.
PAGE_KANJI = "入力出限界最終形態脳汁突破"

KEEP_RANGES = [
    (0x0020, 0x007E),  # ASCII
    (0x00A0, 0x00FF),  # Latin-1 punctuation and letters
    (0x2010, 0x203B),  # dashes, quotes, ellipsis, reference mark
    (0x3000, 0x303F),  # CJK punctuation
    (0x3040, 0x309F),  # Hiragana
    (0x30A0, 0x30FF),  # Katakana
    (0xFF01, 0xFF9F),  # full-width forms and half-width katakana
]


def wanted_codepoints():
    cps = set()
    for lo, hi in KEEP_RANGES:
        cps.update(range(lo, hi + 1))
    cps.update(ord(c) for c in PAGE_KANJI)
    return cps


def main(src_dir, out_path):
    wanted = wanted_codepoints()
    # Slices in order of preference: the full Japanese slice first, then the Latin ones and the
    # numbered slices for anything it lacks. A code point is taken from the first slice that has it.
    slices = [os.path.join(src_dir, "yusei-magic-%s-400-normal.woff2" % n)
              for n in ("japanese", "latin", "latin-ext")]
    slices += sorted(glob.glob(os.path.join(src_dir, "yusei-magic-[0-9]*-400-normal.woff2")),
                     key=lambda p: int(os.path.basename(p).split("-")[2]))

    tmp_dir = os.path.dirname(os.path.abspath(out_path))
    parts, taken = [], set()
    source_head = TTFont(slices[0])["head"]
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.notdef_outline = True
    options.drop_tables += ["vhea", "vmtx"]
    for i, path in enumerate(slices):
        font = TTFont(path)
        have = set(font.getBestCmap()) & wanted
        take = have - taken
        if not take:
            continue
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=sorted(take))
        subsetter.subset(font)
        font.flavor = None
        font.recalcTimestamp = False
        part = os.path.join(tmp_dir, ".merge-part-%d.ttf" % i)
        font.save(part)
        parts.append(part)
        taken |= take

    try:
        merged = Merger().merge(parts) if len(parts) > 1 else TTFont(parts[0])
        # keep the source's date: a rerun gives the same file
        merged["head"].created = source_head.created
        merged["head"].modified = source_head.modified
        merged.recalcTimestamp = False
        merged.save(out_path)
    finally:
        for p in parts:
            os.remove(p)

    check = TTFont(out_path).getBestCmap()
    missing = [c for c in PAGE_KANJI + "…！？キタゴドあアABCxyz0123456789" if ord(c) not in check]
    if missing:
        sys.exit("merged font lacks: " + "".join(missing))
    print("%s: %d code points from %d slices" % (out_path, len(check), len(parts)))


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
