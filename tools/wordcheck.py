#!/usr/bin/env python3
"""Two checks of the level texts that a writer runs before an editor reads them.

  tools/wordcheck.py spell [LEVELS.toml]
      Every word of every riddle, hint, card and share text through Debian's
      Indonesian hunspell dictionary. A word it does not know fails the check
      unless tools/spelling-accepted.txt lists it with a line saying why.

  tools/wordcheck.py alternatives [LEVELS.toml] [--all] [--level N ...]
      For each level, the common words its tiles can spell that it does not
      accept, longest first. Common words: the dictionary's words with their
      affixes expanded (hunspell's unmunch) that Debian's Indonesian OCR word
      list holds too, plus tools/alternatives-extra.txt (everyday words the
      dictionaries lack). A word as long as the level's shortest answer or
      longer fails the check unless it was judged: tools/alternatives-judged.txt
      (a refusal with its reason) or tools/alternatives-read.txt (read against
      the riddle and found not to fit).

  tools/wordcheck.py alternatives --record N [N ...]
      After reading a level's list against its riddle: writes the words listed
      for those levels into tools/alternatives-read.txt.

The word lists are built once into a cache (VELKARO_WORDS_CACHE, or
build/words/) from the installed packages; tools/deps.sh installs them.
"""
import argparse
import collections
import hashlib
import os
import re
import subprocess
import sys
import tempfile
import tomllib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TOOLS = os.path.join(ROOT, "tools")
LEVELS = os.path.join(ROOT, "content", "levels.toml")
DIC = "/usr/share/hunspell/id_ID.dic"
AFF = "/usr/share/hunspell/id_ID.aff"
TESSDATA_DIRS = ["/usr/share/tesseract-ocr/5/tessdata", "/usr/share/tesseract-ocr/4.00/tessdata"]
SPELL_ACCEPTED = os.path.join(TOOLS, "spelling-accepted.txt")
ALT_JUDGED = os.path.join(TOOLS, "alternatives-judged.txt")
ALT_READ = os.path.join(TOOLS, "alternatives-read.txt")
ALT_EXTRA = os.path.join(TOOLS, "alternatives-extra.txt")
MIN_WORD = 3


def fail_setup(msg):
    print(f"wordcheck: {msg} (tools/deps.sh installs it)", file=sys.stderr)
    sys.exit(2)


def load_levels(path):
    with open(path, "rb") as f:
        return tomllib.load(f)["level"]


# ---------------------------------------------------------------- spelling

WORD_RE = re.compile(r"[A-Za-zÀ-ÿ]+(?:[-'’][A-Za-zÀ-ÿ]+)*")
URL_RE = re.compile(r"https?://\S+")


def texts_of(lv):
    """(field, text) for every text of a level a player reads or shares."""
    for field in ("riddle", "hint", "quote", "share"):
        if field in lv:
            yield field, URL_RE.sub(" ", lv[field].replace("#", " "))


def words_of(text):
    return WORD_RE.findall(text)


def read_reasoned(path):
    """Lines 'KEY...: why'; returns {key: why}. Blank lines and # comments are skipped.
    A line without a reason is an error: every entry says why it stands."""
    out = {}
    if not os.path.exists(path):
        return out
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            key, sep, why = line.partition(":")
            if not sep or not why.strip():
                print(f"{os.path.relpath(path, ROOT)}:{n}: no reason given for '{key.strip()}'", file=sys.stderr)
                sys.exit(2)
            out[key.strip()] = why.strip()
    return out


def hunspell_unknown(words):
    if not os.path.exists(DIC):
        fail_setup("hunspell-id is not installed")
    try:
        r = subprocess.run(["hunspell", "-d", DIC[:-4], "-l"], input="\n".join(words),
                           capture_output=True, text=True, check=True)
    except FileNotFoundError:
        fail_setup("hunspell is not installed")
    return set(r.stdout.split())


