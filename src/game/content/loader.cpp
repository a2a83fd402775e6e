/*
 * Turns the level data's TOML text into checked Level records, with one table, kRows, that names
 * each field, where it lands in the record and how it is checked. For each level, readLevel stores
 * the fields, runs the rows' checks in table order, then builds the shuffled letter tiles.
 * loadContent drives it over the array of levels and afterwards makes the checks that need the
 * whole set or the rules' counts. The rules must be loaded first, since the checks compare against
 * them. The same table also yields the printed schema and the JSON form of a record, so a field
 * changed there changes in all three.
 */
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <set>
#include <type_traits>
#include <variant>

#include "game/content/content.h"
#include "game/layout.h"
#include "platform/common/json.h"

#include <toml++/toml.h>

#include "platform/toml_guard.h"

namespace vk {

namespace {

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte letter counts
// once. A '#' counts as a character too.
size_t chars(std::string_view s) {  // UTF-8 code points
  size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}
// An empty text still counts as one line; "A#B" gives 2.
int lines(std::string_view s) { return 1 + (int)std::count(s.begin(), s.end(), '#'); }

std::string cardLevels(const Rules& r) {
  return std::to_string(r.firstCard) + " to " + std::to_string(r.lastCard);
}

// Other code reads k[1] as the tile's letter, which holds only for names that passed this test.
bool isTileKind(const std::string& k) {
  return k.size() == 2 && k[0] == 'O' && k[1] >= 'A' && k[1] <= 'Z';
}

// The A to Z limit is what lets readLevel index its 26-entry arrays with c - 'A'.
bool isAnswer(const std::string& a) {
  if (a.empty() || a.size() > 14) return false;
  for (char c : a)
    if (c < 'A' || c > 'Z') return false;
  return true;
}

// A mask is an answer with hidden letters as '_' and blanks between marks.
bool maskFits(const std::string& mask, const std::string& answer) {
  // Blanks only space the marks out, so "H _ T" becomes "H_T" and fits both HAT and HOT.
  std::string m;
  for (char c : mask)
    if (c != ' ') m += c;
  // The lengths must agree before the loop, which indexes both strings with the same i.
  if (m.size() != answer.size()) return false;
  for (size_t i = 0; i < m.size(); ++i)
    if (m[i] != '_' && m[i] != answer[i]) return false;
  return true;
}

// One shared letter is enough: HAT with decoys OB and OT is blocked by the T. An empty decoy list
// blocks nothing. Each decoy must already have passed isTileKind, because d[1] is read unchecked.
bool blockedBy(const std::string& answer, const std::vector<std::string>& decoys) {
  for (const std::string& d : decoys)
    if (answer.find(d[1]) != std::string::npos) return true;
  return false;
}

// An empty message means success, so "if (Fault f = ...)" reads as "if it failed".
struct Fault {
  std::string msg;
  explicit operator bool() const { return !msg.empty(); }
};

Fault fault(int L, const char* field, const std::string& what) {
  return {"level " + std::to_string(L) + ", " + field + ": " + what};
}

// Two kinds of nothing: a null node gives an empty list, while nullopt means the value is not a
// list of strings. One element of another type rejects the whole list.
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
  // Unsigned arithmetic wraps the same way on every platform, so a seed gives one fixed order.
  // Changing a constant here rearranges the tiles of the levels.
  uint32_t s = seed * 2654435761u + 12345u;
  for (size_t i = v.size(); i > 1; --i) {
    s = s * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after short cycles, so the lowest eight are dropped
    // before the remainder is taken. j runs from 0 to i - 1, so a tile may also stay where it is.
    size_t j = (s >> 8) % i;
    std::swap(v[i - 1], v[j]);
  }
}

// Where a field's value lands in the record.
using Slot = std::variant<int Level::*, std::string Level::*, std::optional<std::string> Level::*,
                          std::vector<std::string> Level::*, bool Level::*>;
// A field's own check, once every field of the record is in; `given`: the
// data wrote the field.
using Check = Fault (*)(Level& lv, bool given, const Rules& rules);

// The check may be null only in the first row, "level": readLevel handles that field itself and
// starts its loops at row 1.
struct Row {
  LevelField field;
  Slot slot;
  Check check;
};

using F = LevelField;

// The level record, in the order the data writes it.
const Row kRows[] = {
    {{"level", F::Integer, F::Required, "", "the level number, 1 to 230, once each"}, &Level::level, nullptr},
    {{"answers", F::Texts, F::Required, "",
      "the accepted answers, each 1 to 14 letters A-Z: as many as content/rules.toml [answers] gives the level"},
     &Level::answers,
     [](Level& lv, bool, const Rules&) {
       // Later rows lean on this one: they read a[0] and search the answers, so empty lists and
       // empty strings must be refused here first. The exact number of answers a level needs is
       // compared in loadContent.
       const int L = lv.level;
       if (lv.answers.empty()) return fault(L, "answers", "needs a list of strings");
       if (lv.answers.size() > 3) return fault(L, "answers", "at most three");
       for (const std::string& a : lv.answers)
         if (!isAnswer(a)) return fault(L, "answers", "\"" + a + "\" is not 1 to 14 letters A-Z");
       return Fault{};
     }},
    {{"riddle", F::Text, F::Required, "", "20 to 148 characters, at most 7 lines ('#' breaks a line)"},
     &Level::riddle,
     [](Level& lv, bool, const Rules&) {
       if (chars(lv.riddle) < 20 || chars(lv.riddle) > 148)
         return fault(lv.level, "riddle", "must be 20 to 148 characters");
       if (lines(lv.riddle) > 7) return fault(lv.level, "riddle", "at most 7 lines");
       return Fault{};
     }},
    {{"hint", F::Text, F::Required, "", "1 to 62 characters, one line or two"},
     &Level::hint,
     [](Level& lv, bool, const Rules&) {
       if (lv.hint.empty()) return fault(lv.level, "hint", "missing");
       if (chars(lv.hint) > 62) return fault(lv.level, "hint", "at most 62 characters");
       if (lines(lv.hint) > 2) return fault(lv.level, "hint", "at most two lines");
       return Fault{};
     }},
    {{"hint_raise", F::Integer, F::Optional, "content/rules.toml [hint_raise]",
      "how far above the hint button the hint stands: as content/rules.toml [hint_raise] gives the level"},
     &Level::hintRaise,
     [](Level& lv, bool given, const Rules& rules) {
       // The line count comes from the hint, which is already stored because all fields are read
       // before any check runs. A written value can only confirm the rule; when it is left out,
       // the rule's value replaces the record's default of 44.
       int raise = rules.hintRaise(lv.level, lines(lv.hint));
       if (given && lv.hintRaise != raise)
         return fault(lv.level, "hint_raise", "must be " + std::to_string(raise) + " here");
       lv.hintRaise = raise;
       return Fault{};
     }},
    {{"mask", F::Text, F::Required, "",
      "1 to 24 characters: an accepted answer that the decoys leave whole, each hidden letter '_'"},
     &Level::mask,
     [](Level& lv, bool, const Rules&) {
       if (lv.mask.empty() || lv.mask.size() > 24) return fault(lv.level, "mask", "must be 1 to 24 characters");
       return Fault{};
     }},
    {{"mask_raise", F::Integer, F::Optional, "content/rules.toml [mask_raise]",
      "how far above the hint button the mask stands: as content/rules.toml [mask_raise] gives the level"},
     &Level::maskRaise,
     [](Level& lv, bool given, const Rules& rules) {
       int raise = rules.maskRaiseOf(lv.level);
       if (given && lv.maskRaise != raise)
         return fault(lv.level, "mask_raise", "must be " + std::to_string(raise) + " here");
       lv.maskRaise = raise;
       return Fault{};
     }},
    {{"decoys", F::Texts, F::Optional, "none",
      "1 to 7 tile kinds OA to OZ that the third hint takes away, on the levels content/rules.toml [decoys] "
      "gives decoys and on no other; an accepted answer keeps all its letters"},
     &Level::decoys,
     [](Level& lv, bool, const Rules& rules) {
       const int L = lv.level;
       // The limit counts the entries as written, before readLevel folds duplicates together.
       if (rules.hasDecoys(L) && (lv.decoys.empty() || lv.decoys.size() > 7))
         return fault(L, "decoys", "needs 1 to 7 tile kinds");
       if (!rules.hasDecoys(L) && !lv.decoys.empty()) return fault(L, "decoys", "this level has none");
       // The kinds are checked before blockedBy below reads the second character of each.
       for (const std::string& d : lv.decoys)
         if (!isTileKind(d)) return fault(L, "decoys", "\"" + d + "\" is not a tile kind OA to OZ");
       // At least one answer must survive the third hint, and readLevel relies on that when it
       // picks tileAnswer. With answers HAT and CAP and decoy OH, HAT is lost and CAP stays, so
       // the mask must fit CAP, as "C_P" does. Without decoys nothing is blocked, and the mask may
       // fit any of the answers.
       if (std::all_of(lv.answers.begin(), lv.answers.end(),
                       [&](const std::string& a) { return blockedBy(a, lv.decoys); }))
         return fault(L, "decoys", "take away a letter of every accepted answer");
       // The mask leads to an answer that is still there once the decoys are gone.
       if (std::none_of(lv.answers.begin(), lv.answers.end(),
                        [&](const std::string& a) { return !blockedBy(a, lv.decoys) && maskFits(lv.mask, a); }))
         return fault(L, "mask", "does not fit an accepted answer that the decoys leave whole");
       return Fault{};
     }},
    {{"extra", F::Texts, F::Optional, "none", "at most 4 tile kinds OA to OZ that stay on the board"},
     &Level::extra,
     [](Level& lv, bool, const Rules&) {
       if (lv.extra.size() > 4) return fault(lv.level, "extra", "at most four");
       for (const std::string& d : lv.extra)
         if (!isTileKind(d)) return fault(lv.level, "extra", "\"" + d + "\" is not a tile kind OA to OZ");
       return Fault{};
     }},
    {{"s2", F::Flag, F::Optional, "false", "a second S tile that starts used; an accepted answer has an S"},
     &Level::s2,
     [](Level& lv, bool, const Rules&) {
       if (lv.s2 && std::none_of(lv.answers.begin(), lv.answers.end(),
                                 [](const std::string& a) { return a.find('S') != std::string::npos; }))
         return fault(lv.level, "s2", "no accepted answer has an S");
       return Fault{};
     }},
    {{"first_letter_tile", F::Flag, F::Optional, "false",
      "the free first-letter tile, whose caption says 'H': every accepted answer begins with H"},
     &Level::firstLetterTile,
     [](Level& lv, bool, const Rules&) {
       for (const std::string& a : lv.answers)
         if (lv.firstLetterTile && a[0] != 'H')
           return fault(lv.level, "first_letter_tile", "the caption says 'H', and " + a + " does not begin with it");
       return Fault{};
     }},
    {{"quote", F::Text, F::OnCardLevels, "none",
      "the card shown before the level, on the levels with a card: 32 to 162 characters, 2 to 7 lines where "
      "cards are broken by hand and no '#' after; the last card's is its fixed text (content/rules.toml [cards])"},
     &Level::quote,
     [](Level& lv, bool, const Rules& rules) {
       const int L = lv.level;
       // An absent card passes here; loadContent reports it when all levels are required.
       if (!lv.quote) return Fault{};
       if (!rules.hasCard(L)) return fault(L, "quote", "only levels " + cardLevels(rules) + " have a card");
       const std::string& q = *lv.quote;
       if (L == rules.lastCard) {
         // The last card is compared whole with the rules' text, so the length and line limits
         // below do not apply to it.
         if (q != rules.lastCardText) return fault(L, "quote", "must be the congratulation");
       } else {
         if (chars(q) < 32 || chars(q) > 162) return fault(L, "quote", "must be 32 to 162 characters");
         // The limit is inclusive: were it 40, level 40 would need 2 to 7 lines and level 41
         // exactly one.
         const bool byHand = L <= rules.brokenByHandUntil;
         if (byHand && (lines(q) < 2 || lines(q) > 7)) return fault(L, "quote", "must be 2 to 7 lines");
         if (!byHand && lines(q) != 1) return fault(L, "quote", "must hold no '#'");
       }
       return Fault{};
     }},
    {{"share", F::Text, F::OnCardLevels, "none",
      "what the share button hands on, on the levels with a card: written by tools/share_texts.py from the "
      "card, or the congratulation where content/rules.toml [cards] says"},
     &Level::share,
     [](Level& lv, bool, const Rules& rules) {
       const int L = lv.level;
       if (!lv.share) return Fault{};
       if (!rules.hasCard(L)) return fault(L, "share", "only levels " + cardLevels(rules) + " have a share text");
       // rfind from position 0 tests only how the text begins, so more may follow the
       // congratulation. cardFaults compares the whole text, store page included.
       if (L == rules.congratulationLevel && lv.share->rfind(rules.congratulationShare, 0) != 0)
         return fault(L, "share", "must be the congratulation");
       return Fault{};
     }},
};

const char* typeName(LevelField::Type t) {
  switch (t) {
    case F::Integer: return "a whole number";
    case F::Text: return "a string";
    case F::Texts: return "a list of strings";
    case F::Flag: return "true or false";
  }
  return "";
}

// Puts a value of the field's type where the field lands; false when the
// value is of another type.
bool store(const toml::node& n, const Slot& slot, Level& lv) {
  // The type of the member held in the slot picks the branch at compile time, so a new kind of
  // field needs both a Slot alternative and a branch here.
  return std::visit(
      [&](auto member) {
        using T = std::remove_reference_t<decltype(lv.*member)>;
        if constexpr (std::is_same_v<T, int>) {
          auto v = eng::wholeNumber(n);
          // Clamping keeps a huge number huge: 5000000000 becomes 2147483647, where a plain cast
          // would typically wrap it to 705032704, an ordinary-looking value.
          if (v) lv.*member = (int)std::clamp<int64_t>(*v, INT32_MIN, INT32_MAX);
          return v.has_value();
        } else if constexpr (std::is_same_v<T, bool>) {
          // The exact form allows no conversion, so 1 does not pass for true.
          auto v = n.value_exact<bool>();
          if (v) lv.*member = *v;
          return v.has_value();
        } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
          auto v = strings(&n);
          if (v) lv.*member = std::move(*v);
          return v.has_value();
        } else {
          // Serves plain and optional strings alike; assigning to an optional one also marks it as
          // present.
          auto v = n.value_exact<std::string>();
          if (v) lv.*member = std::move(*v);
          return v.has_value();
        }
      },
      slot);
}

