"""Checks every rendered picture against the rectangle the plug-in crops it to.

Usage: check_art.py <pictures dir>
Fails when a picture has the wrong size or visible pixels outside its crop rectangle.
"""
import os
import sys

from PIL import Image

FRAME = (1920, 1080)
# name: (crop x, y, w, h) in the shared frame, None for the uncropped logo
PICTURES = {
    "stage0": (691, 342, 669, 738),
    "stage1": (717, 276, 605, 804),
    "stage2": (706, 296, 642, 784),
    "stage3": (741, 296, 630, 784),
    "stage4": (741, 310, 630, 770),
    "stage5": (486, 3, 948, 1077),
    "balloonRound": (387, 143, 1241, 743),
    "balloonSpiky": (294, 134, 1313, 786),
    "rumble": (825, 58, 475, 1005),
    "logo": None,
}


def main(folder):
    bad = 0
    for name, crop in PICTURES.items():
        img = Image.open(os.path.join(folder, name + ".png")).convert("RGBA")
        size = os.path.getsize(os.path.join(folder, name + ".png"))
        alpha = img.getchannel("A").point(lambda a: 255 if a > 15 else 0)
        box = alpha.getbbox()
        if crop is None:
            ok = img.size == (600, 600)
            print("%-14s %dx%d bbox %s %d KiB %s" % (name, img.size[0], img.size[1], box, size // 1024,
                                                     "ok" if ok else "WRONG SIZE"))
            bad += not ok
            continue
        x, y, w, h = crop
        inside = box is not None and box[0] >= x and box[1] >= y and box[2] <= x + w and box[3] <= y + h
        ok = img.size == FRAME and inside
        print("%-14s bbox %s crop %s margins l%d t%d r%d b%d %d KiB %s" % (
            name, box, (x, y, x + w, y + h), box[0] - x, box[1] - y, x + w - box[2], y + h - box[3],
            size // 1024, "ok" if ok else "OUTSIDE CROP"))
        bad += not ok
    if bad:
        sys.exit("%d picture(s) do not fit" % bad)


if __name__ == "__main__":
    main(sys.argv[1])
