// The desktop's house ads: what each call and tap says back, in what order,
// and that the game hears it only at the start of a later frame.
#include <gtest/gtest.h>

#include "platform/sdl/house_ads.h"
#include "sdl_test_support.h"

namespace {

using vk::sdl::HouseAds;

const eng::Assets& realAssets() {
  static eng::Assets a = [] {
    eng::Assets x;
    EXPECT_EQ(x.load(t::manifestText()), "");
    return x;
  }();
  return a;
}

const HouseAds::Pages kPages{{"https://card/0", "https://card/1", "https://card/2", "https://card/3"},
                             {"https://banner/0", "https://banner/1", "https://banner/2", "https://banner/3"}};

struct Service {
  bool online = true;
  std::vector<std::string> opened;
  HouseAds ads{realAssets(), kPages, [this] { return online; }, [this](const std::string& u) { opened.push_back(u); }};
  std::vector<int> events() {
    std::vector<pf::Input> in;
    ads.takeEvents(in);
    std::vector<int> out;
    for (const pf::Input& i : in) {
      EXPECT_EQ(i.type, pf::Input::Ads);
      out.push_back(i.code);
    }
    return out;
  }
  bool tap(double x, double y) {
    bool down = ads.pointer(true, x, y);
    bool up = ads.pointer(false, x, y);
    EXPECT_EQ(down, up);
    return down;
  }
};

enum Op {
  InitBanner, InitCard, ShowTop, ShowBottom, RemoveBanner, ShowCard,
  TapClose, TapCard, TapOutsideCard, DragCardToClose, BackKey, TapBanner, Offline, Online,
};

void run(Service& s, Op op) {
  HouseAds& a = s.ads;
  eng::Box card = a.cardBox(), banner = a.bannerBox();
  switch (op) {
    case InitBanner: a.initBanner(); break;
    case InitCard: a.initInterstitial(); break;
    case ShowTop: a.showBanner(true); break;
    case ShowBottom: a.showBanner(false); break;
    case RemoveBanner: a.removeBanner(); break;
    case ShowCard: a.showInterstitial(); break;
    case TapClose: s.tap(a.closeX(), a.closeY()); break;
    case TapCard: s.tap(180, (card.t + card.b) / 2); break;
    case TapOutsideCard: s.tap(5, 5); break;
    case DragCardToClose:
      a.pointer(true, 180, (card.t + card.b) / 2);
      a.pointer(false, a.closeX(), a.closeY());
      break;
    case BackKey: a.back(); break;
    case TapBanner: s.tap(180, (banner.t + banner.b) / 2); break;
    case Offline: s.online = false; break;
    case Online: s.online = true; break;
  }
}

TEST(SdlHouseAds, EventsInOrder) {
  struct Case {
    const char* what;
    std::vector<Op> ops;
    std::vector<int> events;
    std::vector<std::string> opened;
    bool cardAfter, bannerAfter;
  } cases[] = {
      {"set-up: both cached", {InitBanner, InitCard}, {508, 502}, {}, false, false},
      {"set-up without a connection: nothing", {Offline, InitBanner, InitCard}, {}, {}, false, false},
      {"a card is shown", {ShowCard}, {501}, {}, true, false},
      {"a card shown twice is one card", {ShowCard, ShowCard}, {501}, {}, true, false},
      {"no card without a connection", {Offline, ShowCard}, {}, {}, false, false},
      {"closed with its button", {ShowCard, TapClose}, {501, 504, 505}, {}, false, false},
      {"closed with the back key", {ShowCard, BackKey}, {501, 504, 505}, {}, false, false},
      {"the back key with no card", {BackKey}, {}, {}, false, false},
      {"a tap on the card opens its page", {ShowCard, TapCard}, {501, 506, 504, 505}, {"https://card/0"}, false, false},
      {"beside the card: nothing", {ShowCard, TapOutsideCard}, {501}, {}, true, false},
      {"a drag is no tap", {ShowCard, DragCardToClose}, {501}, {}, true, false},
      {"the next card is the next product", {ShowCard, TapClose, ShowCard, TapCard},
       {501, 504, 505, 501, 506, 504, 505}, {"https://card/1"}, false, false},
      {"the connection goes while a card is up: it can still be closed", {ShowCard, Offline, TapClose},
       {501, 504, 505}, {}, false, false},
      {"banner at the top", {ShowTop}, {509}, {}, false, true},
      {"banner at the bottom, tapped", {ShowBottom, TapBanner}, {509, 510}, {"https://banner/0"}, false, true},
      {"banner again: the next product", {ShowTop, ShowBottom, TapBanner}, {509, 509, 510}, {"https://banner/1"},
       false, true},
      {"banner removed: its place is the game's", {ShowTop, RemoveBanner, TapBanner}, {509}, {}, false, false},
      {"no banner without a connection", {Offline, ShowTop, TapBanner}, {}, {}, false, false},
      {"banner shown offline after online: gone", {ShowTop, Offline, ShowBottom}, {509}, {}, false, false},
      {"back online", {Offline, ShowCard, Online, ShowCard}, {501}, {}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Service s;
    std::vector<int> got;
    for (Op op : c.ops) {
      run(s, op);
      for (int e : s.events()) got.push_back(e);
    }
    EXPECT_EQ(got, c.events);
    EXPECT_EQ(s.opened, c.opened);
    EXPECT_EQ(s.ads.cardShown(), c.cardAfter);
    EXPECT_EQ(s.ads.bannerShown(), c.bannerAfter);
    EXPECT_TRUE(s.events().empty());  // handed over once only
  }
}

TEST(SdlHouseAds, WhichTouchesAreTheirs) {
  Service s;
  EXPECT_FALSE(s.tap(180, 320));  // nothing shown: the game's
  s.ads.showBanner(false);
  eng::Box b = s.ads.bannerBox();
  EXPECT_EQ(b.t, 590);
  EXPECT_EQ(b.b, 640);
  EXPECT_EQ(b.l, 20);
  EXPECT_EQ(b.r, 340);
  EXPECT_TRUE(s.tap(180, 615));
  EXPECT_FALSE(s.tap(180, 25));   // where a top banner would be
  EXPECT_FALSE(s.tap(10, 615));   // beside the banner
  s.ads.showBanner(true);
  EXPECT_EQ(s.ads.bannerBox().t, 0);
  EXPECT_TRUE(s.tap(180, 25));
  // A touch that began on the game ends on the game, even over the banner.
  EXPECT_FALSE(s.ads.pointer(true, 180, 300));
  EXPECT_FALSE(s.ads.pointer(false, 180, 25));
  // While a card is up every touch is the card's, the banner's place too.
  s.ads.showInterstitial();
  EXPECT_TRUE(s.tap(5, 635));
  EXPECT_TRUE(s.tap(180, 25));
  EXPECT_TRUE(s.ads.pointer(true, 180, 320));
  s.ads.back();
  EXPECT_TRUE(s.ads.pointer(false, 180, 320));  // the touch that was on the card ends there
  EXPECT_FALSE(s.tap(180, 320));
  // The close button sits inside the card's top-right corner.
  eng::Box card = s.ads.cardBox(), close = s.ads.closeBox();
  EXPECT_GT(close.l, (card.l + card.r) / 2);
  EXPECT_LE(close.r, card.r);
  EXPECT_GE(close.t, card.t);
  EXPECT_LT(close.b, (card.t + card.b) / 2);
}

// ------------------------------------------------------------------ through the window

// An element that calls the ads service when told to and writes down what it hears.
struct Probe : eng::Element {
  static inline Probe* last = nullptr;
  std::function<void(pf::Platform&)> act;
  uint64_t calledIn = 0;
  bool inCall = false, heardInCall = false;
  std::vector<std::pair<uint64_t, int>> heard;  // frame, event
  int presses = 0, backs = 0;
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
};

// The desktop platform with a one-element game over the whole screen.
struct ProbeGame {
  t::DataDir dir;
  eng::Assets assets;
  std::unique_ptr<vk::sdl::Desktop> desk;
  std::unique_ptr<eng::Runtime> rt;
  std::string error;
  explicit ProbeGame(const char* connection) {
    error = assets.load(t::manifestText());
    desk = std::make_unique<vk::sdl::Desktop>(VELKARO_SOURCE_DIR, dir.path);
    vk::Settings s;
    vk::sdl::Desktop::Options o;
    o.connection = connection;
    o.pages.card = {s.sundalop1, s.pirokesta, s.tokanesh, s.dravuleno};
    o.pages.banner = {s.sundalop4, s.pirokesta, s.tokanesh, s.dravuleno};
    if (error.empty()) error = desk->open(assets, std::move(o));
    rt = std::make_unique<eng::Runtime>(*desk, assets);
    eng::KindId k = rt->registerKind("probe", assets.sprite("bg_level"), [] { return std::make_unique<Probe>(); });
    rt->addScreen({"probe", -1, {{k, 0, 0}}});
    desk->setPaced(false);
    frames(1);
  }
  ~ProbeGame() {
    rt.reset();
    desk.reset();
  }
  Probe& probe() { return *Probe::last; }
  void frames(int n) {
    for (int i = 0; i < n; ++i) vk::desktopFrame(*desk, *rt);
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
  ASSERT_TRUE(game.desk->ads().cardShown());

  // While the card is up the game gets no touch and no back key; it runs on.
  uint64_t before = game.rt->frameNumber();
  game.click(180, 600);
  game.click(5, 5);
  EXPECT_EQ(p.presses, 0);
  EXPECT_EQ(game.rt->frameNumber(), before + 4);
  EXPECT_TRUE(game.desk->ads().cardShown());
  // Its close button: closed, then gone, heard after the click.
  size_t n = p.heard.size();
  game.click(game.desk->ads().closeX(), game.desk->ads().closeY());
  EXPECT_FALSE(game.desk->ads().cardShown());
  EXPECT_TRUE(game.heardSince(n).empty());
  game.frames(1);
  EXPECT_EQ(game.heardSince(n), (std::vector<int>{504, 505}));
  game.click(180, 320);
  EXPECT_EQ(p.presses, 1);

  // The back key closes a card, and the game does not hear it as its own.
  p.act = [](pf::Platform& pl) { pl.adsShowInterstitial(); };
  game.frames(2);
  ASSERT_TRUE(game.desk->ads().cardShown());
  n = p.heard.size();
  game.escape();
  game.frames(1);
  EXPECT_EQ(game.heardSince(n), (std::vector<int>{504, 505}));
  EXPECT_EQ(p.backs, 0);
  game.escape();
  EXPECT_EQ(p.backs, 1);
  EXPECT_FALSE(p.heardInCall);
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
  EXPECT_FALSE(game.desk->ads().cardShown());
  EXPECT_FALSE(game.desk->ads().bannerShown());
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