// L is set as soon as the number is known, even if the record then fails, so that the caller can
// tell which level the fault belongs to. lv is complete only when the returned Fault is empty.
Fault readLevel(const toml::table& t, const Rules& rules, Level& lv, int& L) {
  auto num = eng::wholeNumber(t["level"]);
  if (!num) return {"a level without a whole-number \"level\" field"};
  L = (int)std::clamp<int64_t>(*num, INT32_MIN, INT32_MAX);
  // The range is tested on the original 64-bit number; L may hold its clamped form.
  if (*num < 1 || *num > kLevels) return fault(L, "level", "must be 1 to 230");
  lv = Level{};
  lv.level = L;

  // Every key is a field of the record, of the field's type.
  for (auto&& [key, node] : t) {
    const std::string_view name = key.str();
    // Without this a misspelt optional key would pass as an absent field and its value would be
    // silently lost.
    if (std::none_of(std::begin(kRows), std::end(kRows), [&](const Row& r) { return name == r.field.name; }))
      return {"level " + std::to_string(L) + ", " + std::string(name) + ": not a field of a level in levels.toml"};
  }
  bool given[std::size(kRows)] = {};
  for (size_t i = 1; i < std::size(kRows); ++i) {
    const Row& r = kRows[i];
    const toml::node* n = t.get(r.field.name);
    if (!n) {
      // A field needed only on card levels is let through here, because loadContent asks for it
      // only when every level is required.
      if (r.field.need == F::Required) return fault(L, r.field.name, "missing");
      continue;
    }
    given[i] = true;
    if (!store(*n, r.slot, lv)) return fault(L, r.field.name, std::string("must be ") + typeName(r.field.type));
  }
  // A second pass, since checks look at other fields: "decoys" reads the answers and the mask,
  // "hint_raise" reads the hint. The first fault in table order wins.
  for (size_t i = 1; i < std::size(kRows); ++i)
    if (Fault f = kRows[i].check(lv, given[i], rules)) return f;
  // Finds the first answer the decoys leave whole. The "decoys" check has made sure there is one,
  // so base is not null when it is read below.
  const std::string* base = nullptr;
  for (const std::string& a : lv.answers)
    if (!blockedBy(a, lv.decoys)) {
      base = &a;
      break;
    }

  // The tiles: for each letter, as many as the answer that uses it most
  // needs (so every accepted answer can be typed), one tile per distinct
  // decoy kind, the level's own distractors, and S2.
  lv.tileAnswer = *base;
  // The largest count per letter, not the sum, since one answer is typed at a time. SAS needs two
  // S and one A, ASA one S and two A; together they need two of each, four tiles rather than six.
  int need[26] = {};
  for (const std::string& a : lv.answers) {
    int n[26] = {};
    for (char c : a) ++n[c - 'A'];
    for (int i = 0; i < 26; ++i) need[i] = std::max(need[i], n[i]);
  }
  // In the order of the answers' letters, then shuffled the same way every time.
  int put[26] = {};
  // For SAS and ASA the first answer puts down S, A, S; the second adds one A and then finds both
  // letters at their need.
  for (const std::string& a : lv.answers)
    for (char c : a)
      if (put[c - 'A'] < need[c - 'A']) {
        ++put[c - 'A'];
        lv.tiles.push_back(std::string("O") + c);
      }
  // A kind listed twice among the decoys gives one tile. The extras are not folded this way: each
  // entry is a tile.
  std::vector<std::string> seen;
  for (const std::string& d : lv.decoys)
    if (std::find(seen.begin(), seen.end(), d) == seen.end()) seen.push_back(d);
  lv.tiles.insert(lv.tiles.end(), seen.begin(), seen.end());
  lv.tiles.insert(lv.tiles.end(), lv.extra.begin(), lv.extra.end());
  if (lv.s2) lv.tiles.push_back("S2");
  // The result depends on the level number and on the order and number of tiles put in above, so
  // changing either moves the level's tiles about.
  shuffle(lv.tiles, (uint32_t)L);
  size_t room = layout::tileRoom(lv.firstLetterTile);
  if (lv.tiles.size() > room) {
    std::string what = "cannot all be typed: their letters need ";
    // What is left after taking off decoys, extras and S2 is the letter tiles: 20 tiles with 5
    // decoys, 2 extras and an S2 leave 12. The decoys are counted from seen, as duplicates made no
    // tile.
    what += std::to_string(lv.tiles.size() - seen.size() - lv.extra.size() - lv.s2) + " tiles, with ";
    what += std::to_string(seen.size()) + " decoys and " + std::to_string(lv.extra.size() + lv.s2) + " extra that is ";
    what += std::to_string(lv.tiles.size()) + "; the screen holds " + std::to_string(room);
    return fault(L, "answers", what);
  }
  // Set last, so a record that failed on the way never counts as present.
  lv.present = true;
  return {};
}

}  // namespace

