// The real game played with the keyboard alone, and what a screen reader is
// told along the way (the trace's `access` lines of each dump).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support.h"

namespace {

// A dump's access line as "name" for each item, focus marked with a star.
std::vector<std::string> names(const t::Json& line) {
  std::vector<std::string> out;
  for (const t::Json& i : line["items"].a) out.push_back(i["name"].s + (i["focused"].b ? "*" : ""));
  return out;
}
bool has(const std::vector<std::string>& v, const std::string& s) {
  for (auto& x : v)
    if (x == s) return true;
  return false;
}

TEST(Keyboard, ALevelIsReachedSolvedAndLeftWithKeysAlone) {
  // On each new screen the ring stands on the first control, in reading order.
  t::Run r = t::play(std::string(t::kToMenu) +
                     "frames 9\n"
                     "dump\n"
                     "key tab\nkey tab\n"  // the promotion tile, then MAIN
                     "dump\n"
                     "key enter\nframes 20\n"
                     "dump\n"
                     "key down\nkey enter\nframes 20\n"  // Kembali, then the first group
                     "key right\nkey space\nframes 20\n"  // Kembali, then level 1
                     "dump\n"
                     "key tab\nkey enter\nframes 2\n"  // the hint button
                     "dump\n"
                     "key b\nkey o\nkey l\nkey a\nkey enter\n"  // typed: the ring goes, Enter answers
                     "dump\n"
                     "frames 90\n"
                     "key tab\nkey tab\nkey enter\nframes 20\n"  // BAGIKAN, then LANJUT
                     "dump\n"
                     "key escape\nframes 20\n");
  ASSERT_EQ(r.status, 0) << r.err;
  auto dumps = r.ev("access");
  ASSERT_EQ(dumps.size(), 7u);
  auto menu = names(*dumps[0]), onPlay = names(*dumps[1]), map = names(*dumps[2]);
  auto level = names(*dumps[3]), hinted = names(*dumps[4]), solved = names(*dumps[5]), next = names(*dumps[6]);
  EXPECT_TRUE(has(menu, "MAIN") && has(menu, "PILIH LEVEL") && has(menu, "Keluar")) << testing::PrintToString(menu);
  EXPECT_TRUE(has(onPlay, "MAIN*"));
  EXPECT_TRUE(has(map, "Kembali*") && has(map, "Level 1\u201310") && has(map, "Level 11\u201320, terkunci"))
      << testing::PrintToString(map);
  // Level 1: its riddle as text, its controls and tiles named by what they show.
  const t::Json& lv1 = t::levels()[1];
  EXPECT_EQ(level[0], lv1["riddle"].s);
  for (const char* n : {"HAPUS*", "Petunjuk 0 dari 3", "JAWAB", "Jawaban kosong", "B", "O", "L", "A"})
    EXPECT_TRUE(has(level, n)) << n << " in " << testing::PrintToString(level);
  // The hint pressed by the keyboard: one step, its text read.
  EXPECT_TRUE(has(hinted, "Petunjuk 1 dari 3*")) << testing::PrintToString(hinted);
  EXPECT_TRUE(has(hinted, lv1["hint"].s));
  // Solved: the verdict is news, the used tiles say so.
  EXPECT_TRUE(has(solved, "Benar! Jawabannya " + t::tileAnswer(1))) << testing::PrintToString(solved);
  EXPECT_TRUE(has(solved, "Jawaban: " + t::tileAnswer(1)));
  const auto& items = (*dumps[5])["items"].a;
  auto usedB = std::find_if(items.begin(), items.end(), [](const t::Json& i) { return i["name"].s == "B"; });
  ASSERT_NE(usedB, items.end()) << "no tile B once solved";
  EXPECT_TRUE((*usedB)["disabled"].b);
  EXPECT_GE(r.screenFrame("rm1"), 0);
  EXPECT_GE(r.screenFrame("r1"), 0);
  // LANJUT by the keyboard opens level 2; Escape leaves it for the menu.
  EXPECT_GE(r.screenFrame("rm2b"), r.screenFrame("r1"));
  EXPECT_TRUE(has(next, "HAPUS*")) << testing::PrintToString(next);
  auto screens = r.ev("screen");
  EXPECT_EQ(screens.back()->operator[]("name").s, "rmmain");
  EXPECT_EQ(r.stateAt(1e9)->operator[]("high").n, 2);
}

TEST(Keyboard, ALockedTileAnswersWithADialogThatEnterCloses) {
  t::Run r = t::play(std::string(t::kToMenu) +
                     "key tab\nkey tab\nkey enter\nframes 20\n"
                     "key tab\nkey enter\nframes 20\n"
                     "key tab\nkey tab\nkey enter\n"  // level 2, locked
                     "dump\n"
                     "key enter\n"
                     "dump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  auto dumps = r.ev("access");
  ASSERT_EQ(dumps.size(), 2u);
  EXPECT_EQ(names(*dumps[0]), (std::vector<std::string>{"Terkunci", "OK*"}));
  EXPECT_EQ((*dumps[0])["items"][0]["role"].s, "dialog");
  auto after = names(*dumps[1]);
  EXPECT_TRUE(has(after, "Level 2, terkunci*")) << testing::PrintToString(after);
}

TEST(Keyboard, AScriptNamesItsKeysOrIsRefused) {
  const std::pair<const char*, bool> cases[] = {
      {"key tab\n", true},    {"key backtab\n", true}, {"key q\n", true},      {"key enter\n", true},
      {"key tabs\n", false},  {"key\n", false},        {"key a b\n", false},   {"key 1\n", false},
  };
  for (auto& [line, ok] : cases) {
    t::Run r = t::play(std::string(t::kToMenu) + line);
    EXPECT_EQ(r.status == 0, ok) << line << r.err;
  }
}

}  // namespace
