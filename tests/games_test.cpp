// Several games in one process, each on its own platform and folder: what
// one does reaches neither the other's state, nor its files, nor its trace.
#include <gtest/gtest.h>

#include "game/state/progress.h"
#include "inprocess.h"
#include "support.h"

namespace {

double storedBest(const t::Game& g) {
  return vk::parseProgress(g.dir.read("xyz.ini")).values["highscore"];
}

TEST(Games, TwoInOneProcessKeepTheirOwnStateFilesAndTraces) {
  t::Game a, b;
  ASSERT_EQ(a.error, "");
  ASSERT_EQ(b.error, "");
  // Frame by frame in turn, as two hosts in one process would run them.
  for (int i = 0; i < 91; ++i) {
    a.frames(1);
    b.frames(1);
  }
  a.level(1);
  a.state().text = t::tileAnswer(1);
  a.press("oEnter1");
  b.rt->queueHandler([&b] { b.rt->gotoScreen("rmteaser"); });
  for (int i = 0; i < 200; ++i) {
    a.frames(1);
    b.frames(1);
  }
  EXPECT_EQ(a.state().skor, 2);
  EXPECT_EQ(a.state().high, 2);
  EXPECT_EQ(b.state().skor, 1);
  EXPECT_EQ(b.state().high, 1);
  EXPECT_EQ(storedBest(a), 2);
  EXPECT_EQ(storedBest(b), 1);
  // The teaser's reveal flags are b's alone.
  for (bool vk::GameState::*flag : {&vk::GameState::j1, &vk::GameState::j5}) {
    EXPECT_TRUE(b.state().*flag);
    EXPECT_FALSE(a.state().*flag);
  }
  EXPECT_EQ(a.rt->currentScreenName(), "r1");
  EXPECT_EQ(b.rt->currentScreenName(), "rmteaser");
  // Each trace tells of its own game: the verdict's sound only in a's.
  auto played = [](t::Game& g, const std::string& sound) {
    int n = 0;
    for (const t::Json& j : g.traceLines())
      if (j["ev"].s == "sound" && j["name"].s == sound) ++n;
    return n;
  };
  EXPECT_GT(played(a, "snTrue"), 0);
  EXPECT_EQ(played(b, "snTrue"), 0);
  EXPECT_GT(played(b, "empat"), 0);
  EXPECT_EQ(played(a, "empat"), 0);
  // Then a's own teaser reveals a's flags.
  a.rt->queueHandler([&a] { a.rt->gotoScreen("rmteaser"); });
  a.frames(200);
  EXPECT_TRUE(a.state().j1);
  EXPECT_TRUE(a.state().j5);
}

}  // namespace
