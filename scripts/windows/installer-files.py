#!/usr/bin/env python3
"""Lists a bundle's folders and files for the installer script: files.nsh installs each file into
the common VST3 folder, unfiles.nsh deletes exactly those files and then their folders, deepest
first (a folder goes only when it is empty, so nothing a user put there is lost).

Usage: installer-files.py BUNDLE STAGE_DIR
"""
import os
import sys

TARGET = "$COMMONFILES64\\VST3"


def escaped(text):
    # In NSIS strings $ and " are special.
    return text.replace("$", "$$").replace('"', '$\\"')


def target(rel):
    return '"' + TARGET + "\\" + escaped(rel.replace("/", "\\")) + '"'


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    bundle, stage = os.path.abspath(sys.argv[1]), sys.argv[2]
    parent = os.path.dirname(bundle)
    folders, files = [], []
    for here, dirs, names in os.walk(bundle):
        dirs.sort()
        rel = os.path.relpath(here, parent)
        folders.append((rel, sorted(names)))
        files += [os.path.join(rel, n) for n in sorted(names)]
    with open(os.path.join(stage, "files.nsh"), "w", encoding="utf-8") as f:
        for rel, names in folders:
            f.write(f"SetOutPath {target(rel)}\n")
            for n in names:
                f.write(f'File "{escaped(os.path.join(parent, rel, n))}"\n')
    with open(os.path.join(stage, "unfiles.nsh"), "w", encoding="utf-8") as f:
        for rel in files:
            f.write(f"Delete {target(rel)}\n")
        for rel, _ in sorted(folders, key=lambda d: d[0].count(os.sep), reverse=True):
            f.write(f"RMDir {target(rel)}\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
