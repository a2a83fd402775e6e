#!/usr/bin/env python3
"""Keeps the level data's derived texts in step.

  tools/share_texts.py                 rewrite content/levels.toml in place
  tools/share_texts.py DRAFT.toml ...  merge drafts (in level order) into content/levels.toml
  tools/share_texts.py --guide         rewrite the table of fields in docs/content-guide.md
  tools/share_texts.py --check         that every level's fields and the guide's table are the game's

Writes every share text (the levels with a card, as content/rules.toml
gives them) from its card and the store-page address in assets/settings.toml:
the card on one line, the invitation to download the game, the address; or,
where the rules say, the congratulation and the address. Refuses a card that stands twice, and joins
an attribution's dash to the name with a no-break space.

The fields of a level, and the order they are written in, are the game's
own: `velkaro --levels-schema` (VELKARO_BIN, else build/velkaro) prints them.
"""
import json
import os
import subprocess
import sys
import tomllib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LEVELS = os.path.join(ROOT, "content", "levels.toml")
RULES = os.path.join(ROOT, "content", "rules.toml")
GUIDE = os.path.join(ROOT, "docs", "content-guide.md")
GUIDE_START = "<!-- the fields as velkaro --levels-schema prints them; tools/share_texts.py --guide writes this table -->"
GUIDE_END = "<!-- end of the fields -->"

SUFFIX = " \r\nDownload dan Mainkan game Velkaro. \r\n"


def store_page():
    with open(os.path.join(ROOT, "assets", "settings.toml"), "rb") as f:
        return tomllib.load(f)["store_page"]


def card_rules():
    with open(RULES, "rb") as f:
        return tomllib.load(f)["cards"]


def share_for(level, quote, address, cards):
    congratulation = cards["share_congratulation"]
    if level == congratulation["level"]:
        return congratulation["text"] + address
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


def level_fields():
    """The level record's fields, in the order the data writes them."""
    binary = os.environ.get("VELKARO_BIN") or os.path.join(ROOT, "build", "velkaro")
    try:
        out = subprocess.run([binary, "--levels-schema"], check=True, capture_output=True, text=True).stdout
    except (OSError, subprocess.CalledProcessError) as e:
        sys.exit(f"share_texts.py: {binary} --levels-schema failed ({e}); build the game first (make build)")
    return json.loads(out)


def guide_text(fields):
    """The guide with its table of fields written from the game's."""
    def cell(s):
        return s.replace("|", "\\|") if s else "-"
    rows = ["| field | type | required | default | held to |", "| --- | --- | --- | --- | --- |"]
    for f in fields:
        rows.append(f"| `{f['name']}` | {f['type']} | {f['required']} | {cell(f['default'])} | {cell(f['check'])} |")
    with open(GUIDE, encoding="utf-8") as f:
        text = f.read()
    start, end = text.find(GUIDE_START), text.find(GUIDE_END)
    if start < 0 or end < start:
        sys.exit(f"share_texts.py: {os.path.relpath(GUIDE, ROOT)} has no table of fields between its markers")
    return text[:start] + GUIDE_START + "\n\n" + "\n".join(rows) + "\n\n" + text[end:]


def levels_text(levels, order):
    lines = ["# Velkaro's levels. Share texts are written from the cards by",
             "# tools/share_texts.py; everything else is written by hand.", ""]
    for lv in levels:
        lines.append("[[level]]")
        for key in order:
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
            if key not in order:
                sys.exit(f"level {lv['level']}: unknown field {key}")
        lines.append("")
    return "\n".join(lines)


def write(path, text):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def main(args):
    fields = level_fields()
    if args == ["--guide"]:
        write(GUIDE, guide_text(fields))
        print(f"wrote the table of fields to {os.path.relpath(GUIDE, ROOT)}")
        return
    check = args == ["--check"]
    if check:
        args = []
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
    cards = card_rules()
    for lv in levels:
        L = lv["level"]
        if cards["first"] <= L <= cards["last"] and "quote" in lv:
            lv["share"] = share_for(L, lv["quote"], address, cards)
        else:
            lv.pop("share", None)
    text = levels_text(levels, [f["name"] for f in fields])
    if check:
        with open(GUIDE, encoding="utf-8") as f:
            if f.read() != guide_text(fields):
                sys.exit(f"{os.path.relpath(GUIDE, ROOT)}: its table of fields is not the game's; "
                         "tools/share_texts.py --guide writes it")
        print("every level's fields are the game's, and so is the guide's table")
        return
    write(LEVELS, text)
    print(f"wrote {len(levels)} levels to {os.path.relpath(LEVELS, ROOT)}")


if __name__ == "__main__":
    main(sys.argv[1:])
