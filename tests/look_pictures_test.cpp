// The look names beforehand every picture it draws on a screen, so that a
// backend that decodes pictures ahead of time (the web) has them ready.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/game.h"
#include "platform/common/game_folder.h"
#include "support.h"

namespace {

struct Seen : pf::FolderOnlyPlatform {
  Seen() : FolderOnlyPlatform(pf::GameFolder(VELKARO_SOURCE_DIR)) {}
  std::set<int> sprites;
  void drawSprite(int s, int, double, double, double, uint32_t, double) override { sprites.insert(s); }
  bool writeFile(std::string_view, pf::StorageRole, std::string_view) override { return true; }
};

TEST(LookPictures, EveryPictureTheLookDrawsIsNamedForItsScreen) {
  Seen pf;
  vk::Game game;
  ASSERT_EQ(vk::startGame(game, pf), "");
  eng::Runtime* rt = game.rt.get();
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) rt->frame({});
  };
  auto tap = [&](const char* kind) {
    eng::Box b;
    const eng::Element* e = rt->find(rt->kindId(kind));
    ASSERT_TRUE(e && e->box(b)) << kind;
    rt->frame({{pf::Input::Press, (b.l + b.r) / 2, (b.t + b.b) / 2}});
    rt->frame({{pf::Input::Release, (b.l + b.r) / 2, (b.t + b.b) / 2}});
  };
  // Checks what was drawn on the current screen since the last check.
  auto check = [&](const std::string& what) {
    const eng::ScreenDef& def = rt->screen(rt->currentScreen());
    std::vector<int> named;
    rt->look()->pictures(def.background, named);
    // The screen's own: its background, its elements' pictures, the level badge.
    std::set<int> own = {def.background, game.assets.sprite("badge")};
    rt->forEach([&](const eng::Element& e) { own.insert(e.sprite); });
    for (int s : pf.sprites)
      if (!own.count(s)) {
        EXPECT_NE(std::find(named.begin(), named.end(), s), named.end())
            << what << ": the look drew " << game.assets.sprites()[s].name << " unannounced";
      }
    pf.sprites.clear();
  };
  frames(100);
  pf.sprites.clear();
  frames(2);
  check("menu");
  rt->queueHandler([&] {
    game.state.skor = 1;
    rt->gotoScreen(vk::levelScreenName(1));
  });
  frames(10);
  pf.sprites.clear();  // (the fade repeats the last screen's pictures)
  frames(2);
  check("a level, first time");
  tap("op1a");
  tap("op1a");
  frames(2);
  check("a level with its clue");
  rt->queueHandler([&] { rt->gotoScreen("r1"); });
  frames(10);
  pf.sprites.clear();
  frames(2);
  check("the interlude");
  rt->queueHandler([&] { rt->gotoScreen("rmain"); });
  frames(10);
  pf.sprites.clear();
  frames(2);
  check("the level map");
}

}  // namespace
