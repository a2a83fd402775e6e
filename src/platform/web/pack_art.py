#!/usr/bin/env python3
"""Packs the game's pictures into one file the page fetches beside the game.

The file is a line of JSON, the index {"<sprite>/<frame>.svg": [offset, length]},
then the SVG files one after the other, the offsets counted from the byte
after that line. The pictures of the first screen are left out: the page
fetches them on their own as it opens and draws them while the game
downloads, so its first frame waits for nothing else.
Usage: pack_art.py SPRITES_DIR OUT [SPRITE_LEFT_OUT...]
"""
import json
import os
import sys


def main():
    sprites, out, left_out = sys.argv[1], sys.argv[2], set(sys.argv[3:])
    index, parts, at = {}, [], 0
    for name in sorted(os.listdir(sprites)):
        folder = os.path.join(sprites, name)
        if name in left_out or not os.path.isdir(folder):
            continue
        for f in sorted(os.listdir(folder)):
            if not f.endswith('.svg'):
                continue
            with open(os.path.join(folder, f), 'rb') as fh:
                data = fh.read()
            index[name + '/' + f] = [at, len(data)]
            parts.append(data)
            at += len(data)
    head = json.dumps(index, separators=(',', ':'), sort_keys=True).encode('ascii')
    tmp = out + '.tmp'
    with open(tmp, 'wb') as fh:
        fh.write(head + b'\n')
        for p in parts:
            fh.write(p)
    os.replace(tmp, out)


if __name__ == '__main__':
    main()
