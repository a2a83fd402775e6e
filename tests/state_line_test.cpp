// The trace's state line carries every field of the game's state, and the
// headless notes list those fields, in the order the line writes them.
#include <gtest/gtest.h>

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
  // (Read by hand: <regex> trips a false warning of the compiler's under the sanitizers.)
  size_t at = 0;
  auto next = [&](std::string& name) {  // the next name in backticks
    const size_t a = cell.find('`', at), b = a == std::string::npos ? a : cell.find('`', a + 1);
    if (b == std::string::npos) return false;
    name = cell.substr(a + 1, b - a - 1);
    at = b + 1;
    return true;
  };
  auto number = [](const std::string& name, std::string& letters) {
    const size_t d = name.find_first_of("0123456789");
    letters = name.substr(0, d);
    return d == std::string::npos ? -1 : std::stoi(name.substr(d));
  };
  for (std::string name, last; next(name);) {
    if (cell.compare(at, 2, "..") != 0) {
      out.push_back(name);
      continue;
    }
    at += 2;
    if (!next(last)) break;
    std::string letters, lastLetters;
    const int from = number(name, letters), to = number(last, lastLetters);
    for (int i = from; i <= to; ++i) out.push_back(letters + std::to_string(i));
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
