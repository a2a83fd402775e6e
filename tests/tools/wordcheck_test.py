#!/usr/bin/env python3
"""The two writer's checks of tools/wordcheck.py on small level files: each fails on
what nobody has judged yet and passes once one of the judged lists holds it with a reason."""
import os
import subprocess
import sys
import tempfile
import unittest

TOOL = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "wordcheck.py")


def level(n, answers, riddle="Aku bulat dan sering ditendang.#Apakah aku?", **more):
    out = [f"[[level]]", f"level = {n}", "answers = [" + ", ".join(f'"{a}"' for a in answers) + "]",
           f'riddle = "{riddle}"', 'hint = "Isinya cuma angin"']
    for k, v in more.items():
        if isinstance(v, bool):
            out.append(f"{k} = {'true' if v else 'false'}")
        elif isinstance(v, list):
            out.append(f"{k} = [" + ", ".join(f'"{x}"' for x in v) + "]")
        else:
            out.append(f'{k} = "{v}"')
    return "\n".join(out) + "\n"


class Wordcheck(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.lists = os.path.join(self.dir.name, "lists")
        os.makedirs(self.lists)
        self.levels = os.path.join(self.dir.name, "levels.toml")

    def tearDown(self):
        self.dir.cleanup()

    def write(self, name, text):
        with open(os.path.join(self.lists, name), "w", encoding="utf-8") as f:
            f.write(text)

    def run_tool(self, *args, levels=None):
        with open(self.levels, "w", encoding="utf-8") as f:
            f.write(levels)
        r = subprocess.run([sys.executable, TOOL, "--lists", self.lists, args[0], self.levels, *args[1:]],
                           capture_output=True, text=True)
        return r.returncode, r.stdout + r.stderr

    def test_spelling_fails_on_an_unknown_word_until_it_is_accepted_with_a_reason(self):
        lv = level(1, ["SAPU"], riddle="Takaran obat sirup#memakai sendok Velkaro.#Apakah aku?")
        self.write("spelling-accepted.txt", "Velkaro: the game's name\n")
        rc, out = self.run_tool("spell", levels=lv)
        self.assertEqual(rc, 1, out)
        self.assertIn("not in the dictionary: sirup", out)
        self.assertNotIn("Velkaro", out)
        self.assertNotIn("Takaran", out)  # a dictionary word

        self.write("spelling-accepted.txt", "Velkaro: the game's name\nsirup\n")
        rc, out = self.run_tool("spell", levels=lv)
        self.assertEqual(rc, 2, out)  # an entry without its reason is refused
        self.assertIn("no reason given for 'sirup'", out)

        self.write("spelling-accepted.txt", "Velkaro: the game's name\nsirup: a test's own word\n")
        rc, out = self.run_tool("spell", levels=lv)
        self.assertEqual(rc, 0, out)

    def test_a_typeable_word_as_long_as_the_answer_fails_until_judged_or_read(self):
        # BOLA with decoys K and T: BOTAK, BALOK, OBAT... can be typed
        lv = level(1, ["BOLA"], decoys=["OK", "OT"])
        rc, out = self.run_tool("alternatives", "--all", levels=lv)
        self.assertEqual(rc, 1, out)
        judged_line = next(l for l in out.splitlines() if "not yet judged" in l)
        words = judged_line.split(": not yet judged: ")[1].split()
        self.assertIn("BOTAK", words)
        self.assertIn("BALOK", words)
        self.assertNotIn("BOLA", words)  # the answer itself
        self.assertEqual([len(w) for w in words], sorted((len(w) for w in words), reverse=True))
        self.assertTrue(all(len(w) >= 4 for w in words), words)  # the shorter ones are listed, not failed

        self.write("alternatives-judged.txt", "BOLA BOTAK: a bald head is not kicked into goal\n")
        self.write("alternatives-read.txt", "BOLA: " + " ".join(w for w in words if w != "BOTAK") + "\n")
        rc, out = self.run_tool("alternatives", levels=lv)
        self.assertEqual(rc, 0, out)
        self.assertIn("1 judged refusals, 0 not yet judged", out)

        # a new decoy brings new words: the check fails again on those alone
        rc, out = self.run_tool("alternatives", levels=level(1, ["BOLA"], decoys=["OK", "OT", "OU"]))
        self.assertEqual(rc, 1, out)
        new = next(l for l in out.splitlines() if "not yet judged" in l).split(": not yet judged: ")[1].split()
        self.assertTrue(new and all("U" in w for w in new), new)

    def test_record_writes_the_read_list_and_the_second_s_counts_once_cleared(self):
        lv = level(1, ["SISIR"], s2=True, decoys=["OA", "OK", "OT"])
        rc, out = self.run_tool("alternatives", levels=level(1, ["SISIR"], decoys=["OA", "OK", "OT"]))
        without = set(next((l for l in out.splitlines() if "not yet judged" in l), ": not yet judged: ")
                      .split(": not yet judged: ")[1].split())
        rc, out = self.run_tool("alternatives", levels=lv)
        with_s2 = set(next((l for l in out.splitlines() if "not yet judged" in l), ": not yet judged: ")
                      .split(": not yet judged: ")[1].split())
        self.assertTrue(without and without < with_s2, (without, with_s2))
        self.assertTrue(all(w.count("S") == 3 for w in with_s2 - without), with_s2 - without)

        rc, out = self.run_tool("alternatives", "--record", "1", levels=lv)
        self.assertEqual(rc, 0, out)
        rc, out = self.run_tool("alternatives", levels=lv)
        self.assertEqual(rc, 0, out)


if __name__ == "__main__":
    unittest.main()
