// The desktop's house ads through its window: the game hears them only at
// the start of a later frame, and does not get the touches and keys that were theirs.
#include <gtest/gtest.h>

#include "game/ads/house_pages.h"
#include "sdl_test_support.h"

namespace {

// ------------------------------------------------------------------ through the window

// An element that calls the ads service when told to and writes down what it hears.
struct Probe : eng::Element {
  static inline Probe* last = nullptr;
  std::function<void(pf::Platform&)> act;
  uint64_t calledIn = 0;
  bool inCall = false, heardInCall = false;
  std::vector<std::pair<uint64_t, int>> heard;  // frame, event
  int presses = 0, backs = 0, keys = 0;
  void onCreate() override { last = this; }
  void onStep() override {
    if (!act) return;
    auto f = std::move(act);
    act = nullptr;
    inCall = true;
    f(rt().platform());
    inCall = false;
    calledIn = rt().frameNumber();
  }
  void onAds(pf::AdsEvent e) override {
    heard.push_back({rt().frameNumber(), (int)e});
    heardInCall |= inCall;
  }
  void onPress() override { ++presses; }
  void onBack() override { ++backs; }
  void onKey(pf::Key) override { ++keys; }
};

// The desktop platform with a one-element game over the whole screen.
struct ProbeGame {
  t::DataDir dir;
  eng::Assets assets;
  std::unique_ptr<vk::sdl::Desktop> desk;
  std::unique_ptr<vk::Host> host;
  std::unique_ptr<eng::Runtime> rt;
  std::string error;
  explicit ProbeGame(const char* connection) {
    error = assets.load(t::manifestText());
    desk = std::make_unique<vk::sdl::Desktop>(pf::GameFolder(VELKARO_SOURCE_DIR), dir.path);
    host = std::make_unique<vk::Host>(*desk);
    // The cards themselves, at every call.
    host->openHouseAds(assets, vk::houseAdPages(vk::Settings{}), pf::AdPacing::Rules::unpaced());
    vk::sdl::Desktop::Options o;
    o.connection = connection;
    o.inTurn = host->ads()->cardSprite();
    if (error.empty()) error = desk->open(assets, std::move(o));
    rt = std::make_unique<eng::Runtime>(host->platform(), assets);
    eng::KindId k = rt->registerKind("probe", assets.sprite("bg_level"), [] { return std::make_unique<Probe>(); });
    rt->addScreen({"probe", -1, {{k, 0, 0}}});
    host->attach(*rt);
    desk->setPaced(false);
    frames(1);
  }
  ~ProbeGame() {
    rt.reset();
    host.reset();
    desk.reset();
  }
  Probe& probe() { return *Probe::last; }
  void frames(int n) {
    for (int i = 0; i < n; ++i) vk::desktopFrame(*desk, *host);
  }
  void push(SDL_Event e) {
    e.button.windowID = SDL_GetWindowID(desk->window());
    SDL_PushEvent(&e);
  }
  void click(double x, double y) {
    int wx, wy;
    desk->windowPoint(x, y, wx, wy);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = wx;
    e.button.y = wy;
    push(e);
    frames(1);
    e.type = SDL_MOUSEBUTTONUP;
    push(e);
    frames(1);
  }
  void escape() {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    push(e);
    frames(1);
  }
  std::vector<int> heardSince(size_t from) const {
    std::vector<int> out;
    for (size_t i = from; i < Probe::last->heard.size(); ++i) out.push_back(Probe::last->heard[i].second);
    return out;
  }
};

TEST(SdlHouseAds, TheGameHearsInALaterFrame) {
  ProbeGame game("on");
  ASSERT_EQ(game.error, "");
  Probe& p = game.probe();
  p.act = [](pf::Platform& pl) {
    pl.adsInitBanner("unit", 0);
    pl.adsInitInterstitial("unit");
    pl.adsShowInterstitial();
  };
  game.frames(1);
  EXPECT_FALSE(p.heardInCall);
  EXPECT_TRUE(p.heard.empty());
  game.frames(1);
  ASSERT_EQ(p.heard.size(), 3u);
  for (auto& [frame, type] : p.heard) EXPECT_EQ(frame, p.calledIn + 1) << type;
  EXPECT_EQ(game.heardSince(0), (std::vector<int>{508, 502, 501}));
  ASSERT_TRUE(game.host->ads()->cardShown());

  // While the card is up the game gets no touch and no back key; it runs on.
  uint64_t before = game.rt->frameNumber();
  game.click(180, 600);
  game.click(5, 5);
  EXPECT_EQ(p.presses, 0);
  EXPECT_EQ(game.rt->frameNumber(), before + 4);
  EXPECT_TRUE(game.host->ads()->cardShown());
  // Its close button: closed, then gone, heard after the click.
  size_t n = p.heard.size();
  game.click(game.host->ads()->closeX(), game.host->ads()->closeY());
  EXPECT_FALSE(game.host->ads()->cardShown());
  EXPECT_TRUE(game.heardSince(n).empty());
  game.frames(1);
  EXPECT_EQ(game.heardSince(n), (std::vector<int>{504, 505}));
  game.click(180, 320);
  EXPECT_EQ(p.presses, 1);

  // The back key closes a card, and the game does not hear it as its own.
  p.act = [](pf::Platform& pl) { pl.adsShowInterstitial(); };
  game.frames(2);
  ASSERT_TRUE(game.host->ads()->cardShown());
  n = p.heard.size();
  game.escape();
  game.frames(1);
  EXPECT_EQ(game.heardSince(n), (std::vector<int>{504, 505}));
  EXPECT_EQ(p.backs, 0);
  game.escape();
  EXPECT_EQ(p.backs, 1);
  EXPECT_FALSE(p.heardInCall);

  // A script's touches and back key meet the card as the player's do.
  p.act = [](pf::Platform& pl) { pl.adsShowInterstitial(); };
  game.frames(2);
  ASSERT_TRUE(game.host->ads()->cardShown());
  auto scripted = [&](std::vector<pf::Input> in) { vk::desktopFrame(*game.desk, *game.host, &in); };
  int presses = p.presses;
  scripted({{pf::Input::Press, 180, 600, 0}});
  scripted({{pf::Input::Release, 180, 600, 0}});
  EXPECT_EQ(p.presses, presses);
  EXPECT_TRUE(game.host->ads()->cardShown());
  scripted({{pf::Input::Back, 0, 0, 0}});
  EXPECT_FALSE(game.host->ads()->cardShown());
  EXPECT_EQ(p.backs, 1);
  scripted({{pf::Input::Back, 0, 0, 0}});
  EXPECT_EQ(p.backs, 2);

  // And a script's keys: while the card is up they are the card's, as the
  // player's are. A letter or Tab goes nowhere; Escape, Enter and Space close it.
  for (pf::Key closes : {pf::Key::Escape, pf::Key::Return, pf::Key::Space}) {
    p.act = [](pf::Platform& pl) { pl.adsShowInterstitial(); };
    game.frames(2);
    ASSERT_TRUE(game.host->ads()->cardShown());
    const int keys = p.keys, backs = p.backs;
    scripted({pf::Input::key(pf::Key::A)});
    scripted({pf::Input::key(pf::Key::Tab)});
    EXPECT_TRUE(game.host->ads()->cardShown());
    scripted({pf::Input::key(closes)});
    EXPECT_FALSE(game.host->ads()->cardShown()) << (int)closes;
    EXPECT_EQ(p.keys, keys) << (int)closes;
    EXPECT_EQ(p.backs, backs) << (int)closes;
    // The card gone, the next letter is the game's.
    scripted({pf::Input::key(pf::Key::A)});
    EXPECT_EQ(p.keys, keys + 1) << (int)closes;
  }
}

TEST(SdlHouseAds, NothingWithoutAConnection) {
  ProbeGame game("off");
  ASSERT_EQ(game.error, "");
  EXPECT_FALSE(game.desk->hasInternet());
  Probe& p = game.probe();
  p.act = [](pf::Platform& pl) {
    pl.adsInitBanner("unit", 0);
    pl.adsInitInterstitial("unit");
    pl.adsShowBannerTop();
    pl.adsShowInterstitial();
  };
  game.frames(5);
  EXPECT_TRUE(p.heard.empty());
  EXPECT_FALSE(game.host->ads()->cardShown());
  EXPECT_FALSE(game.host->ads()->bannerShown());
  game.click(180, 320);
  game.click(180, 25);
  EXPECT_EQ(p.presses, 2);
  // A script can bring the connection back.
  game.desk->forceOnline(true);
  p.act = [](pf::Platform& pl) { pl.adsShowInterstitial(); };
  game.frames(2);
  EXPECT_EQ(game.heardSince(0), (std::vector<int>{501}));
}

}  // namespace
