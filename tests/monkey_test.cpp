// Long random play across every screen: presses and releases anywhere, the
// back key, every ads event, dismissals, the connection coming and going.
// Nothing may crash, and the game's invariants hold on every frame.
#include <gtest/gtest.h>

#include <random>

#include "game/state/progress.h"
#include "inprocess.h"

namespace {

// All choices draw from one generator, so a fixed seed repeats the same play with the same
// standard library; adding or reordering a draw changes everything after it.
struct Monkey {
  std::mt19937 rng;
  explicit Monkey(uint32_t seed) : rng(seed) {}
  // Gives 0 to n - 1, so n must be at least 1.
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }
};

TEST(Monkey, RandomPlayKeepsTheGamesRules) {
  const long kFrames = 120000;
  const int adsTypes[] = {501, 502, 503, 504, 505, 506, 507, 508, 509, 510, 511, 512,
                          513, 514, 515, 516, 517, 519, 0, -1, 518, 9999};
  Monkey m(7);
  t::DataDir shared;
  // Kept outside the loop, so a new game that loads a lower best than the last one reached fails
  // too.
  double high = 0;
  long frames = 0;
  int games = 0;
  std::vector<std::string> screens;
  while (frames < kFrames) {
    // Every game of the run shares one data folder, as a player's phone does.
    t::Game game(shared.path);
    ASSERT_EQ(game.error, "");
    ++games;
    if (screens.empty())
      for (int i = 0; i < game.rt->screenCount(); ++i) screens.push_back(game.rt->screen(i).name);
    bool pressing = false;
    double px = 0, py = 0;
    while (!game.rt->ended() && frames < kFrames) {
      std::vector<pf::Input> in;
      // An open modal gets dismissals only; a press still down keeps its flag and is released
      // after the modal closes.
      if (game.rt->modalOpen()) {
        if (m.chance(0.3)) in.push_back({pf::Input::Dismiss, 0, 0, 0});
      } else {
        if (pressing) {
          // Each axis strays on its own draw, so both stay on the press point about 0.8 * 0.8 =
          // 64% of the time.
          in.push_back({pf::Input::Release, m.chance(0.8) ? px : m.pick(360), m.chance(0.8) ? py : m.pick(640), 0});
          pressing = false;
        } else if (m.chance(0.4)) {
          // Mostly on something that can be touched, sometimes anywhere.
          std::vector<eng::Box> boxes;
          game.rt->forEachActive([&](const eng::Element& e) {
            eng::Box b;
            if (e.box(b)) boxes.push_back(b);
          });
          // The empty check comes first because pick(0) has no valid range.
          if (!boxes.empty() && m.chance(0.85)) {
            const eng::Box& b = boxes[m.pick((int)boxes.size())];
            px = (b.l + b.r) / 2;
            py = (b.t + b.b) / 2;
          } else {
            // x runs from -20 to 379 and y from -30 to 669, so some touches land outside the 360
            // by 640 screen.
            px = m.pick(400) - 20;
            py = m.pick(700) - 30;
          }
          in.push_back({pf::Input::Press, px, py, 0});
          pressing = true;
        }
        if (m.chance(0.004)) in.push_back({pf::Input::Back, 0, 0, 0});
        if (m.chance(0.02)) in.push_back({pf::Input::Ads, 0, 0, adsTypes[m.pick(sizeof adsTypes / sizeof *adsTypes)]});
        if (m.chance(0.01)) game.platform.setOnline(m.chance(0.5));
        if (m.chance(0.003)) {
          int id = m.pick((int)screens.size());
          // The id is copied because the handler runs after this block has ended; the game
          // outlives the loop.
          game.rt->queueHandler([&game, id] { game.rt->gotoScreen(id); });
        }
        if (m.chance(0.002)) {
          int L = 1 + m.pick(230);
          game.level(L);
        }
      }
      game.rt->frame(in);
      ++frames;
      const vk::GameState& g = game.state();
      ASSERT_LE(g.text.size(), 31u) << "frame " << frames;
      ASSERT_GE(g.skor, 1) << "frame " << frames;
      // One more than 230, the highest level picked above.
      ASSERT_LE(g.skor, 231) << "frame " << frames;
      ASSERT_GE(g.high, high) << "frame " << frames;
      high = g.high;
      if (frames % 2000 == 0) {
        std::string ini = shared.read("xyz.ini");
        // Empty is allowed, since nothing may have been saved yet.
        ASSERT_TRUE(ini.empty() || vk::ProgressFile::looksWhole(ini)) << ini;
      }
    }
  }
  std::printf("monkey: %ld frames over %d games, best level %.0f\n", frames, games, high);
  // A second game shows that one ended and the next started from its saved folder.
  EXPECT_GT(games, 1);
}

}  // namespace