def cmd_spell(args):
    levels = load_levels(args.levels)
    where = collections.defaultdict(list)
    for lv in levels:
        for field, text in texts_of(lv):
            for w in words_of(text):
                if len(w) > 1 or w.isupper():
                    where[w].append((lv["level"], field))
    # hunspell judges the parts of a hyphenated word it does not know as such
    unknown = hunspell_unknown(sorted(where))
    accepted = {k.lower(): v for k, v in read_reasoned(SPELL_ACCEPTED).items()}
    bad = sorted((w for w in unknown if w.lower() not in accepted), key=str.lower)
    used = {w.lower() for w in unknown}
    stale = sorted(k for k in accepted if k not in used)
    print(f"spell: {len(where)} distinct words, {len(unknown)} unknown to hunspell-id, "
          f"{len(unknown) - len(bad)} of them accepted, {len(bad)} not")
    for w in bad:
        places = ", ".join(f"level {n} {f}" for n, f in sorted(set(where[w]))[:4])
        print(f"  not in the dictionary: {w}  ({places})")
    for k in stale:
        print(f"  note: '{k}' is accepted in {os.path.relpath(SPELL_ACCEPTED, ROOT)} but no text uses it")
    return 1 if bad else 0


# ------------------------------------------------------------ alternatives

def cache_dir():
    d = os.environ.get("VELKARO_WORDS_CACHE") or os.path.join(ROOT, "build", "words")
    os.makedirs(d, exist_ok=True)
    return d


def source_stamp(paths):
    h = hashlib.sha1()
    for p in paths:
        st = os.stat(p)
        h.update(f"{p}:{st.st_size}:{int(st.st_mtime)}\n".encode())
    return h.hexdigest()[:16]


def common_words():
    """The common words: hunspell's expanded forms that the OCR word list holds too."""
    tess = next((os.path.join(d, "ind.traineddata") for d in TESSDATA_DIRS
                 if os.path.exists(os.path.join(d, "ind.traineddata"))), None)
    if not tess:
        fail_setup("tesseract-ocr-ind is not installed")
    if not os.path.exists(DIC):
        fail_setup("hunspell-id is not installed")
    d = cache_dir()
    stamp = source_stamp([DIC, AFF, tess])
    cached = os.path.join(d, f"common-{stamp}.txt")
    if not os.path.exists(cached):
        # a directory of its own: two checks started together each build the list whole
        work_dir = tempfile.TemporaryDirectory(dir=d)
        work = work_dir.name
        try:
            subprocess.run(["combine_tessdata", "-u", tess, os.path.join(work, "ind.")],
                           check=True, capture_output=True)
            subprocess.run(["dawg2wordlist", os.path.join(work, "ind.lstm-unicharset"),
                            os.path.join(work, "ind.lstm-word-dawg"), os.path.join(work, "words.txt")],
                           check=True, capture_output=True)
            forms = subprocess.run(["unmunch", DIC, AFF], check=True, capture_output=True).stdout
        except FileNotFoundError as e:
            fail_setup(f"{e.filename} is missing (tesseract-ocr, hunspell-tools)")
        plain = re.compile(r"[a-z]+")
        with open(os.path.join(work, "words.txt"), encoding="utf-8", errors="replace") as f:
            ocr = {w.strip().lower() for w in f}
        expanded = {w.lower() for w in forms.decode("utf-8", "replace").split()}
        words = sorted(w.upper() for w in ocr & expanded if plain.fullmatch(w) and len(w) >= MIN_WORD)
        tmp = os.path.join(work, "common.txt")
        with open(tmp, "w") as f:
            f.write("\n".join(words) + "\n")
        os.replace(tmp, cached)
        work_dir.cleanup()
    with open(cached) as f:
        return [w for w in f.read().split()]


def extra_words():
    return list(read_reasoned(ALT_EXTRA))


def board_of(lv):
    """Letter counts a player can type on this level: for each letter as many tiles as
    the answer that needs most of it, the decoys and the extra tiles, and the second S
    (usable once the line is cleared)."""
    need = collections.Counter()
    for a in lv["answers"]:
        for ch, k in collections.Counter(a).items():
            need[ch] = max(need[ch], k)
    for t in lv.get("decoys", []) + lv.get("extra", []):
        need[t[1]] += 1
    if lv.get("s2"):
        need["S"] += 1
    return need


def alternatives(lv, words):
    board = board_of(lv)
    letters = set(board)
    accepted = set(lv["answers"])
    out = []
    for w in words:
        if w in accepted or not set(w) <= letters:
            continue
        c = collections.Counter(w)
        if all(board[ch] >= k for ch, k in c.items()):
            out.append(w)
    return sorted(set(out), key=lambda w: (-len(w), w))


