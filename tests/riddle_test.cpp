// A level's screen: tiles, the answer line, clear, Enter and the verdicts.
#include <gtest/gtest.h>

#include "game/layout.h"
#include "support.h"

namespace {

using t::Json;


// Text on the answer line as the run recorded it for frame f, so the tests below can follow the
// line frame by frame.
std::string stateText(const t::Run& r, double f) { return (*r.stateAt(f))["text"].s; }

// Checks each name twice: in the level table, and as the screen a run enters at frame 1, right
// after its one opening frame.
TEST(Riddle, LevelScreenNamesFollowTheRule) {
  const std::pair<int, const char*> cases[] = {{1, "rm1"},     {2, "rm2b"},     {26, "rm26z"},
                                               {27, "rm27a"},  {100, "rm100v"}, {131, "rm131a"},
                                               {141, "rm141k"}, {142, "rm142"},  {230, "rm230"}};
  for (auto [L, name] : cases) {
    EXPECT_EQ(t::levels()[L]["screen"].s, name) << L;
    t::Run r = t::play("frames 1\nlevel " + std::to_string(L) + "\n");
    EXPECT_EQ(r.screenFrame(name), 1) << name;
  }
}

TEST(Riddle, TilesAppendOncePlayTheirSoundAndClearFreesThem) {
  std::string word = t::tileAnswer(1);
  // A letter tile's kind is "O" plus its letter, so this is the tile for the answer's first
  // letter.
  std::string k = "O" + word.substr(0, 1);
  t::Run r = t::play("frames 1\nlevel 1\ntap " + k + "\ntap " + k + "\ntap oCl\ntap " + k + "\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // frame 2: first tap; frame 4: the same tile again; 6: clear; 8: the tile once more.
  EXPECT_EQ(stateText(r, 2), word.substr(0, 1));
  EXPECT_EQ(stateText(r, 5), word.substr(0, 1));
  EXPECT_EQ(stateText(r, 6), "");
  EXPECT_EQ(stateText(r, 8), word.substr(0, 1));
  auto clears = r.ev("sound", "name", "snclear");
  ASSERT_EQ(clears.size(), 1u);
  EXPECT_EQ((*clears[0])["f"].n, 6);
  int tileSounds = 0;
  // Tile sounds have two-character names starting with t, such as t5, which keeps snclear out of
  // the count. Three taps give two sounds because the tap on the used tile is silent.
  for (const Json& l : r.lines)
    if (l["ev"].s == "sound" && l["name"].s.size() == 2 && l["name"].s[0] == 't') ++tileSounds;
  EXPECT_EQ(tileSounds, 2);
}

TEST(Riddle, ClearWithAnEmptyLineStillResetsAndSounds) {
  t::Run r = t::play("frames 1\nlevel 1\ntap oCl\ndump\n");
  EXPECT_EQ(r.ev("sound", "name", "snclear").size(), 1u);
  // The pressed look shows in the frame of the press only.
  t::Run r2 = t::play("frames 1\nlevel 1\npress 10 " + std::to_string((int)vk::layout::kButtonRowY + 16) + "\ndump\nframes 1\ndump\n");
  // The first dump catches the frame of the press and the second the frame after it, so index 0 is
  // the pressed look and index 1 the normal one.
  auto sprites = r2.ev("sprites");
  ASSERT_EQ(sprites.size(), 2u);
  auto look = [](const Json* s) {
    for (const Json& it : (*s)["items"].a)
      if (it["kind"].s == "oCl") return it;
    return Json{};
  };
  EXPECT_EQ(look(sprites[0])["tint"].s, "#FF0000");
  EXPECT_NEAR(look(sprites[0])["scale"].n, 1.1, 1e-9);
  EXPECT_EQ(look(sprites[1])["tint"].type, Json::Null);
  EXPECT_EQ(look(sprites[1])["scale"].n, 1);
}

TEST(Riddle, S2StartsUsedAndWorksAfterAClear) {
  int L = 0;
  // The !L condition ends the search at the first level that has an S2 tile; L stays 0 if none
  // does.
  for (int i = 1; i <= 230 && !L; ++i)
    for (const Json& k : t::levels()[i]["tiles"].a)
      if (k.s == "S2") L = i;
  ASSERT_GT(L, 0) << "no level has the second S tile";
  std::string lvl = "frames 1\nlevel " + std::to_string(L) + "\n";
  // Each tap takes two frames, starting at frame 2: S2 at 2, clear at 4, S2 again at 6. A single
  // t5 at frame 6 therefore also shows that the first tap made no sound.
  t::Run r = t::play(lvl + "tap S2\ntap oCl\ntap S2\n");
  EXPECT_EQ(stateText(r, 3), "");
  EXPECT_EQ(stateText(r, 7), "S");
  auto plays = r.ev("sound", "name", "t5");
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ((*plays[0])["f"].n, 6);
}

}  // namespace

#include "inprocess.h"

namespace {

TEST(AnswerLine, ALetterPastThirtyIsShownOneFrameThenDropped) {
  t::Game game;
  ASSERT_EQ(game.error, "");
  game.frames(1);
  game.level(1);
  std::string thirty(30, 'A');
  // Setting the text directly fills the line without using up a tile, so the press below still
  // finds its tile free.
  game.state().text = thirty;
  std::string k = "O" + t::tileAnswer(1).substr(0, 1);
  game.press(k.c_str());  // frame k: the 31st letter goes in
  EXPECT_EQ(game.state().text.size(), 31u);
  EXPECT_EQ(game.rt->find(game.rt->kindId(k))->frame, 1);
  game.frames(1);  // frame k+1: dropped
  EXPECT_EQ(game.state().text, thirty);
  // More frames must not shorten the line again: thirty letters are allowed to stay.
  game.frames(5);
  EXPECT_EQ(game.state().text, thirty);
}

TEST(AnswerLine, TheNewestLetterIsTheOneDroppedWhenTappedInTheNextFrame) {
  t::Game game;
  game.frames(1);
  game.level(1);
  std::string word = t::tileAnswer(1);
  game.state().text = std::string(30, 'A');
  game.press(("O" + word.substr(0, 1)).c_str());
  // The answer's first two letters must differ, or this press would land on the tile just used.
  game.press(("O" + word.substr(1, 1)).c_str());  // dropped in its own frame, never drawn
  EXPECT_EQ(game.state().text, std::string(30, 'A') + word[0]);
  game.frames(1);
  EXPECT_EQ(game.state().text, std::string(30, 'A'));
}

TEST(AnswerLine, AClearRightAfterTheLinePassedThirtyEmptiesIt) {
  t::Game game;
  game.frames(1);
  game.level(1);
  game.state().text = std::string(30, 'A');
  game.press(("O" + t::tileAnswer(1).substr(0, 1)).c_str());
  game.press("oCl");
  EXPECT_EQ(game.state().text, "");
  // The drop due after the 31st letter must do no harm now that the line is empty.
  game.frames(2);
  EXPECT_EQ(game.state().text, "");
}

}  // namespace
