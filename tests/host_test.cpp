// The host every loop runs the game in: the calls it passes on to the
// machine, the input the house ads take before the game gets it (whichever
// way the input came), when the game hears the ads, and the game waiting
// while it is hidden or turned.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "app/host.h"
#include "platform/assets.h"
#include "support.h"

namespace {

// A machine that writes down every call it gets.
struct Recorder : pf::Platform {
  // Names in the order the calls came. It grows until a test clears it, so a test that looks at
  // one call clears it just before.
  std::vector<std::string> calls;
  // What hasInternet answers. The house ads ask it at a show, and the tests that need a card up
  // run with it true.
  bool online = true;
  void note(const char* c) { calls.push_back(c); }
  void beginFrame(int) override { note("beginFrame"); }
  void drawSprite(int, int, double, double, double, uint32_t, double) override { note("drawSprite"); }
  void drawText(int, std::string_view, double, double, uint32_t, pf::Align, double) override { note("drawText"); }
  void fillRect(double, double, double, double, uint32_t, double) override { note("fillRect"); }
  void endFrame() override { note("endFrame"); }
  void prepareText(int, std::string_view, uint32_t, pf::Align, double) override { note("prepareText"); }
  void playSound(int, bool) override { note("playSound"); }
  void stopSound(int) override { note("stopSound"); }
  void stopAllSounds() override { note("stopAllSounds"); }
  void resumeAllSounds() override { note("resumeAllSounds"); }
  pf::AssetRead readAsset(std::string_view) override {
    note("readAsset");
    return {};
  }
  pf::FileRead readFile(std::string_view, pf::StorageRole) override {
    note("readFile");
    return {};
  }
  bool writeFile(std::string_view, pf::StorageRole, std::string_view) override {
    note("writeFile");
    return true;
  }
  bool setAside(std::string_view, pf::StorageRole, std::string_view) override {
    note("setAside");
    return true;
  }
  // Runs the work at once, with no lock and no regard for the time limit. Answering true without
  // running it would tell the caller that its work was done when it was not.
  bool exclusive(const std::function<void()>& f, std::chrono::milliseconds) override {
    note("exclusive");
    f();
    return true;
  }
  bool takeLostSave() override {
    note("takeLostSave");
    return false;
  }
  bool reducedMotion() override {
    note("reducedMotion");
    return false;
  }
  void screenStarted(std::string_view) override { note("screenStarted"); }
  void messageShown(std::string_view, bool) override { note("messageShown"); }
  void messageDismissed() override { note("messageDismissed"); }
  void noticeUp(bool) override { note("noticeUp"); }
  void openUrl(std::string_view) override { note("openUrl"); }
  void share(std::string_view) override { note("share"); }
  void endGame() override { note("endGame"); }
  void adsInitBanner(std::string_view, int) override { note("adsInitBanner"); }
  void adsInitInterstitial(std::string_view) override { note("adsInitInterstitial"); }
  void adsShowBannerTop() override { note("adsShowBannerTop"); }
  void adsShowBannerBottom() override { note("adsShowBannerBottom"); }
  void adsRemoveBanner() override { note("adsRemoveBanner"); }
  void adsShowInterstitial() override { note("adsShowInterstitial"); }
  bool hasInternet() override {
    note("hasInternet");
    return online;
  }
};

// One row of the table below. The name has to be spelled as Recorder notes it, because the tests
// compare the two strings, and make is to call that one method and no other.
struct Call {
  const char* name;
  std::function<void(pf::Platform&)> make;
  bool adsCall;  // with house ads, theirs: the machine never hears it
};

// Kept by hand: a new Platform method needs a note in Recorder and a row here, or these tests pass
// without trying it. The order counts too. The house ads test runs the rows in turn on one host,
// and adsShowInterstitial has to come after the banner rows so that a card is up at the end.
const std::vector<Call>& everyCall() {
  static const std::vector<Call> calls = {
      {"beginFrame", [](pf::Platform& p) { p.beginFrame(-1); }, false},
      {"drawSprite", [](pf::Platform& p) { p.drawSprite(0, 0, 1, 2, 1, pf::kNoTint, 1); }, false},
      {"drawText", [](pf::Platform& p) { p.drawText(0, "A", 1, 2, 0, pf::Align::Left, 0); }, false},
      {"fillRect", [](pf::Platform& p) { p.fillRect(0, 0, 1, 1, 0, 1); }, false},
      {"endFrame", [](pf::Platform& p) { p.endFrame(); }, false},
      {"prepareText", [](pf::Platform& p) { p.prepareText(0, "A", 0, pf::Align::Left, 0); }, false},
      {"playSound", [](pf::Platform& p) { p.playSound(1, false); }, false},
      {"stopSound", [](pf::Platform& p) { p.stopSound(1); }, false},
      {"stopAllSounds", [](pf::Platform& p) { p.stopAllSounds(); }, false},
      {"resumeAllSounds", [](pf::Platform& p) { p.resumeAllSounds(); }, false},
      {"readAsset", [](pf::Platform& p) { p.readAsset("assets/manifest.toml"); }, false},
      {"readFile", [](pf::Platform& p) { p.readFile("xyz.ini", pf::StorageRole::Copy); }, false},
      {"writeFile", [](pf::Platform& p) { p.writeFile("xyz.ini", pf::StorageRole::Copy, "x"); }, false},
      {"setAside", [](pf::Platform& p) { p.setAside("xyz.ini", pf::StorageRole::Copy, ".damaged"); }, false},
      {"exclusive", [](pf::Platform& p) { p.exclusive([] {}, std::chrono::milliseconds(1)); }, false},
      {"takeLostSave", [](pf::Platform& p) { p.takeLostSave(); }, false},
      {"reducedMotion", [](pf::Platform& p) { p.reducedMotion(); }, false},
      {"screenStarted", [](pf::Platform& p) { p.screenStarted("rmmain"); }, false},
      {"messageShown", [](pf::Platform& p) { p.messageShown("Terkunci", true); }, false},
      {"messageDismissed", [](pf::Platform& p) { p.messageDismissed(); }, false},
      {"noticeUp", [](pf::Platform& p) { p.noticeUp(true); }, false},
      {"openUrl", [](pf::Platform& p) { p.openUrl("https://example.org/"); }, false},
      {"share", [](pf::Platform& p) { p.share("teks"); }, false},
      {"endGame", [](pf::Platform& p) { p.endGame(); }, false},
      {"adsInitBanner", [](pf::Platform& p) { p.adsInitBanner("unit", 0); }, true},
      {"adsInitInterstitial", [](pf::Platform& p) { p.adsInitInterstitial("unit"); }, true},
      {"adsShowBannerTop", [](pf::Platform& p) { p.adsShowBannerTop(); }, true},
      {"adsShowBannerBottom", [](pf::Platform& p) { p.adsShowBannerBottom(); }, true},
      {"adsRemoveBanner", [](pf::Platform& p) { p.adsRemoveBanner(); }, true},
      {"adsShowInterstitial", [](pf::Platform& p) { p.adsShowInterstitial(); }, true},
      {"hasInternet", [](pf::Platform& p) { p.hasInternet(); }, false},
  };
  return calls;
}

TEST(Host, PassesEveryCallOnToTheMachine) {
  Recorder machine;
  // Declared after the machine it stands on, so it is destroyed before it.
  vk::Host host(machine);
  for (const Call& c : everyCall()) {
    machine.calls.clear();
    c.make(host.platform());
    // The whole list is compared, so a call passed on twice, or with another beside it, fails as
    // well as one that is lost.
    EXPECT_EQ(machine.calls, std::vector<std::string>{c.name});
  }
}

TEST(Host, WithHouseAdsTheAdsCallsAreTheirs) {
  Recorder machine;
  vk::Host host(machine);
  host.openHouseAds(t::shippedAssets(), {}, pf::AdPacing::Rules::unpaced());
  for (const Call& c : everyCall()) {
    if (c.name == std::string("endFrame")) continue;  // below: the ads are drawn before it
    machine.calls.clear();
    c.make(host.platform());
    // hasInternet is among these: even with house ads open, the game's own question still goes to
    // the machine.
    if (!c.adsCall) {
      EXPECT_EQ(machine.calls, std::vector<std::string>{c.name});
      continue;
    }
    // (A show asks the machine whether it is online, as a phone's ads service would.)
    for (const std::string& got : machine.calls) EXPECT_EQ(got, "hasInternet") << c.name;
  }
  // A card is up (shown by the last calls): drawn over the game's frame, before it ends.
  ASSERT_TRUE(host.ads()->cardShown());
  machine.calls.clear();
  host.platform().endFrame();
  // Stops the test on an empty list, since back() and front() below need at least one entry.
  ASSERT_FALSE(machine.calls.empty());
  EXPECT_EQ(machine.calls.back(), "endFrame");
  EXPECT_EQ(machine.calls.front(), "fillRect");  // the card's shade over the game
  EXPECT_EQ(std::count(machine.calls.begin(), machine.calls.end(), "drawSprite"), 2);  // the card, its close button
}

// An element over the whole screen that counts what reaches it.
struct Probe : eng::Element {
  // The runtime makes the probe through the factory given to registerKind, so a test gets at it
  // through this pointer. Each new game overwrites it and nothing resets it, so it is good only
  // while the latest game lives.
  static inline Probe* last = nullptr;
  int presses = 0, releases = 0, backs = 0, keys = 0;
  std::vector<std::pair<uint64_t, int>> heard;  // frame, event
  // Work for the next step, done once. It lets a test call the platform from within a frame, as a
  // game does.
  std::function<void(pf::Platform&)> act;
  void onCreate() override { last = this; }
  void onStep() override {
    // A moved-from std::function may still hold something, so act is emptied by hand. That is done
    // before f runs, so work that f sets for a later step is kept.
    if (auto f = std::move(act)) {
      act = nullptr;
      f(rt().platform());
    }
  }
  void onPress() override { ++presses; }
  void onRelease() override { ++releases; }
  void onBack() override { ++backs; }
  void onKey(pf::Key) override { ++keys; }
  void onAds(pf::AdsEvent e) override { heard.push_back({rt().frameNumber(), (int)e}); }
  void describe(eng::Access& a) const override {
    a.role = eng::Access::Button;
    a.name = "probe";
  }
};

// A host with a game of one screen and one element. The members stand in the order they depend on
// each other: the host holds on to the machine, and the runtime is made on the host's platform.
struct ProbeGame {
  Recorder machine;
  vk::Host host{machine};
  std::unique_ptr<eng::Runtime> rt;
  // The house ads are opened before the runtime is made, and the game is attached before the first
  // frame. By the end that frame has run and the probe exists, so probe() can be used at once.
  explicit ProbeGame(bool houseAds = true) {
    if (houseAds) host.openHouseAds(t::shippedAssets(), {}, pf::AdPacing::Rules::unpaced());
    rt = std::make_unique<eng::Runtime>(host.platform(), t::shippedAssets());
    eng::KindId k = rt->registerKind("probe", t::shippedAssets().sprite("bg_level"), [] { return std::make_unique<Probe>(); });
    rt->addScreen({"probe", -1, {{k, 0, 0}}});
    host.attach(*rt);
    host.iterate();
  }
  ~ProbeGame() {
    rt.reset();  // the game goes before the host it stands on
  }
  Probe& probe() { return *Probe::last; }
  // The first frame makes the call and the second brings the probe the ads' answer. So heard
  // already holds an event afterwards, and a test that looks at later ones clears it first.
  void showCard() {
    probe().act = [](pf::Platform& p) { p.adsShowInterstitial(); };
    host.iterate();
    host.iterate();  // (and what it said is heard)
  }
  void showBanner() {
    probe().act = [](pf::Platform& p) { p.adsShowBannerTop(); };
    host.iterate();
    host.iterate();
  }
};

enum class Up { Nothing, Card, Banner };
// BetweenFrames hands the input to event() and then runs a frame; WithTheFrame gives it to
// iterate() itself. The game has to get the same either way.
enum class Way { BetweenFrames, WithTheFrame };

struct FilterCase {
  const char* what;
  Up up;
  std::vector<pf::Input> in;
  int presses, backs, keys;  // what the game got
  bool cardAfter;
};

// Each case is run once each way on a game of its own, 15 cases and 30 games, so no card, banner
// or count carries over from one to the next.
TEST(Host, TheHouseAdsTakeTheirInputBeforeTheGameWhicheverWayItCame) {
  const std::vector<FilterCase> cases = {
      {"a tap with nothing up", Up::Nothing, {{pf::Input::Press, 180, 320, 0}, {pf::Input::Release, 180, 320, 0}}, 1, 0, 0, false},
      {"a key with nothing up", Up::Nothing, {pf::Input::key(pf::Key::A)}, 0, 0, 1, false},
      {"back with nothing up", Up::Nothing, {{pf::Input::Back, 0, 0, 0}}, 0, 1, 0, false},
      {"a tap beside the card", Up::Card, {{pf::Input::Press, 5, 5, 0}, {pf::Input::Release, 5, 5, 0}}, 0, 0, 0, true},
      {"a letter while the card is up", Up::Card, {pf::Input::key(pf::Key::A)}, 0, 0, 0, true},
      {"Tab while the card is up", Up::Card, {pf::Input::key(pf::Key::Tab)}, 0, 0, 0, true},
      {"Backspace while the card is up", Up::Card, {pf::Input::key(pf::Key::Backspace)}, 0, 0, 0, true},
      {"Escape closes the card", Up::Card, {pf::Input::key(pf::Key::Escape)}, 0, 0, 0, false},
      {"Enter closes the card", Up::Card, {pf::Input::key(pf::Key::Return)}, 0, 0, 0, false},
      {"Space closes the card", Up::Card, {pf::Input::key(pf::Key::Space)}, 0, 0, 0, false},
      {"back closes the card", Up::Card, {{pf::Input::Back, 0, 0, 0}}, 0, 0, 0, false},
      {"a tap on the banner", Up::Banner, {{pf::Input::Press, 180, 20, 0}, {pf::Input::Release, 180, 20, 0}}, 0, 0, 0, false},
      {"a tap below the banner", Up::Banner, {{pf::Input::Press, 180, 320, 0}, {pf::Input::Release, 180, 320, 0}}, 1, 0, 0, false},
      {"a key with the banner up", Up::Banner, {pf::Input::key(pf::Key::A)}, 0, 0, 1, false},
      {"back with the banner up", Up::Banner, {{pf::Input::Back, 0, 0, 0}}, 0, 1, 0, false},
  };
  for (Way way : {Way::BetweenFrames, Way::WithTheFrame})
    for (const FilterCase& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (way == Way::BetweenFrames ? ", between frames" : ", with the frame"));
      ProbeGame game;
      if (c.up == Up::Card) game.showCard();
      if (c.up == Up::Banner) game.showBanner();
      // Makes sure the case starts as it says. Without a card up, a letter would reach the game
      // and the counts below would blame the filter.
      ASSERT_EQ(game.host.ads()->cardShown(), c.up == Up::Card);
      ASSERT_EQ(game.host.ads()->bannerShown(), c.up == Up::Banner);
      // One input a frame, as a finger's press and release come.
      for (const pf::Input& i : c.in) {
        if (way == Way::BetweenFrames) {
          const bool took = game.host.event(i);
          game.host.iterate();
          // The case's counts stand for all its inputs: a tap with nothing up has presses 1, so
          // both its press and its release are expected to get through. A case that mixes inputs
          // the game gets with ones it does not would break this.
          EXPECT_EQ(took, c.presses + c.backs + c.keys > 0);
        } else {
          game.host.iterate({i});
          // What the frame's input was, as the game got it (the desktop's frame log counts it).
          const auto& got = game.host.input();
          const bool reached = std::any_of(got.begin(), got.end(), [&](const pf::Input& g) {
            return g.type == i.type && g.code == i.code && g.x == i.x && g.y == i.y;
          });
          EXPECT_EQ(reached, c.presses + c.backs + c.keys > 0);
        }
      }
      // One more frame with no input, so that anything held back a frame is still counted below.
      game.host.iterate();
      Probe& p = game.probe();
      EXPECT_EQ(p.presses, c.presses);
      EXPECT_EQ(p.backs, c.backs);
      EXPECT_EQ(p.keys, c.keys);
      EXPECT_EQ(game.host.ads()->cardShown(), c.cardAfter);
    }
}

