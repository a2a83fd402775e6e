#!/usr/bin/env python3
"""Keeps the level data's derived texts in step.

  tools/share_texts.py                 rewrite content/levels.toml in place
  tools/share_texts.py DRAFT.toml ...  merge drafts (in level order) into content/levels.toml

Fills the repeated cards (quote = "SAME") from the level they repeat, and
writes every share text (levels 2 to 200) from its card and the store-page
address in assets/settings.toml, in the forms the game has always used.
"""
import os
import sys
import tomllib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LEVELS = os.path.join(ROOT, "content", "levels.toml")

# Cards that repeat an earlier one: later -> (earlier, with '#' turned into blanks)
REPEATS = {33: (3, False), 182: (162, False), 183: (163, False), 198: (178, False),
           139: (74, True), 128: (94, True), 135: (101, True), 127: (108, True), 129: (117, True)}

SUFFIX = " \r\nDownload dan Mainkan game Velkaro. \r\n"
# Old share texts written by hand, with the blanks and breaks around the suffix a little off.
SPACING = {
    "blank": " Download dan Mainkan game Velkaro. \r\n",
    "tight": "\r\nDownload dan Mainkan game Velkaro. \r\n",
    "indent": " \r\n Download dan Mainkan game Velkaro. \r\n",
}
ODD_SPACING = [25, 43, 53, 54, 58, 68, 72] + list(range(88, 103)) + [121, 122, 123, 126]
CONGRATS_141 = "SELAMAT!!!  Nantikan Level Selanjutnya! Download dan Mainkan game Velkaro. \r\n"
# Level 22's share text keeps the older spelling of one word of its card.
SPELLING_22 = ("antre", "antri")


def store_page():
    with open(os.path.join(ROOT, "assets", "settings.toml"), "rb") as f:
        return tomllib.load(f)["store_page"]


def share_for(level, quote, address):
    one_line = quote.replace("#", " ")
    if level == 141:
        return CONGRATS_141 + address
    if level == 31:
        return one_line + " dan Mainkan game Velkaro. \r\n" + address
    if level == 22:
        old, new = SPELLING_22
        if old not in one_line:
            sys.exit(f"level 22: its card no longer has the word {old!r}; pick another in SPELLING_22")
        one_line = one_line.replace(old, new, 1)
    if level in ODD_SPACING:
        kind = ["blank", "tight", "indent"][ODD_SPACING.index(level) % 3]
        return one_line + SPACING[kind] + address
    return one_line + SUFFIX + address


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
    lines = ["# Velkaro's levels. Share texts and repeated cards are kept in step by",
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
    by = {lv["level"]: lv for lv in levels}
    for later, (earlier, flatten) in REPEATS.items():
        if later in by and earlier in by and by[earlier].get("quote", "SAME") != "SAME":
            q = by[earlier]["quote"]
            by[later]["quote"] = q.replace("#", " ") if flatten else q
    address = store_page()
    for lv in levels:
        L = lv["level"]
        if 2 <= L <= 200 and "quote" in lv and lv["quote"] != "SAME":
            lv["share"] = share_for(L, lv["quote"], address)
        else:
            lv.pop("share", None)
    write(levels, LEVELS)
    print(f"wrote {len(levels)} levels to {os.path.relpath(LEVELS, ROOT)}")


if __name__ == "__main__":
    main(sys.argv[1:])
