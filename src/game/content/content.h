// The level records: everything a level says and shows, loaded from data.
#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace pf {
class JsonLine;
}

namespace vk {

constexpr int kLevels = 230;
// Every level 1 to 230 must be present.
constexpr bool kRequireAllLevels = true;

struct Level {
  bool present = false;
  int level = 0;
  std::vector<std::string> answers;
  std::string riddle, hint, mask;
  int hintRaise = 44, maskRaise = 118;
  std::vector<std::string> decoys;  // tile kinds the third hint takes away
  std::vector<std::string> extra;   // distractor tiles that stay
  bool s2 = false;                  // a second S tile that starts used
  bool firstLetterTile = false;
  std::optional<std::string> quote, share;
  std::string tileAnswer;          // the first accepted answer the third hint leaves typeable
  std::vector<std::string> tiles;  // every letter tile on the level's screen, in layout order;
                                   // they spell each accepted answer
};

// The rules the levels are held to, and the level numbers the game's
// elements act on (content/rules.toml).
struct Rules {
  std::map<int, int> answerCount;  // the levels that accept more than one answer
  int longestLevel = 0, longestLetters = 0;  // one answer of that level has the most letters
  int firstCard = 0, lastCard = 0;  // the levels with a card (and a share text) before them
  int brokenByHandUntil = 0;        // cards up to here are broken by hand; later ones hold no '#'
  std::string lastCardText;         // the last card's text
  int congratulationLevel = 0;      // the level that shares a congratulation in place of its card
  std::string congratulationShare;
  int decoysUntil = 0;              // the band where the third hint takes decoys away
  std::set<int> noDecoys;           // the levels of that band without decoys
  int hintRaiseOneLine = 0, hintRaiseTwoLines = 0;
  std::map<int, int> hintRaiseAt;   // the levels whose hint stands otherwise
  int maskRaise = 0;
  std::map<int, int> maskRaiseAt;
  std::set<int> adClickFirst;       // the levels whose first hint is bought only by an ad click

  int answers(int level) const {
    auto it = answerCount.find(level);
    return it == answerCount.end() ? 1 : it->second;
  }
  bool hasCard(int level) const { return level >= firstCard && level <= lastCard; }
  bool inDecoyBand(int level) const { return level <= decoysUntil; }
  bool hasDecoys(int level) const { return inDecoyBand(level) && !noDecoys.count(level); }
  int hintRaise(int level, int lines) const {
    auto it = hintRaiseAt.find(level);
    return it != hintRaiseAt.end() ? it->second : lines > 1 ? hintRaiseTwoLines : hintRaiseOneLine;
  }
  int maskRaiseOf(int level) const {
    auto it = maskRaiseAt.find(level);
    return it != maskRaiseAt.end() ? it->second : maskRaise;
  }
};

// Reads the rules. Returns "" or the first fault, naming the key.
std::string loadRules(std::string_view text, Rules& out);

struct Content {
  Rules rules;
  Level levels[kLevels + 1];  // index = level number; [0] unused
  // The record of a level number, or nullptr (outside 1..230, or missing).
  const Level* level(double number) const;
};

// One field of a level's record as the level data writes it. The loader
// walks this table: a key that is not a field is a fault, and so is a value
// of the wrong type or a required field left out. --levels-schema prints it.
struct LevelField {
  enum Type { Integer, Text, Texts, Flag };
  enum Need { Required, Optional, OnCardLevels };  // OnCardLevels: required on levels with a card
  const char* name;
  Type type;
  Need need;
  const char* byDefault;  // what an absent field means
  const char* check;      // what the value is held to
};
const std::vector<LevelField>& levelFields();
// The table as JSON: one object per field, in the order the data writes them.
std::string levelFieldsJson();
// Each field of a loaded record, as a key of the JSON object being written.
void writeLevelFields(const struct Level& lv, pf::JsonLine& j);

// Reads and checks the level data. Returns "" or the first fault, naming
// the level and the field. With requireAll, a missing level is a fault.
// With `all`, every level is read and each one's first fault lands there.
// Each level is held to `rules`, which `out` keeps.
std::string loadContent(std::string_view text, const Rules& rules, Content& out, bool requireAll,
                        std::vector<std::string>* all = nullptr);

// Screen name of level L (1..230).
std::string levelScreenName(int level);

}  // namespace vk