const std::vector<LevelField>& levelFields() {
  static const std::vector<LevelField> fields = [] {
    std::vector<LevelField> out;
    for (const Row& r : kRows) out.push_back(r.field);
    return out;
  }();
  return fields;
}

std::string levelFieldsJson() {
  // Indexed by the value of LevelField::Need, so the order must follow that enum.
  static const char* const needs[] = {"yes", "no", "on levels with a card"};
  std::string out = "[";
  for (const LevelField& f : levelFields()) {
    pf::JsonLine j;
    j.open('{').key("name").str(f.name).key("type").str(typeName(f.type)).key("required").str(needs[f.need]);
    j.key("default").str(f.byDefault).key("check").str(f.check).close('}');
    // out starts as "[", so a length above 1 means an object is already there and a comma is due.
    out += (out.size() > 1 ? ",\n" : "\n") + j.text();
  }
  return out + "\n]\n";
}

// Writes only keys and values; the caller opens and closes the object around them. An absent
// optional text is written as null, so each field has its key.
void writeLevelFields(const Level& lv, pf::JsonLine& j) {
  for (const Row& r : kRows) {
    j.key(r.field.name);
    std::visit(
        [&](auto member) {
          const auto& v = lv.*member;
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, int>) j.num(v);
          else if constexpr (std::is_same_v<T, bool>) j.boolean(v);
          else if constexpr (std::is_same_v<T, std::string>) j.str(v);
          else if constexpr (std::is_same_v<T, std::optional<std::string>>) v ? (void)j.str(*v) : (void)j.null();
          else {
            j.open('[');
            for (const std::string& s : v) j.str(s);
            j.close(']');
          }
        },
        r.slot);
  }
}

