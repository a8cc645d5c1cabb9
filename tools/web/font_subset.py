#!/usr/bin/python3
"""Cuts the page's Chinese font down to the characters the game can show.

A browser offers a page no system fonts, so the page carries its own: Noto Sans CJK SC (regular and
bold) limited to printable ASCII and every other character found in the game's sources and data.
Usage: font_subset.py SOURCE_TREE OUT_DIR
"""
import pathlib
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection

FONTS = {
    "frostpop-sc-regular.otf": "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "frostpop-sc-bold.otf": "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc",
}
FAMILY = "Noto Sans CJK SC"
# Where the texts a player reads come from: the screens' data and the code that fills them in.
TEXT_FOLDERS = ["data", "game", "engine", "app", "art"]
TEXT_SUFFIXES = {".json", ".cpp", ".h"}


def characters(tree: pathlib.Path) -> str:
    found = {chr(c) for c in range(0x20, 0x7F)}
    for folder in TEXT_FOLDERS:
        for path in sorted((tree / folder).rglob("*")):
            if path.suffix in TEXT_SUFFIXES and path.is_file():
                found.update(ch for ch in path.read_text(encoding="utf-8") if ord(ch) > 0x7F)
    # Marks of the font's own that a layout may reach for: the ellipsis and the no-break space.
    found.update("\u2026\u00a0")
    return "".join(sorted(found))


def face(collection_path: str):
    for font in TTCollection(collection_path).fonts:
        if font["name"].getDebugName(1) == FAMILY:
            return font
    sys.exit(f"font_subset: no {FAMILY} in {collection_path} (install fonts-noto-cjk)")


def main() -> None:
    tree, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    text = characters(tree)
    listed = out / "characters.txt"
    if listed.exists() and listed.read_text(encoding="utf-8") == text and all((out / n).exists() for n in FONTS):
        return  # the same characters as last time: the fonts made then still fit
    options = subset.Options()
    options.hinting = False  # the rasteriser draws at many sizes and scales; hints only add bytes
    options.name_IDs = [1, 2, 4, 6]
    options.notdef_outline = True
    for name, source in FONTS.items():
        font = face(source)
        cutter = subset.Subsetter(options)
        cutter.populate(text=text)
        cutter.subset(font)
        font.save(str(out / name))
    listed.write_text(text, encoding="utf-8")
    print(f"font_subset: {len(text)} characters into {out}")


if __name__ == "__main__":
    main()
