// The desktop's sound: a tune is never heard twice over itself.
#include <gtest/gtest.h>

#include "sdl_test_support.h"

namespace {

// One call to playSound, kept as data so that a case can list several in order.
struct Start {
  int id;
  bool loop;
};

TEST(SdlSound, ALoopStartedAgainRestartsInsteadOfDoubling) {
  const struct {
    const char* what;
    // Started in this order; copies and looping are what is expected for id after the last one.
    // Two one-shots of t1 and then its loop must end as 1 and 1, while the two one-shots alone
    // stay at 2 and 0.
    std::vector<Start> starts;
    int id, copies, looping;
  } cases[] = {
      {"loop over loop", {{vk::snawal, true}, {vk::snawal, true}}, vk::snawal, 1, 1},
      {"once over a loop", {{vk::snawal, true}, {vk::snawal, false}}, vk::snawal, 1, 1},
      {"loop over once", {{vk::snawal, false}, {vk::snawal, true}}, vk::snawal, 1, 1},
      {"loop over two one-shots", {{vk::t1, false}, {vk::t1, false}, {vk::t1, true}}, vk::t1, 1, 1},
      {"one-shots overlap", {{vk::t1, false}, {vk::t1, false}}, vk::t1, 2, 0},
      {"another sound's loop leaves it be", {{vk::snawal, true}, {vk::empat, true}}, vk::snawal, 1, 1},
  };
  for (const auto& c : cases) {
    t::DesktopGame game;
    ASSERT_EQ(game.error, "");
    ASSERT_TRUE(game.desk->soundEnabled());
    // Sounds left over from the game's start would be counted too, so they are cleared first.
    game.desk->stopAllSounds();
    for (const Start& s : c.starts) game.desk->playSound(s.id, s.loop);
    EXPECT_EQ(game.desk->sound().copies(c.id), c.copies) << c.what;
    EXPECT_EQ(game.desk->sound().loopingCopies(c.id), c.looping) << c.what;
  }
}

TEST(SdlSound, TheMenuPlaysItsTuneOnceAndLeavingStopsIt) {
  t::DesktopGame game;
  ASSERT_EQ(game.error, "");
  ASSERT_TRUE(game.desk->soundEnabled());
  // The splash and the logo, then the menu: both of its elements start the tune.
  for (int i = 0; i < 200 && game.rt->currentScreenName() != "rmmain"; ++i) game.frames(1);
  // The loop above gives up after 200 frames; a menu that never came fails here, not as a wrong
  // count.
  ASSERT_EQ(game.rt->currentScreenName(), "rmmain");
  game.frames(2);
  EXPECT_EQ(game.desk->sound().copies(vk::snawal), 1);
  EXPECT_EQ(game.desk->sound().loopingCopies(vk::snawal), 1);
  // The change of screen waits in the queue until frames run, so the counts are read after them.
  game.rt->queueHandler([&] { game.rt->gotoScreen("rmain"); });
  game.frames(2);
  EXPECT_EQ(game.desk->sound().copies(vk::snawal), 0);
  game.rt->queueHandler([&] { game.rt->gotoScreen("rmmain"); });
  game.frames(2);
  EXPECT_EQ(game.desk->sound().copies(vk::snawal), 1);
}

}  // namespace
