// The level records: everything a level says and shows, loaded from data.
#pragma once
#include <optional>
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

struct Content {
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
std::string loadContent(std::string_view text, Content& out, bool requireAll,
                        std::vector<std::string>* all = nullptr);

// Screen name of level L (1..230).
std::string levelScreenName(int level);

}  // namespace vk
