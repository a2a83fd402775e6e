// The trace's state line carries every field of the game's state, and the
// headless notes list those fields, in the order the line writes them.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "game/state/game_state.h"
#include "support.h"

namespace {

std::vector<std::string> stateFields() {
  std::vector<std::string> names;
  vk::GameState::fields([&](const char* name, auto, vk::GameState::Shown) { names.push_back(name); });
  return names;
}

// The names in the notes' row of the `state` line; `a1`..`a3` stands for a1, a2, a3.
std::vector<std::string> notedFields(const std::string& notes) {
  std::vector<std::string> out;
  const size_t row = notes.find("| `state` | ");
  if (row == std::string::npos) return out;
  const size_t from = row + 12, to = notes.find(" |", from);
  const std::string cell = notes.substr(from, to - from);
  static const std::regex item("`([a-z]+)([0-9]*)`(\\.\\.`[a-z]+([0-9]+)`)?");
  for (auto it = std::sregex_iterator(cell.begin(), cell.end(), item); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    if (!m[3].matched) {
      out.push_back(m[1].str() + m[2].str());
      continue;
    }
    for (int i = std::stoi(m[2].str()); i <= std::stoi(m[4].str()); ++i) out.push_back(m[1].str() + std::to_string(i));
  }
  return out;
}

TEST(StateLine, CarriesEveryFieldAndTheNotesListThemInItsOrder) {
  const std::vector<std::string> fields = stateFields();
  ASSERT_FALSE(fields.empty());
  t::Run r = t::play("frames 1\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const t::Json* line = r.stateAt(0);
  ASSERT_TRUE(line);
  for (const std::string& f : fields) EXPECT_TRUE(line->has(f)) << f;
  EXPECT_EQ(notedFields(t::readFile(std::string(VELKARO_SOURCE_DIR) + "/docs/headless.md")), fields);
}

}  // namespace
