/*
 * Turns the level data text into checked Level records. loadContent converts and parses the text,
 * then hands each [[level]] table to readLevel, which fills a fresh record and stops at its first
 * fault; only a faultless record is moved into Content. A second pass over the level numbers
 * checks what the whole set must satisfy, such as missing levels and answer counts. Content::level
 * hands out only records marked present.
 */
#include <algorithm>
#include <cstdint>
#include <set>

#include "game/content/content.h"
#include "game/layout.h"

#include <toml++/toml.h>

#include "platform/toml_guard.h"

namespace vk {

namespace {

// The levels that accept more than one answer, and how many.
int expectedAnswerCount(int L) {
  static const std::set<int> two = {29,  31,  45,  55,  62,  63,  65,  69,  77,  80,  87,
                                    97,  117, 122, 126, 137, 138, 157, 162, 164, 166, 167,
                                    168, 170, 172, 173, 177, 178, 180, 193, 217, 222, 226};
  if (L == 24) return 3;
  return two.count(L) ? 2 : 1;
}

// How far above the hint button the clue stands.
int expectedHintRaise(int L, int lines) {
  static const std::set<int> fifty = {174, 187, 188, 194, 195, 196, 197, 198,
                                      206, 209, 214, 216, 217, 219, 223, 227};
  // The levels named here win over the line count: level 151 gets 44 even with a two-line hint,
  // and level 174 gets 50 even with a one-line hint.
  if (L == 78) return 40;
  if (L == 151) return 44;
  if (fifty.count(L)) return 50;
  return lines > 1 ? 50 : 44;
}

bool hasDecoys(int L) { return L <= 120 && L != 24 && L != 109; }

size_t chars(std::string_view s) {  // UTF-8 code points
  size_t n = 0;
  // Continuation bytes have the top bits 10 and are skipped, so a letter stored in two bytes
  // counts once.
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}
int lines(std::string_view s) { return 1 + (int)std::count(s.begin(), s.end(), '#'); }

// blockedBy reads the letter at index 1 unchecked, so a decoy has to pass this first.
bool isTileKind(const std::string& k) {
  return k.size() == 2 && k[0] == 'O' && k[1] >= 'A' && k[1] <= 'Z';
}

// A character outside A to Z would index past the 26 counters that readLevel keeps per letter, and
// readLevel also reads a[0], so an empty answer fails too.
bool isAnswer(const std::string& a) {
  if (a.empty() || a.size() > 14) return false;
  for (char c : a)
    if (c < 'A' || c > 'Z') return false;
  return true;
}

// A mask is an answer with hidden letters as '_' and blanks between marks.
bool maskFits(const std::string& mask, const std::string& answer) {
  std::string m;
  for (char c : mask)
    if (c != ' ') m += c;
  // With the blanks gone, positions line up: "S _ P I" becomes "S_PI" and fits SAPI, but not SAPU
  // or SAP.
  if (m.size() != answer.size()) return false;
  for (size_t i = 0; i < m.size(); ++i)
    if (m[i] != '_' && m[i] != answer[i]) return false;
  return true;
}

// One shared letter is enough to lose an answer: decoy OB blocks BATU but not SAPI.
bool blockedBy(const std::string& answer, const std::vector<std::string>& decoys) {
  for (const std::string& d : decoys)
    if (answer.find(d[1]) != std::string::npos) return true;
  return false;
}

struct Fault {
  std::string msg;
  explicit operator bool() const { return !msg.empty(); }
};

Fault fault(int L, const char* field, const std::string& what) {
  return {"level " + std::to_string(L) + ", " + field + ": " + what};
}

// A missing key gives an empty list, while a value that is no list, or holds a non-string, gives
// nullopt, so callers can accept the first and reject the second.
std::optional<std::vector<std::string>> strings(const toml::node* n) {
  std::vector<std::string> out;
  if (!n) return out;
  const toml::array* a = n->as_array();
  if (!a) return std::nullopt;
  for (const toml::node& e : *a) {
    auto s = e.value<std::string>();
    if (!s) return std::nullopt;
    out.push_back(*s);
  }
  return out;
}

// Deterministic shuffle, so that a level's tiles stand the same way every time.
void shuffle(std::vector<std::string>& v, uint32_t seed) {
  uint32_t s = seed * 2654435761u + 12345u;
  for (size_t i = v.size(); i > 1; --i) {
    s = s * 1664525u + 1013904223u;
    // The low bits of s repeat in short cycles, because it wraps at 32 bits, so eight are dropped
    // before the pick.
    size_t j = (s >> 8) % i;
    std::swap(v[i - 1], v[j]);
  }
}

// L is handed back even with a fault, so the caller knows which level failed; without a whole
// number it stays untouched.
Fault readLevel(const toml::table& t, Level& lv, int& L) {
  auto num = eng::wholeNumber(t["level"]);
  if (!num) return {"a level without a whole-number \"level\" field"};
  L = (int)std::clamp<int64_t>(*num, INT32_MIN, INT32_MAX);
  if (*num < 1 || *num > kLevels) return fault(L, "level", "must be 1 to 230");
  lv = Level{};
  lv.level = L;

  auto answers = strings(t.get("answers"));
  if (!answers || answers->empty()) return fault(L, "answers", "needs a list of strings");
  lv.answers = *answers;
  if (lv.answers.size() > 3) return fault(L, "answers", "at most three");
  for (const std::string& a : lv.answers)
    if (!isAnswer(a)) return fault(L, "answers", "\"" + a + "\" is not 1 to 14 letters A-Z");

  auto riddle = t["riddle"].value<std::string>();
  if (!riddle) return fault(L, "riddle", "missing");
  lv.riddle = *riddle;
  if (chars(lv.riddle) < 20 || chars(lv.riddle) > 148) return fault(L, "riddle", "must be 20 to 148 characters");
  if (lines(lv.riddle) > 7) return fault(L, "riddle", "at most 7 lines");

  auto hint = t["hint"].value<std::string>();
  if (!hint || hint->empty()) return fault(L, "hint", "missing");
  lv.hint = *hint;
  if (chars(lv.hint) > 62) return fault(L, "hint", "at most 62 characters");
  if (lines(lv.hint) > 2) return fault(L, "hint", "at most two lines");
  // The raise depends on the hint's line count. The data may leave hint_raise out; when given it
  // has to agree, as 50 does for a two-line hint on level 10.
  int raise = expectedHintRaise(L, lines(lv.hint));
  if (auto r = eng::wholeNumber(t["hint_raise"]); r && *r != raise)
    return fault(L, "hint_raise", "must be " + std::to_string(raise) + " here");
  lv.hintRaise = raise;

  auto mask = t["mask"].value<std::string>();
  if (!mask) return fault(L, "mask", "missing");
  lv.mask = *mask;
  if (lv.mask.empty() || lv.mask.size() > 24) return fault(L, "mask", "must be 1 to 24 characters");
  int maskRaise = L == 140 ? 113 : 118;
  if (auto r = eng::wholeNumber(t["mask_raise"]); r && *r != maskRaise)
    return fault(L, "mask_raise", "must be " + std::to_string(maskRaise) + " here");
  lv.maskRaise = maskRaise;

  auto decoys = strings(t.get("decoys"));
  if (!decoys) return fault(L, "decoys", "must be a list of tile kinds");
  lv.decoys = *decoys;
  if (hasDecoys(L) && (lv.decoys.empty() || lv.decoys.size() > 7))
    return fault(L, "decoys", "needs 1 to 7 tile kinds");
  if (!hasDecoys(L) && !lv.decoys.empty()) return fault(L, "decoys", "this level has none");
  for (const std::string& d : lv.decoys)
    if (!isTileKind(d)) return fault(L, "decoys", "\"" + d + "\" is not a tile kind OA to OZ");
  // The first answer, in list order, that keeps its letters once the decoys go. It points into
  // lv.answers, which must not change before tileAnswer is copied.
  const std::string* base = nullptr;
  for (const std::string& a : lv.answers)
    if (!blockedBy(a, lv.decoys)) {
      base = &a;
      break;
    }
  if (!base) return fault(L, "decoys", "take away a letter of every accepted answer");
  // The mask leads to an answer that is still there once the decoys are gone.
  if (std::none_of(lv.answers.begin(), lv.answers.end(),
                   [&](const std::string& a) { return !blockedBy(a, lv.decoys) && maskFits(lv.mask, a); }))
    return fault(L, "mask", "does not fit an accepted answer that the decoys leave whole");

  auto extra = strings(t.get("extra"));
  if (!extra) return fault(L, "extra", "must be a list of tile kinds");
  lv.extra = *extra;
  if (lv.extra.size() > 4) return fault(L, "extra", "at most four");
  for (const std::string& d : lv.extra)
    if (!isTileKind(d)) return fault(L, "extra", "\"" + d + "\" is not a tile kind OA to OZ");
  lv.s2 = t["s2"].value<bool>().value_or(false);
  lv.firstLetterTile = t["first_letter_tile"].value<bool>().value_or(false);
  if (lv.s2 && std::none_of(lv.answers.begin(), lv.answers.end(),
                            [](const std::string& a) { return a.find('S') != std::string::npos; }))
    return fault(L, "s2", "no accepted answer has an S");
  for (const std::string& a : lv.answers)
    if (lv.firstLetterTile && a[0] != 'H')
      return fault(L, "first_letter_tile", "the caption says 'H', and " + a + " does not begin with it");

  // A quote of the wrong type is a fault here, but an absent one is not: loadContent decides
  // whether it is required.
  if (auto q = t["quote"].value<std::string>()) lv.quote = *q;
  else if (t.contains("quote")) return fault(L, "quote", "must be a string");
  if (auto s = t["share"].value<std::string>()) lv.share = *s;
  else if (t.contains("share")) return fault(L, "share", "must be a string");
  bool cardLevel = L >= 2 && L <= 200;
  if (lv.quote && !cardLevel) return fault(L, "quote", "only levels 2 to 200 have a card");
  if (lv.share && !cardLevel) return fault(L, "share", "only levels 2 to 200 have a share text");
  if (lv.quote) {
    const std::string& q = *lv.quote;
    if (L == 200) {
      if (q != "SELAMAT!!!# Nantikan Level Selanjutnya!") return fault(L, "quote", "must be the congratulation");
    } else {
      if (chars(q) < 32 || chars(q) > 162) return fault(L, "quote", "must be 32 to 162 characters");
      if (L <= 120 && (lines(q) < 2 || lines(q) > 7)) return fault(L, "quote", "must be 2 to 7 lines");
      if (L > 120 && lines(q) != 1) return fault(L, "quote", "must hold no '#'");
    }
  }
  if (L == 141 && lv.share && lv.share->rfind("SELAMAT!!!  Nantikan Level Selanjutnya! Download dan Mainkan game Velkaro. \r\n", 0) != 0)
    return fault(L, "share", "must be the congratulation");

  // The tiles: for each letter, as many as the answer that uses it most
  // needs (so every accepted answer can be typed), one tile per distinct
  // decoy kind, the level's own distractors, and S2.
  lv.tileAnswer = *base;
  // The maximum, not the sum: answers AAB and ABB need two A and two B, four tiles instead of six.
  // The first answer then puts OA, OA, OB, and the second adds just one OB.
  int need[26] = {};
  for (const std::string& a : lv.answers) {
    int n[26] = {};
    for (char c : a) ++n[c - 'A'];
    for (int i = 0; i < 26; ++i) need[i] = std::max(need[i], n[i]);
  }
  // In the order of the answers' letters, then shuffled the same way every time.
  int put[26] = {};
  for (const std::string& a : lv.answers)
    for (char c : a)
      if (put[c - 'A'] < need[c - 'A']) {
        ++put[c - 'A'];
        lv.tiles.push_back(std::string("O") + c);
      }
  std::vector<std::string> seen;
  for (const std::string& d : lv.decoys)
    if (std::find(seen.begin(), seen.end(), d) == seen.end()) seen.push_back(d);
  lv.tiles.insert(lv.tiles.end(), seen.begin(), seen.end());
  lv.tiles.insert(lv.tiles.end(), lv.extra.begin(), lv.extra.end());
  if (lv.s2) lv.tiles.push_back("S2");
  shuffle(lv.tiles, (uint32_t)L);
  // 18 tiles fit, or 12 when the first-letter tile takes three columns of two rows.
  size_t room = layout::tileRoom(lv.firstLetterTile);
  if (lv.tiles.size() > room) {
    std::string what = "cannot all be typed: their letters need ";
    // Taking off decoys, extras and S2 leaves the answers' letters: of 19 tiles with 5 decoys, 2
    // extras and S2, 11 are letters.
    what += std::to_string(lv.tiles.size() - seen.size() - lv.extra.size() - lv.s2) + " tiles, with ";
    what += std::to_string(seen.size()) + " decoys and " + std::to_string(lv.extra.size() + lv.s2) + " extra that is ";
    what += std::to_string(lv.tiles.size()) + "; the screen holds " + std::to_string(room);
    return fault(L, "answers", what);
  }
  // Set last, so a record abandoned at a fault never counts as present.
  lv.present = true;
  return {};
}

}  // namespace

const Level* Content::level(double number) const {
  // The negated range test makes NaN fail too, and it comes before the cast, which is undefined
  // for a double outside int's range. 12.5 fails the second test.
  if (!(number >= 1 && number <= kLevels) || number != (double)(int)number) return nullptr;
  const Level& l = levels[(int)number];
  return l.present ? &l : nullptr;
}

std::string levelScreenName(int L) {
  if (L == 1) return "rm1";
  std::string s = "rm" + std::to_string(L);
  // The letter cycles with the number: 2 gives rm2b, 27 gives rm27a and 141 gives rm141k. From 142
  // on there is no letter.
  if (L <= 141) s += (char)('a' + (L - 1) % 26);
  return s;
}

std::string loadContent(std::string_view text, Content& out, bool requireAll, std::vector<std::string>* all) {
  std::string ascii;
  if (std::string bad = eng::tomlToAscii(text, ascii); !bad.empty()) return std::string("level data, ") + bad;
  toml::table parsed;
  try {
    parsed = toml::parse(ascii, std::string_view("levels.toml"));
  } catch (const toml::parse_error& e) {
    return std::string("level data, line ") + std::to_string(e.source().begin.line) + ": " + std::string(e.description());
  }
  // Cleared only after the parse succeeds, so a text that fails to parse leaves out as it was.
  // Later faults can leave it partly filled.
  for (Level& l : out.levels) l = Level{};
  const toml::array* arr = parsed["level"].as_array();
  if (!arr) return "level data: no [[level]] tables";
  // Marks a number that turned up even with a faulty record, so the second pass does not also call
  // that level missing.
  bool seen[kLevels + 1] = {};
  for (const toml::node& n : *arr) {
    const toml::table* t = n.as_table();
    if (!t) return "level data: [[level]] must be tables";
    Level lv;
    int L = 0;
    Fault f = readLevel(*t, lv, L);
    // The test of f comes first because only without a fault is L known to be a valid index. The
    // first good record of a number stays.
    if (!f && out.levels[L].present) f = fault(L, "level", "appears twice");
    if (f) {
      if (!all) return f.msg;
      all->push_back(f.msg);
      if (L >= 1 && L <= kLevels) seen[L] = true;
      continue;
    }
    seen[L] = true;
    out.levels[L] = std::move(lv);
  }
  // The front entry is taken as this run's first fault, so the list must come in empty.
  std::string first = all && !all->empty() ? all->front() : "";
  // Returns true when the load should stop: without a list the first fault ends it, with one the
  // checks go on and first keeps the earliest.
  auto report = [&](const Fault& f) {
    if (all) all->push_back(f.msg);
    if (first.empty()) first = f.msg;
    return !all;
  };
  for (int L = 1; L <= kLevels; ++L) {
    const Level& lv = out.levels[L];
    if (!lv.present) {
      if (requireAll && !seen[L] && report(fault(L, "level", "missing"))) return first;
      continue;
    }
    int want = expectedAnswerCount(L);
    if ((int)lv.answers.size() != want &&
        report(fault(L, "answers", "must have " + std::to_string(want) + " accepted answer(s)")))
      return first;
    if (requireAll) {
      if (L >= 2 && L <= 200 && !lv.quote && report(fault(L, "quote", "missing"))) return first;
      if (L >= 2 && L <= 200 && !lv.share && report(fault(L, "share", "missing"))) return first;
    }
  }
  // Nothing follows but the return, so report's result is not needed; first already holds the
  // message.
  if (requireAll && out.levels[168].present &&
      std::none_of(out.levels[168].answers.begin(), out.levels[168].answers.end(),
                   [](const std::string& a) { return a.size() == 14; }))
    report(fault(168, "answers", "one answer must have 14 letters"));
  return first;
}

}  // namespace vk