TEST(Host, TheGameHearsTheAdsInTheFrameAfterTheyAnswer) {
  // What the ads say in answer to the game's call, or to input that came
  // before a frame, is heard in that frame; to input read with a frame, in the next.
  ProbeGame game;
  Probe& p = game.probe();
  p.act = [](pf::Platform& pl) { pl.adsShowInterstitial(); };
  game.host.iterate();
  // The number has moved on by the time iterate() returns. If it was 7 before, the call was made
  // in frame 7, it reads 8 now, and the answer is expected in frame 8.
  const uint64_t called = game.rt->frameNumber() - 1;
  EXPECT_TRUE(p.heard.empty());
  game.host.iterate();
  ASSERT_EQ(p.heard.size(), 1u);
  EXPECT_EQ(p.heard[0], (std::pair<uint64_t, int>{called + 1, 501}));

  p.heard.clear();
  // False because the card took the key. It closes at once, with no frame run, but the game hears
  // of it only in the next frame.
  EXPECT_FALSE(game.host.event(pf::Input::key(pf::Key::Escape)));
  EXPECT_FALSE(game.host.ads()->cardShown());
  // Read before the frame runs, so it is the number the probe sees in it. Both events come in that
  // one frame, 504 before 505.
  const uint64_t next = game.rt->frameNumber();
  game.host.iterate();
  EXPECT_EQ(p.heard, (std::vector<std::pair<uint64_t, int>>{{next, 504}, {next, 505}}));

  game.showCard();
  p.heard.clear();
  // Here the key comes with the frame, and what the ads say to it is too late for that frame:
  // heard stays empty until the next.
  game.host.iterate({pf::Input::key(pf::Key::Escape)});
  EXPECT_TRUE(p.heard.empty());
  const uint64_t after = game.rt->frameNumber();
  game.host.iterate();
  EXPECT_EQ(p.heard, (std::vector<std::pair<uint64_t, int>>{{after, 504}, {after, 505}}));
}

