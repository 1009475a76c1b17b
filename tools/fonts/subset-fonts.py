#!/usr/bin/env python3
"""Subsets the game's fonts into the runtime asset tree.

    subset-fonts.py OUT_DIR LATIN_SOURCE CJK_SOURCE TEXT_FILE...

Writes OUT_DIR/DejaVuSans.ttf and OUT_DIR/WenQuanYiMicroHei.ttf: the same faces as the desktop
fonts of Debian's packages (fonts-dejavu-core, fonts-wqy-microhei), cut down to the characters of
every TEXT_FILE (the localized texts, the layouts, the game's sources with their literal texts) and
to what the host may send (store prices, the top dialog): printable ASCII and Latin-1, general
punctuation, the currency signs, CJK punctuation and full-width forms.

Both fonts get the same character set; each keeps what it has of it. Hinting and the layout
features stay, so FreeType and HarfBuzz measure and draw the kept characters exactly as with the
source files. The .notdef glyph keeps its outline: a character outside the set shows the font's
empty box. Only the first face of a collection (.ttc) is taken: a collection is never shipped.
The output depends only on the inputs (no time stamp), so a rebuild gives the same bytes.
"""
import os
import sys

from fontTools import subset

# What the host may put into a label besides the texts we ship.
EXTRA_RANGES = [
    (0x20, 0x7E),      # printable ASCII: digits, Latin letters, punctuation, $
    (0xA0, 0xFF),      # Latin-1: ¢ £ ¤ ¥ © ® ° ± × ÷ and the accented letters
    (0x0300, 0x036F),  # combining accents, which shaping may leave apart
    (0x2010, 0x2027),  # dashes, quotes, bullets, ellipsis
    (0x2030, 0x203A),  # per mille, primes, angle quotes
    (0x20A0, 0x20C0),  # the currency signs: € ₩ ₪ ₫ ₭ ₱ ₹ ₺ ₽ …
    (0x2122, 0x2122),  # ™
    (0x3000, 0x303F),  # CJK punctuation: 、。〈〉《》「」【】〜
    (0xFF01, 0xFF5E),  # full-width forms: ！（），：；？ and full-width digits and letters
    (0xFFE0, 0xFFE6),  # full-width ￠ ￡ ￥ ￦
    (0xFFFD, 0xFFFD),  # what a broken UTF-8 sequence becomes when it is shaped
]

FONTS = [("DejaVuSans.ttf", 2), ("WenQuanYiMicroHei.ttf", 3)]  # (output, argument index of source)


def characters(text_files):
    chars = set()
    for lo, hi in EXTRA_RANGES:
        chars.update(range(lo, hi + 1))
    for name in text_files:
        with open(name, encoding="utf-8") as f:
            chars.update(ord(c) for c in f.read() if c >= " ")
    return chars


def subset_font(source, target, unicodes):
    options = subset.Options()
    options.font_number = 0
    options.layout_features = ["*"]
    # No legacy 'kern' table: DejaVu's GPOS kerns only in scripts the shaper is not asked for (the
    # game shapes in the default script), and once subsetting has emptied those, the shaper would
    # fall back to the old table and start kerning what was never kerned.
    options.legacy_kern = False
    options.hinting = True
    options.notdef_outline = True
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.name_legacy = True
    options.drop_tables += ["FFTM"]  # FontForge's time stamps
    font = subset.load_font(source, options, dontLoadGlyphNames=True)
    font.recalcTimestamp = False
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=sorted(unicodes))
    subsetter.subset(font)
    temporary = target + ".part"
    subset.save_font(font, temporary, options)
    os.replace(temporary, target)
    kept = len(font.getBestCmap())
    print(f"subset-fonts: {os.path.basename(target)}: {kept} characters, {os.path.getsize(target)} bytes")


def main(argv):
    if len(argv) < 5:
        print(__doc__.strip().splitlines()[2], file=sys.stderr)
        return 2
    out_dir = argv[1]
    try:
        unicodes = characters(argv[4:])
    except (OSError, UnicodeDecodeError) as error:
        print(f"subset-fonts: {error}", file=sys.stderr)
        return 1
    os.makedirs(out_dir, exist_ok=True)
    for name, index in FONTS:
        subset_font(argv[index], os.path.join(out_dir, name), unicodes)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
