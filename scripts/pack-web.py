#!/usr/bin/env python3
"""Lays out the page (the last step of make web): the compiled game, the asset tree in three packs,
the fonts, the icons, the web app manifest and the service worker, with content-hashed names and
precompressed copies.

usage: pack-web.py ASSETS COMPILED ICONS OUT [--label LABEL]
       pack-web.py --relabel OUT LABEL

ASSETS is the runtime asset tree, COMPILED the folder with bubblecore.js and bubblecore.wasm,
ICONS the folder with bubble-artgen --app-icons' files. OUT is made anew. LABEL names the build
(default: a hash of every file); --relabel stamps an existing OUT as a new build of the same files
(a new service worker, as a new build would bring), for the browser test.

The packs: "first" holds what the title and the level map need (pictures, layouts, texts, the
stage table), so the first frame waits for it alone; "maps" (the encrypted level maps) and
"sounds" load while the map is up. A pack is a little-endian 32-bit length, a JSON index of
[path, offset, size] and the files' bytes.
"""
import concurrent.futures
import gzip
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PAGE = os.path.join(ROOT, "apps/bubble-web")
# The asset pipeline's fonts, subset to the game's characters (tools/fonts/subset-fonts.py).
FONTS = {"latin": "fonts/DejaVuSans.ttf", "cjk": "fonts/WenQuanYiMicroHei.ttf"}
# Already compressed: no gzip or brotli copy.
PACKED_TYPES = (".png", ".woff2", ".ico")
VERSIONED = re.compile(r"\.[0-9a-f]{12}\.")


def digest(data):
    return hashlib.sha256(data).hexdigest()[:12]


def versioned(name, data):
    stem, ext = os.path.splitext(name)
    return f"{stem}.{digest(data)}{ext}"


def pack_of(path):
    if path.startswith("share/map/"):
        return "maps"
    if path.startswith("sounds/"):
        return "sounds"
    if path.endswith((".ttf", ".otf", ".ttc")):
        return None  # the page loads its fonts as web fonts
    return "first"


def make_packs(assets):
    files = {"first": [], "maps": [], "sounds": []}
    for folder, _, names in os.walk(assets):
        for name in names:
            full = os.path.join(folder, name)
            path = os.path.relpath(full, assets).replace(os.sep, "/")
            kind = pack_of(path)
            if kind:
                files[kind].append(path)
    packs = {}
    for kind, paths in files.items():
        index, blobs, offset = [], [], 0
        for path in sorted(paths):
            data = open(os.path.join(assets, path), "rb").read()
            index.append(["/assets/" + path, offset, len(data)])
            blobs.append(data)
            offset += len(data)
        head = json.dumps(index, separators=(",", ":")).encode()
        packs[kind] = len(head).to_bytes(4, "little") + head + b"".join(blobs)
    return packs


def woff2(path):
    """The asset tree's font (already cut down to the game's characters) as WOFF2, which every
    browser's font sanitiser accepts and which is smaller on the wire."""
    from fontTools import ttLib  # Debian's python3-fonttools; --relabel needs none of it
    font = ttLib.TTFont(path, recalcTimestamp=False)  # the same bytes, the same name, every build
    font.flavor = "woff2"
    with tempfile.NamedTemporaryFile(suffix=".woff2") as out:
        font.save(out.name)
        return open(out.name, "rb").read()


# Files written and still to compress: compress_all does them side by side (brotli's best level
# takes seconds for the code and the sound pack).
PENDING = []


def compress_all():
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        list(pool.map(compress, PENDING))  # raises the first failure
    PENDING.clear()


def compress(path):
    data = open(path, "rb").read()
    with open(path + ".gz", "wb") as out:
        out.write(gzip.compress(data, 9, mtime=0))
    subprocess.run(["brotli", "-f", "-q", "11", "-o", path + ".br", path], check=True)


def write(out, name, data, previous=None):
    """Writes the file and its compressed copies; a file with a versioned name that the previous
    build has already is taken from it, copies included (compressing is most of a build's time)."""
    path = os.path.join(out, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    copies = [""] if name.endswith(PACKED_TYPES) else ["", ".gz", ".br"]
    if previous and VERSIONED.search(name) and all(os.path.isfile(os.path.join(previous, name + c)) for c in copies):
        for c in copies:
            shutil.copy2(os.path.join(previous, name + c), path + c)
        return
    with open(path, "wb") as f:
        f.write(data)
    if len(copies) > 1:
        PENDING.append(path)


def render(template, values):
    text = open(os.path.join(PAGE, template), encoding="utf-8").read()
    for key, value in values.items():
        text = text.replace("@" + key + "@", value)
    leftover = re.search(r"@[A-Z_]+@", text)
    if leftover:
        raise SystemExit(f"pack-web: {template} has no value for {leftover.group(0)}")
    return text.encode()


def write_shell(out, files, label):
    """index.html and sw.js: never cached for long, they name the build's files."""
    names = json.dumps(files, separators=(",", ":"), sort_keys=True)
    values = {"FILES": names, "BUILD": label, "WASM": files["bubblecore.wasm"], "JS": files["bubblecore.js"],
              "FIRST": files["first"], "LATIN": files["latin"]}
    write(out, "index.html", render("index.html", values))
    cached = sorted(set(files.values()) | {"./", "manifest.webmanifest", "favicon.ico", "icon-192.png", "icon-512.png"})
    write(out, "sw.js", render("sw.js", {"BUILD": label, "FILES": json.dumps(cached, indent=1)}))


def relabel(out, label):
    files = json.load(open(os.path.join(out, "files.json")))
    write_shell(out, files, label)
    compress_all()


def main():
    args = sys.argv[1:]
    if len(args) == 3 and args[0] == "--relabel":
        relabel(args[1], args[2])
        return 0
    label = None
    if len(args) == 6 and args[4] == "--label":
        label, args = args[5], args[:4]
    if len(args) != 4:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    assets, compiled, icons, out = args
    staging = out + ".new"
    shutil.rmtree(staging, ignore_errors=True)
    os.makedirs(staging)
    files = {}
    for name in ("bubblecore.js", "bubblecore.wasm"):
        data = open(os.path.join(compiled, name), "rb").read()
        files[name] = versioned(name, data)
        write(staging, files[name], data, out)
    for kind, data in make_packs(assets).items():
        files[kind] = versioned(kind + ".pack", data)
        write(staging, files[kind], data, out)
    for kind, name in FONTS.items():
        data = woff2(os.path.join(assets, name))
        files[kind] = "fonts/" + versioned(kind + ".woff2", data)
        write(staging, files[kind], data, out)
    for name in ("favicon.ico", "icon-192.png", "icon-512.png"):
        write(staging, name, open(os.path.join(icons, name), "rb").read())
    write(staging, "manifest.webmanifest", open(os.path.join(PAGE, "manifest.webmanifest"), "rb").read())
    write(staging, "files.json", json.dumps(files, indent=1, sort_keys=True).encode())
    write_shell(staging, files, label or digest(json.dumps(files, sort_keys=True).encode()))
    compress_all()
    shutil.rmtree(out, ignore_errors=True)
    os.rename(staging, out)
    sizes = {kind: os.path.getsize(os.path.join(out, name)) for kind, name in files.items()}
    print("pack-web: " + ", ".join(f"{kind} {size / 1000:.0f} kB" for kind, size in sorted(sizes.items())))
    return 0


if __name__ == "__main__":
    sys.exit(main())