TEST(Host, WithoutHouseAdsEveryInputIsTheGames) {
  ProbeGame game(false);
  EXPECT_EQ(game.host.ads(), nullptr);
  game.probe().act = [](pf::Platform& p) { p.adsShowInterstitial(); };
  game.host.iterate();
  // With no house ads the show goes through to the machine, and exactly once.
  EXPECT_EQ(std::count(game.machine.calls.begin(), game.machine.calls.end(), "adsShowInterstitial"), 1);
  EXPECT_TRUE(game.host.event(pf::Input::key(pf::Key::A)));
  game.host.iterate({{pf::Input::Back, 0, 0, 0}});
  EXPECT_EQ(game.probe().keys, 1);
  EXPECT_EQ(game.probe().backs, 1);
}

// What a screen reader meets: the game's screen with the house ads over it.
TEST(Host, TheHouseAdsAreReadOverTheGame) {
  enum Show { None, Card, Top, Bottom };
  const struct {
    Show show;
    std::vector<uint64_t> ads;  // the ads' items, in reading order (0: the game's)
    bool gameRead;
  } cases[] = {
      {None, {0}, true},
      {Card, {0, vk::Host::kAdCardId, vk::Host::kAdCloseId}, false},  // the dialog, then its two buttons
      {Top, {vk::Host::kAdBannerId, 0}, true},
      {Bottom, {0, vk::Host::kAdBannerId}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE((int)c.show);
    ProbeGame game;
    std::vector<eng::AccessItem> own;
    // Read from the runtime itself while no ad is up, as the measure of what the game alone has to
    // read.
    game.rt->describe(own);
    ASSERT_FALSE(own.empty());
    if (c.show == Card) game.showCard();
    // Picked for every case but called only for Top and Bottom.
    const auto banner = c.show == Top ? &pf::Platform::adsShowBannerTop : &pf::Platform::adsShowBannerBottom;
    if (c.show == Top || c.show == Bottom) {
      game.probe().act = [banner](pf::Platform& p) { (p.*banner)(); };
      game.host.iterate();
    }
    std::vector<eng::AccessItem> read;
    game.host.describe(read);
    // The ads' items where they stand, the game's (all of them, or none) in their place.
    std::vector<uint64_t> ids;
    // Folds everything that is not an ad's button into a single 0 at the place where it first
    // appears, so the order can be compared however many items the game has.
    bool sawGame = false;
    for (const eng::AccessItem& it : read) {
      // Takes the banner, card and close ids as one unbroken range. The role is checked as well,
      // which keeps the dialog out, so under a card it is the dialog that gives the 0.
      const bool ad = it.id >= vk::Host::kAdBannerId && it.id <= vk::Host::kAdCloseId && it.role == eng::AccessItem::Button;
      const bool dialog = c.show == Card && it.role == eng::AccessItem::Dialog;
      if (ad) ids.push_back(it.id);
      else if (!sawGame) ids.push_back(0), sawGame = true;
      if (!ad && !dialog) {
        EXPECT_TRUE(c.gameRead) << it.name;
      }
    }
    EXPECT_EQ(ids, c.ads);
    // Under a card this is 1 for the dialog and 2 for its buttons, 3 in all; with a banner, the
    // game's own items and one more; with nothing up, the game's own alone.
    EXPECT_EQ(read.size(), (c.gameRead ? own.size() : 1) + (c.ads.size() - 1));
    if (c.show == Card) {
      EXPECT_EQ(read[0].role, eng::AccessItem::Dialog);
      // The close button is last in the reading order, and the focus is on it.
      EXPECT_TRUE(read.back().focused);
    }
  }
}

// Four keys are sent in this test and only the last may reach the probe. The setters answer true
// here only for the call after which neither reason to wait is left.
TEST(Host, TheGameWaitsWhileHiddenOrTurned) {
  ProbeGame game;
  Probe& p = game.probe();
  const uint64_t f0 = game.rt->frameNumber();

  // Hidden: no frame runs, no input is taken; shown again, it goes on.
  EXPECT_FALSE(game.host.setHidden(true));
  EXPECT_TRUE(game.host.paused());
  EXPECT_FALSE(game.host.event(pf::Input::key(pf::Key::A)));
  // A frame asked for while hidden does not run: the number stays, and the key given with it is
  // dropped, not kept for later.
  game.host.iterate({pf::Input::key(pf::Key::A)});
  EXPECT_EQ(game.rt->frameNumber(), f0);
  EXPECT_TRUE(game.host.setHidden(false));
  game.host.iterate();
  EXPECT_EQ(game.rt->frameNumber(), f0 + 1);
  EXPECT_EQ(p.keys, 0);

  // Input that waited for its frame when the phone turned is let go.
  EXPECT_TRUE(game.host.event(pf::Input::key(pf::Key::A)));
  EXPECT_FALSE(game.host.setTurned(true));
  // Both reasons: it goes on only when neither holds.
  EXPECT_FALSE(game.host.setHidden(true));
  // Turned back, but still hidden, so the game does not go on yet.
  EXPECT_FALSE(game.host.setTurned(false));
  EXPECT_TRUE(game.host.setHidden(false));
  game.host.iterate();
  // The key was accepted by event() before the turn, and it must not turn up once the game goes
  // on.
  EXPECT_EQ(p.keys, 0);
  EXPECT_FALSE(game.host.paused());

  // Hidden, what came before it still reaches the game after.
  EXPECT_TRUE(game.host.event(pf::Input::key(pf::Key::A)));
  // Hidden and shown with no frame between. Unlike a turn, this keeps the input that was waiting.
  game.host.setHidden(true);
  game.host.setHidden(false);
  game.host.iterate();
  EXPECT_EQ(p.keys, 1);
}

}  // namespace
