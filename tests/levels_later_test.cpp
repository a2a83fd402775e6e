// A game started with its level data to come later (the browser's first
// frame does not wait for it): once the data is in, the game is the one a
// whole start makes, and bad level data is refused with the same words.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>
#include <string>

#include "game/game.h"
#include "platform/common/game_folder.h"
#include "support.h"

namespace {

struct Quiet : pf::FolderOnlyPlatform {
  using FolderOnlyPlatform::FolderOnlyPlatform;
  bool writeFile(std::string_view, pf::StorageRole, std::string_view) override { return true; }
};

// A screen as text: its name, picture, words and every placement.
std::string describe(const eng::Runtime& rt, int id) {
  const eng::ScreenDef& s = rt.screen(id);
  std::string out = s.name + " bg " + std::to_string(s.background) + " says '" + s.says + "'";
  for (const eng::Placement& p : s.items)
    out += "\n  " + rt.kindName(p.kind) + " " + std::to_string(p.x) + "," + std::to_string(p.y) + " frame " +
           std::to_string(p.frame) + " speed " + std::to_string(p.frameSpeed) + " scale " + std::to_string(p.scale) +
           " arg " + std::to_string(p.arg) + " name '" + p.name + "' sprite " + std::to_string(p.sprite);
  return out;
}

TEST(LevelsLater, OnceTheLevelsAreInTheGameIsTheOneAWholeStartMakes) {
  Quiet a{pf::GameFolder(VELKARO_SOURCE_DIR)}, b{pf::GameFolder(VELKARO_SOURCE_DIR)};
  vk::Game whole, later;
  ASSERT_EQ(vk::startGame(whole, a), "");
  ASSERT_EQ(vk::startGame(later, b, true), "");
  const eng::Runtime &w = *whole.rt, &l = *later.rt;
  ASSERT_EQ(w.screenCount(), l.screenCount());
  // Before: the same screens, but the levels unread and their screens without tiles.
  const int level1 = later.levelScreen(1);
  EXPECT_EQ(later.content.level(1), nullptr);
  EXPECT_LT(l.screen(level1).items.size(), w.screen(level1).items.size());
  std::set<int> levelIds;
  for (int L = 1; L <= vk::kLevels; ++L) levelIds.insert(later.levelScreen(L));
  for (int id = 0; id < w.screenCount(); ++id) {
    if (levelIds.count(id)) continue;
    EXPECT_EQ(describe(w, id), describe(l, id));
  }
  ASSERT_EQ(vk::finishStart(later, b), "");
  for (int id = 0; id < w.screenCount(); ++id) EXPECT_EQ(describe(w, id), describe(l, id));
  ASSERT_EQ(whole.decoyKinds.size(), later.decoyKinds.size());
  for (size_t L = 1; L < whole.decoyKinds.size(); ++L) EXPECT_EQ(whole.decoyKinds[L], later.decoyKinds[L]) << L;
  for (int L : {1, 2, 117, vk::kLevels}) {
    ASSERT_NE(later.content.level(L), nullptr) << L;
    EXPECT_EQ(later.content.level(L)->riddle, whole.content.level(L)->riddle);
    EXPECT_EQ(later.content.level(L)->tiles, whole.content.level(L)->tiles);
  }
  EXPECT_EQ(later.content.rules.hasCard(2), whole.content.rules.hasCard(2));
  // Read once: a second call has nothing left to do.
  EXPECT_EQ(vk::finishStart(later, b), "");
}

// Bad level data: the start that leaves the levels for later succeeds, and
// reading them then says what a whole start says.
TEST(LevelsLater, BadLevelDataIsRefusedWithTheWordsOfAWholeStart) {
  const std::string shipped = t::readFile(std::string(VELKARO_SOURCE_DIR) + "/content/levels.toml");
  auto swap = [&](const std::string& from, const std::string& to) {
    std::string s = shipped;
    size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? s : s.replace(at, from.size(), to);
  };
  const struct {
    const char* name;
    std::string levels;  // "-": no file
  } cases[] = {
      {"no file", "-"},
      {"a key that is no field", swap("level = 1\n", "level = 1\nwarna = \"merah\"\n")},
      {"a field of the wrong type", swap("mask = \"B _ _ A\"", "mask = 4")},
      {"a decoy that is no tile", swap("decoys = [\"OK\", \"OT\"]", "decoys = [\"OK\", \"OZZ\"]")},
      {"a level left out", swap("[[level]]\nlevel = 2\n", "[[bukan]]\nlevel = 2\n")},
      {"cut short", shipped.substr(0, shipped.size() / 2) + "\"tak selesai"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t::DataDir root;
    for (const char* sub : {"assets", "content"}) ASSERT_EQ(::mkdir(root.file(sub).c_str(), 0755), 0);
    for (const char* f : {"assets/manifest.toml", "assets/settings.toml", "content/rules.toml", "content/screens.toml"})
      root.write(f, t::readFile(std::string(VELKARO_SOURCE_DIR) + "/" + f));
    if (c.levels != "-") root.write("content/levels.toml", c.levels);
    Quiet a{pf::GameFolder(root.path)}, b{pf::GameFolder(root.path)};
    vk::Game whole, later;
    const std::string err = vk::startGame(whole, a);
    EXPECT_NE(err, "");
    ASSERT_EQ(vk::startGame(later, b, true), "");
    EXPECT_EQ(vk::finishStart(later, b), err);
  }
}

}  // namespace
