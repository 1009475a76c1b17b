#!/usr/bin/env python3
"""Packs the runtime asset tree into a zip laid out as an Android application package: every file
under assets/, pictures and sounds stored (the platform's asset manager hands stored entries to
its media players as file descriptors, and its packager stores these kinds too), the rest
deflated; stored data 4-byte aligned as zipalign leaves it; entries in name order with a fixed
date, so the same tree always gives the same bytes. Rewrites the package only when a file of the
tree is newer than it.

Usage: pack-package.py ASSET_TREE PACKAGE
"""
import os
import struct
import sys
import zipfile

STORED_SUFFIXES = (".png", ".jpg", ".jpeg", ".wav", ".ogg", ".mp3", ".m4a")
ALIGNMENT_EXTRA_ID = 0xD935  # the extra field zipalign pads with
FIXED_DATE = (2020, 1, 1, 0, 0, 0)


def tree_files(tree):
    for folder, _, names in os.walk(tree):
        for name in names:
            path = os.path.join(folder, name)
            yield os.path.relpath(path, tree).replace(os.sep, "/"), path


def up_to_date(files, package):
    if not os.path.exists(package):
        return False
    packed = os.path.getmtime(package)
    return all(os.path.getmtime(path) <= packed for _, path in files)


def pack(tree, package):
    files = sorted(tree_files(tree))
    if not files:
        sys.exit(f"pack-package: {tree} holds no files")
    if up_to_date(files, package):
        return
    temporary = package + ".part"
    with zipfile.ZipFile(temporary, "w") as out:
        for relative, path in files:
            info = zipfile.ZipInfo("assets/" + relative, FIXED_DATE)
            info.external_attr = 0o644 << 16
            with open(path, "rb") as f:
                data = f.read()
            if relative.lower().endswith(STORED_SUFFIXES):
                info.compress_type = zipfile.ZIP_STORED
                # The data follows the 30-byte local header, the name and the extra field.
                start = out.fp.tell() + 30 + len(info.filename.encode()) + 4
                padding = (-start) % 4
                info.extra = struct.pack("<HH", ALIGNMENT_EXTRA_ID, padding) + b"\0" * padding
            else:
                info.compress_type = zipfile.ZIP_DEFLATED
            out.writestr(info, data)
    os.replace(temporary, package)
    print(f"pack-package: {len(files)} files into {package} ({os.path.getsize(package)} bytes)")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    pack(sys.argv[1], sys.argv[2])
