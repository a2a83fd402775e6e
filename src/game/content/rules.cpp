// The rules the levels are held to (content/rules.toml): every key there is
// required, and any other is refused.
#include <cstdint>
#include <optional>

#include "game/content/content.h"
#include "platform/toml_guard.h"

namespace vk {

// Turns the text of the rules into a Rules, or into the first fault as a message. Parsing and the
// refusal of unknown keys come first; then small readers check one value each by type and range. A
// reader that fails notes the fault and hands back a harmless value such as 0 or an empty text, so
// the reading runs on straight to the end. The one check between two values follows, and out is
// written only when no fault was noted, so a failed load leaves the caller's rules as they were.
std::string loadRules(std::string_view text, Rules& out) {
  toml::table t;
  if (std::string err = eng::parseToml(text, "rules", "rules.toml", t); !err.empty()) return err;
  static const std::string_view known[] = {
      "answers.three",          "answers.two",         "answers.longest.level", "answers.longest.letters",
      "cards.first",            "cards.last",          "cards.broken_by_hand_until", "cards.last_text",
      "cards.share_congratulation.level", "cards.share_congratulation.text", "decoys.until", "decoys.none",
      "hint_raise.one_line",    "hint_raise.two_lines", "hint_raise.levels",    "mask_raise.all",
      "mask_raise.levels",      "hint.ad_click_first"};
  if (std::string k = eng::unknownPath(t, known); !k.empty()) return "rules.toml: " + k + " is not a rule";
  std::string err;
  auto bad = [&](std::string_view key, const char* what) {
    // The first fault wins: later ones are dropped, so the message depends on the order in which
    // the keys are read below.
    if (err.empty()) err = "rules.toml: " + std::string(key) + " must be " + what;
  };
  auto whole = [&](std::string_view key, int lo, int hi, const toml::node* n) {
    std::optional<int64_t> v;
    if (n) v = eng::wholeNumber(*n);
    if (!v || *v < lo || *v > hi) {
      bad(key, hi == kLevels ? "a level number, 1 to 230" : "a whole number, 1 to 640");
      return 0;
    }
    return (int)*v;
  };
  auto level = [&](std::string_view key) { return whole(key, 1, kLevels, t.at_path(key).node()); };
  auto size = [&](std::string_view key) { return whole(key, 1, 640, t.at_path(key).node()); };
  auto string = [&](std::string_view key) {
    auto v = t.at_path(key).value<std::string>();
    if (!v || v->empty()) bad(key, "a string");
    return v.value_or("");
  };
  auto levels = [&](std::string_view key) {
    // A set, so a level listed twice counts once; an empty list is accepted, a missing one is not.
    std::set<int> out;
    const toml::array* a = t.at_path(key).as_array();
    if (!a) bad(key, "a list of level numbers");
    else
      for (const toml::node& n : *a) out.insert(whole(key, 1, kLevels, &n));
    return out;
  };
  auto byLevel = [&](std::string_view key) {
    std::map<int, int> out;
    const toml::array* a = t.at_path(key).as_array();
    if (!a) bad(key, "a list of [level, raise]");
    else
      for (const toml::node& n : *a) {
        const toml::array* p = n.as_array();
        if (!p || p->size() != 2) {
          bad(key, "a list of [level, raise]");
          break;
        }
        // The right side of an assignment is evaluated first, so when both numbers of a pair are
        // bad the raise is checked first, and the fault is noted once for the key. A level given
        // twice keeps its last raise: [5, 20] then [5, 30] leaves 30.
        out[whole(key, 1, kLevels, p->get(0))] = whole(key, 1, 640, p->get(1));
      }
    return out;
  };
  Rules r;
  for (int L : levels("answers.two")) r.answerCount[L] = 2;
  // Read after answers.two, so a level in both lists ends with three answers.
  for (int L : levels("answers.three")) r.answerCount[L] = 3;
  r.longestLevel = level("answers.longest.level");
  r.longestLetters = whole("answers.longest.letters", 1, 14, t.at_path("answers.longest.letters").node());
  r.firstCard = level("cards.first");
  r.lastCard = level("cards.last");
  r.brokenByHandUntil = level("cards.broken_by_hand_until");
  r.lastCardText = string("cards.last_text");
  r.congratulationLevel = level("cards.share_congratulation.level");
  r.congratulationShare = string("cards.share_congratulation.text");
  r.decoysUntil = level("decoys.until");
  r.noDecoys = levels("decoys.none");
  r.hintRaiseOneLine = size("hint_raise.one_line");
  r.hintRaiseTwoLines = size("hint_raise.two_lines");
  r.hintRaiseAt = byLevel("hint_raise.levels");
  r.maskRaise = size("mask_raise.all");
  r.maskRaiseAt = byLevel("mask_raise.levels");
  r.adClickFirst = levels("hint.ad_click_first");
  // Compared only when all was read well, since a bad level stands as 0 here. Equal levels pass:
  // one card is a valid range.
  if (err.empty() && r.firstCard > r.lastCard) err = "rules.toml: cards.first must not come after cards.last";
  if (!err.empty()) return err;
  out = std::move(r);
  return "";
}

}  // namespace vk
