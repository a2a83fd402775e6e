// What the promotions and the quiz teaser show: every picture stands for one
// game, the other games' screen shows each game once and writes nothing over
// another tile, and the teaser's answers stand on their bars, not under them.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "game/settings.h"
#include "inprocess.h"

namespace {

vk::Settings shipped() {
  vk::Settings s;
  EXPECT_EQ(vk::loadSettings(t::readFile(std::string(VELKARO_SOURCE_DIR) + "/assets/settings.toml"), s), "");
  return s;
}

// The game a store page is for: the value of its id= query.
std::string storeId(const std::string& url) {
  size_t at = url.find("id=");
  if (at == std::string::npos) return url;
  std::string id = url.substr(at + 3);
  return id.substr(0, id.find('&'));
}

// Every promotion and the page it opens (its taps are checked in social_test.cpp).
struct PromoPage {
  const char* kind;
  std::string vk::Settings::*page;
};
const PromoPage kPromoPages[] = {
    {"oSundalop", &vk::Settings::sundalop1}, {"oad1", &vk::Settings::sundalop2},
    {"oad3", &vk::Settings::sundalop3},      {"oiklanku", &vk::Settings::sundalop4},
    {"oInstal", &vk::Settings::pirokesta},   {"oLumbravi", &vk::Settings::lumbravi},
    {"oad2", &vk::Settings::tokanesh},       {"oiklanku2", &vk::Settings::tokanesh},
    {"oVelkaro2", &vk::Settings::velkaro2},  {"oDravuleno", &vk::Settings::dravuleno},
    {"opromo1", &vk::Settings::promo1},      {"opromo2", &vk::Settings::promo2},
    {"opromo3", &vk::Settings::promo3},
};

std::string gameOf(const vk::Settings& s, const std::string& kind) {
  for (const PromoPage& p : kPromoPages)
    if (kind == p.kind) return storeId(s.*(p.page));
  return "";
}

void go(t::Game& g, const char* screen) {
  g.rt->queueHandler([&g, screen] { g.rt->gotoScreen(screen); });
  g.frames(1);
}

TEST(PromoLook, EveryPictureStandsForOneGame) {
  // Whatever frame a promotion shows, its picture is its own game's: two
  // promotions share a picture only when they lead to the same game.
  vk::Settings s = shipped();
  t::Game g;
  ASSERT_EQ(g.error, "");
  std::map<int, std::set<std::string>> gamesOf;  // picture -> the games its promotions open
  for (const PromoPage& p : kPromoPages) {
    eng::KindId k = g.rt->kindId(p.kind);
    ASSERT_GE(k, 0) << p.kind;
    int sprite = g.rt->kindSprite(k);
    ASSERT_GE(sprite, 0) << p.kind;
    gamesOf[sprite].insert(storeId(s.*(p.page)));
  }
  for (const auto& [sprite, games] : gamesOf)
    EXPECT_EQ(games.size(), 1u) << g.rt->assets().spriteInfo(sprite)->name << " shows more than one game";
}

TEST(PromoLook, TheOtherGamesShowEachGameOnceAndWriteOverNoOtherTile) {
  vk::Settings s = shipped();
  t::Game g;
  ASSERT_EQ(g.error, "");
  g.rt->recordDraws(true);
  g.frames(91);
  go(g, "rmmore");
  g.frames(300);  // the tiles' frames have turned
  std::multiset<std::string> games;
  std::set<int> pictures;
  int promos = 0;
  const eng::Element* lumbravi = nullptr;
  std::vector<eng::Box> others;
  g.rt->forEachActive([&](const eng::Element& e) {
    const std::string& kind = g.rt->kindName(e.kind());
    eng::Box b;
    std::string game = gameOf(s, kind);
    if (!game.empty()) {
      games.insert(game);
      pictures.insert(e.sprite);
      ++promos;
    }
    if (kind == "oLumbravi") lumbravi = &e;
    else if (e.box(b)) others.push_back(b);
  });
  EXPECT_GE(promos, 4);
  for (const std::string& game : games) EXPECT_EQ(games.count(game), 1u) << game << " is shown more than once";
  EXPECT_EQ((int)pictures.size(), promos);
  // Lumbravi's teaser word, centred on 180 at y 360 (69 units wide, one line of
  // the riddle font), lies on Lumbravi's own tile and on no other.
  ASSERT_TRUE(lumbravi);
  bool drawn = false;
  for (size_t i = 0; i < g.rt->drawnTextCount(); ++i) drawn |= g.rt->drawnTexts()[i].s == "C _ _ _ T";
  EXPECT_TRUE(drawn);
  eng::Box own;
  ASSERT_TRUE(lumbravi->box(own));
  const double l = 180 - 35, r = 180 + 35, top = 360, bottom = 380;
  EXPECT_TRUE(own.holds(l, top) && own.holds(r, bottom));
  for (const eng::Box& b : others)
    EXPECT_FALSE(b.l < r && l < b.r && b.t < bottom && top < b.b)
        << "a tile at " << b.l << "," << b.t << " is under the teaser word";
}

// The order of what a frame draws.
struct DrawOrder : pf::Painter {
  struct Op {
    int sprite;
    std::string text;
    double y;
  };
  std::vector<Op> ops;
  void beginFrame(int) override { ops.clear(); }
  void drawSprite(int sprite, int, double, double y, double, uint32_t, double) override {
    ops.push_back({sprite, "", y});
  }
  void drawText(int, std::string_view s, double, double y, uint32_t, pf::Align, double) override {
    ops.push_back({-1, std::string(s), y});
  }
  void fillRect(double, double, double, double, uint32_t, double) override {}
  void endFrame() override {}
  bool savePng(int, std::string&) override { return true; }
};

TEST(PromoLook, TheTeaserWritesEachAnswerOnItsBar) {
  t::Game g;
  ASSERT_EQ(g.error, "");
  DrawOrder order;
  g.platform.setPainter(&order);
  g.frames(91);
  go(g, "rmteaser");
  g.frames(100);  // all four answers are out
  std::string err;
  ASSERT_TRUE(g.platform.shot(-1, err)) << err;
  const int bar = g.rt->assets().sprite("answer_bar");
  const char* answers[] = {"P _ _ _ T", "G _ _ _", "D _ _ _ _ _", "Y _ _ T _ B _ R"};
  for (int i = 0; i < 4; ++i) {
    int barAt = -1, lastText = -1;
    for (int k = 0; k < (int)order.ops.size(); ++k) {
      const DrawOrder::Op& o = order.ops[k];
      if (o.sprite == bar && o.y == 100 + 50 * i) barAt = k;
      if (o.text == answers[i]) lastText = k;
    }
    ASSERT_GE(barAt, 0) << i;
    EXPECT_GT(lastText, barAt) << answers[i] << " is drawn under its bar";
  }
}

}  // namespace
