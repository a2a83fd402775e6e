#!/usr/bin/env python3
"""Keeps the level data's derived texts in step.

  tools/share_texts.py                 rewrite content/levels.toml in place
  tools/share_texts.py DRAFT.toml ...  merge drafts (in level order) into content/levels.toml

Writes every share text (levels 2 to 200) from its card and the store-page
address in assets/settings.toml: the card on one line, the invitation to
download the game, the address. Refuses a card that stands twice, and joins
an attribution's dash to the name with a no-break space.
"""
import os
import sys
import tomllib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LEVELS = os.path.join(ROOT, "content", "levels.toml")

SUFFIX = " \r\nDownload dan Mainkan game Velkaro. \r\n"
# Level 141 shares a congratulation in place of its card.
CONGRATS_141 = "SELAMAT!!!  Nantikan Level Selanjutnya! Download dan Mainkan game Velkaro. \r\n"


def store_page():
    with open(os.path.join(ROOT, "assets", "settings.toml"), "rb") as f:
        return tomllib.load(f)["store_page"]


def share_for(level, quote, address):
    if level == 141:
        return CONGRATS_141 + address
    return quote.replace("#", " ") + SUFFIX + address


def toml_str(s):
    out = '"'
    for ch in s:
        if ch == '"':
            out += '\\"'
        elif ch == "\\":
            out += "\\\\"
        elif ch == "\r":
            out += "\\r"
        elif ch == "\n":
            out += "\\n"
        elif ch == "\t":
            out += "\\t"
        else:
            out += ch
    return out + '"'


ORDER = ["level", "answers", "riddle", "hint", "hint_raise", "mask", "mask_raise", "decoys", "extra",
         "s2", "first_letter_tile", "quote", "share"]


def write(levels, path):
    lines = ["# Velkaro's levels. Share texts are written from the cards by",
             "# tools/share_texts.py; everything else is written by hand.", ""]
    for lv in levels:
        lines.append("[[level]]")
        for key in ORDER:
            if key not in lv:
                continue
            v = lv[key]
            if isinstance(v, bool):
                lines.append(f"{key} = {'true' if v else 'false'}")
            elif isinstance(v, int):
                lines.append(f"{key} = {v}")
            elif isinstance(v, list):
                lines.append(f"{key} = [" + ", ".join(toml_str(x) for x in v) + "]")
            else:
                lines.append(f"{key} = {toml_str(v)}")
        for key in lv:
            if key not in ORDER:
                sys.exit(f"level {lv['level']}: unknown field {key}")
        lines.append("")
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines))


def main(args):
    levels = []
    sources = args or [LEVELS]
    for src in sources:
        with open(src, "rb") as f:
            levels += tomllib.load(f).get("level", [])
    levels.sort(key=lambda lv: lv["level"])
    seen = {}
    for lv in levels:
        if "quote" not in lv:
            continue
        # An attribution's dash stays with the name: no line of a card ends with it.
        lv["quote"] = lv["quote"].replace(" \u2013 ", " \u2013\u00a0")
        key = " ".join(lv["quote"].replace("#", " ").split())
        if key in seen:
            sys.exit(f"level {lv['level']}: the same card as level {seen[key]}")
        seen[key] = lv["level"]
    address = store_page()
    for lv in levels:
        L = lv["level"]
        if 2 <= L <= 200 and "quote" in lv:
            lv["share"] = share_for(L, lv["quote"], address)
        else:
            lv.pop("share", None)
    write(levels, LEVELS)
    print(f"wrote {len(levels)} levels to {os.path.relpath(LEVELS, ROOT)}")


if __name__ == "__main__":
    main(sys.argv[1:])
