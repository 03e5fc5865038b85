#!/usr/bin/python3
"""Writes the font files the surface ships into one folder, from the unpacked npm
packages of Newsreader and Geist:

    scripts/make-brand-fonts.py NEWSREADER_PACKAGE GEIST_PACKAGE OUTPUT_FOLDER

Newsreader comes as web fonts (WOFF2), which the text stack here does not shape,
so its Latin cut is written out as TrueType, upright and italic. The surface
sets serif bold as the heavier strokes of the small optical size, never as a
heavier weight, so the weight axis is fixed at the regular 400 and only the
optical-size axis stays. The web build names its family only after the default
optical size ("Newsreader 16pt"); it gets its typographic family "Newsreader"
back, so that both names resolve. Geist's static TrueType cuts are copied as
they are. The output folder is replaced whole, and only when the packages or
this script differ from those it was made from. Run with /usr/bin/python3,
which sees Debian's python3-fonttools.
"""

import hashlib
import os
import shutil
import sys
import tempfile

from fontTools.ttLib import TTFont
from fontTools.varLib import instancer

NEWSREADER_CUTS = {
    "newsreader-latin-opsz-normal.woff2": "Newsreader-Variable.ttf",
    "newsreader-latin-opsz-italic.woff2": "Newsreader-Italic-Variable.ttf",
}
FAMILY = "Newsreader"
REGULAR = 400
TYPOGRAPHIC_FAMILY, TYPOGRAPHIC_SUBFAMILY = 16, 17
STAMP = ".complete"


def write_newsreader(package, out):
    for source, target in NEWSREADER_CUTS.items():
        # An unchanged timestamp: the same packages give the same bytes.
        font = TTFont(os.path.join(package, "files", source), recalcTimestamp=False)
        font.flavor = None
        font = instancer.instantiateVariableFont(font, {"wght": REGULAR})
        names = font["name"]
        if not names.getName(TYPOGRAPHIC_FAMILY, 3, 1, 0x409):
            names.setName(FAMILY, TYPOGRAPHIC_FAMILY, 3, 1, 0x409)
            names.setName(names.getName(2, 3, 1, 0x409).toUnicode(), TYPOGRAPHIC_SUBFAMILY, 3, 1, 0x409)
        font.save(os.path.join(out, target), reorderTables=True)
    shutil.copyfile(os.path.join(package, "LICENSE"), os.path.join(out, "Newsreader-LICENSE.txt"))


def write_geist(package, out):
    folder = os.path.join(package, "dist", "fonts", "geist-sans")
    cuts = sorted(n for n in os.listdir(folder) if n.endswith(".ttf") and "Variable" not in n)
    if not cuts:
        sys.exit(f"make-brand-fonts: no Geist cuts in {folder}")
    for name in cuts:
        shutil.copyfile(os.path.join(folder, name), os.path.join(out, name))
    shutil.copyfile(os.path.join(package, "LICENSE.TXT"), os.path.join(out, "Geist-LICENSE.txt"))


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    newsreader, geist, out = (os.path.abspath(a) for a in sys.argv[1:])
    with open(__file__, "rb") as f:
        maker = hashlib.sha256(f.read()).hexdigest()
    stamp = f"{os.path.basename(newsreader)}\n{os.path.basename(geist)}\n{maker}\n"
    try:
        with open(os.path.join(out, STAMP)) as f:
            if f.read() == stamp:
                return
    except OSError:
        pass
    parent = os.path.dirname(out)
    os.makedirs(parent, exist_ok=True)
    work = tempfile.mkdtemp(prefix=".fonts-", dir=parent)
    try:
        write_newsreader(newsreader, work)
        write_geist(geist, work)
        with open(os.path.join(work, STAMP), "w") as f:
            f.write(stamp)
        os.chmod(work, 0o755)
        if os.path.isdir(out):
            shutil.rmtree(out)
        os.rename(work, out)
    except BaseException:
        shutil.rmtree(work, ignore_errors=True)
        raise


if __name__ == "__main__":
    main()