def read_judged():
    """'ANSWER WORD: why' -> {(answer, word): why}"""
    out = {}
    for key, why in read_reasoned(ALT_JUDGED).items():
        parts = key.split()
        if len(parts) != 2:
            print(f"{os.path.relpath(ALT_JUDGED, ROOT)}: '{key}' is not 'ANSWER WORD'", file=sys.stderr)
            sys.exit(2)
        out[tuple(parts)] = why
    return out


def read_read():
    """'ANSWER: WORD WORD ...' -> {answer: set(words)}"""
    out = {}
    if not os.path.exists(ALT_READ):
        return out
    with open(ALT_READ, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            key, _, rest = line.partition(":")
            out[key.strip()] = set(rest.split())
    return out


def write_read(table):
    with open(ALT_READ, "w", encoding="utf-8") as f:
        f.write("# Typeable words of each board, as long as the level's shortest answer or\n"
                "# longer, that were read against its riddle for a name of what it describes\n"
                "# and judged not to fit. One line per level, keyed by its first answer;\n"
                "# written by tools/wordcheck.py alternatives --record N once the list was read.\n"
                "# A refusal that needed a reason is in alternatives-judged.txt.\n")
        for key in sorted(table):
            if table[key]:
                f.write(f"{key}: {' '.join(sorted(table[key], key=lambda w: (-len(w), w)))}\n")


def cmd_alternatives(args):
    levels = load_levels(args.levels)
    if args.level:
        levels = [lv for lv in levels if lv["level"] in set(args.level)]
    words = common_words() + extra_words()
    judged = read_judged()
    read = read_read()
    if args.record:
        want = set(args.record)
        for lv in levels:
            if lv["level"] in want:
                key = lv["answers"][0]
                floor = min(len(a) for a in lv["answers"])
                read[key] = {w for w in alternatives(lv, words) if len(w) >= floor
                             and (key, w) not in judged}
        # a list kept for an answer no level has any more goes
        current = {lv["answers"][0] for lv in load_levels(args.levels)}
        write_read({k: v for k, v in read.items() if k in current})
        print(f"alternatives: recorded the lists of {len(want)} level(s) as read")
        return 0
    failing = 0
    listed = 0
    judged_used = set()
    for lv in levels:
        key = lv["answers"][0]
        floor = min(len(a) for a in lv["answers"])
        alts = alternatives(lv, words)
        listed += len(alts)
        new = []
        for w in alts:
            if (key, w) in judged:
                judged_used.add((key, w))
                continue
            if len(w) >= floor and w not in read.get(key, ()):
                new.append(w)
        if new:
            failing += len(new)
            print(f"level {lv['level']} {'/'.join(lv['answers'])}: not yet judged: {' '.join(new)}")
        if args.all:
            shown = [w for w in alts if len(w) >= floor or args.all > 1]
            print(f"level {lv['level']} {'/'.join(lv['answers'])}: {' '.join(shown)}")
    for (key, w), why in sorted(judged.items()):
        if (key, w) in judged_used:
            continue
        if not args.level:
            print(f"  note: judged '{key} {w}' is not typeable there any more")
    print(f"alternatives: {len(levels)} levels, {listed} typeable common words, "
          f"{len(judged_used)} judged refusals, {failing} not yet judged")
    return 1 if failing else 0


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = p.add_subparsers(dest="cmd", required=True)
    s = sub.add_parser("spell")
    s.add_argument("levels", nargs="?", default=LEVELS)
    a = sub.add_parser("alternatives")
    a.add_argument("levels", nargs="?", default=LEVELS)
    a.add_argument("--all", action="count", default=0, help="list every level's words (twice: the short ones too)")
    a.add_argument("--level", type=int, nargs="+")
    a.add_argument("--record", type=int, nargs="+", metavar="N")
    p.add_argument("--lists", metavar="DIR", help="read the judged lists from DIR (default: tools/)")
    args = p.parse_args()
    if args.lists:
        global SPELL_ACCEPTED, ALT_JUDGED, ALT_READ, ALT_EXTRA
        SPELL_ACCEPTED, ALT_JUDGED, ALT_READ, ALT_EXTRA = (
            os.path.join(args.lists, os.path.basename(f))
            for f in (SPELL_ACCEPTED, ALT_JUDGED, ALT_READ, ALT_EXTRA))
    sys.exit(cmd_spell(args) if args.cmd == "spell" else cmd_alternatives(args))


if __name__ == "__main__":
    main()