const Level* Content::level(double number) const {
  // The negated form also turns away NaN, for which both comparisons are false. The range is
  // tested before the cast because converting a double that does not fit an int is undefined. A
  // fraction such as 3.5 has no record.
  if (!(number >= 1 && number <= kLevels) || number != (double)(int)number) return nullptr;
  const Level& l = levels[(int)number];
  return l.present ? &l : nullptr;
}

std::string levelScreenName(int L) {
  if (L == 1) return "rm1";
  std::string s = "rm" + std::to_string(L);
  // The letter runs through the alphabet again and again up to level 141: 2 gives "rm2b", 27 gives
  // "rm27a", 141 gives "rm141k", and 142 is plain "rm142".
  if (L <= 141) s += (char)('a' + (L - 1) % 26);
  return s;
}

std::string loadContent(std::string_view text, const Rules& rules, Content& out, bool requireAll,
                        std::vector<std::string>* all) {
  toml::table parsed;
  // Faults in the file's overall shape end the load at once, even with a list to fill, and are
  // only returned, not added to it. On a parse error out still holds what it had.
  if (std::string err = eng::parseToml(text, "level data", "levels.toml", parsed); !err.empty()) return err;
  for (Level& l : out.levels) l = Level{};
  out.rules = rules;
  for (auto&& [key, node] : parsed)
    if (key.str() != "level") return "level data: " + std::string(key.str()) + " is not a key of levels.toml";
  const toml::array* arr = parsed["level"].as_array();
  if (!arr) return "level data: no [[level]] tables";
  bool seen[kLevels + 1] = {};
  for (const toml::node& n : *arr) {
    const toml::table* t = n.as_table();
    if (!t) return "level data: [[level]] must be tables";
    Level lv;
    int L = 0;
    Fault f = readLevel(*t, rules, lv, L);
    // Of two good records for one level the first is kept and the second reported.
    if (!f && out.levels[L].present) f = fault(L, "level", "appears twice");
    if (f) {
      if (!all) return f.msg;
      all->push_back(f.msg);
      // A level that was read but faulty is not also reported as missing. L needs the range test
      // because it may be 0 or out of range when the number itself was at fault.
      if (L >= 1 && L <= kLevels) seen[L] = true;
      continue;
    }
    seen[L] = true;
    out.levels[L] = std::move(lv);
  }
  std::string first = all && !all->empty() ? all->front() : "";
  // Returns true when loading should stop, which is when the caller gave no list. With a list it
  // notes the fault and lets the loop go on, while first keeps the earliest one.
  auto report = [&](const Fault& f) {
    if (all) all->push_back(f.msg);
    if (first.empty()) first = f.msg;
    return !all;
  };
  for (int L = 1; L <= kLevels; ++L) {
    const Level& lv = out.levels[L];
    if (!lv.present) {
      // Without requireAll, gaps are accepted, so partial level data can be loaded.
      if (requireAll && !seen[L] && report(fault(L, "level", "missing"))) return first;
      continue;
    }
    int want = rules.answers(L);
    if ((int)lv.answers.size() != want &&
        report(fault(L, "answers", "must have " + std::to_string(want) + " accepted answer(s)")))
      return first;
    // A row marked OnCardLevels must have an optional string as its slot; std::get throws on any
    // other.
    if (requireAll && rules.hasCard(L))
      for (const Row& r : kRows)
        if (r.field.need == F::OnCardLevels && !(lv.*std::get<std::optional<std::string> Level::*>(r.slot)) &&
            report(fault(L, r.field.name, "missing")))
          return first;
  }
  // level() gives nullptr when the rules name a number out of range or a level that did not load,
  // and the check is then skipped. report's answer is not needed, as first is returned next either
  // way.
  if (const Level* longest = out.level(rules.longestLevel); requireAll && longest &&
      std::none_of(longest->answers.begin(), longest->answers.end(),
                   [&](const std::string& a) { return (int)a.size() == rules.longestLetters; }))
    report(fault(rules.longestLevel, "answers",
                 "one answer must have " + std::to_string(rules.longestLetters) + " letters"));
  return first;
}

}  // namespace vk
