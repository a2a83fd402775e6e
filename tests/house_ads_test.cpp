// The house ads of the desktop and the browser: what each call and tap says
// back, in what order, and which touches are theirs.
#include <gtest/gtest.h>

#include "platform/assets.h"
#include "platform/common/house_ads.h"
#include "support.h"

namespace {

using pf::HouseAds;

// Cards come first, then banners, one page per product. The number in an address tells which
// product was showing when it was tapped.
const HouseAds::Pages kPages{{"https://card/0", "https://card/1", "https://card/2", "https://card/3"},
                             {"https://banner/0", "https://banner/1", "https://banner/2", "https://banner/3"}};

struct Service {
  bool online = true;
  std::vector<std::string> opened;
  HouseAds ads{HouseAds::picturesOf(t::shippedAssets()), kPages, [this] { return online; }, [this](const std::string& u) { opened.push_back(u); }};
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
  // Read afresh for each step, because the banner's box depends on whether it was last shown at
  // the top or the bottom.
  HouseAds::Box card = a.cardBox(), banner = a.bannerBox();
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
    // Down on the card and up on its close button: the two ends lie on different targets, so it
    // must neither open the page nor close the card.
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

// In the table a shown card reports 501 and its closing 504 then 505, with 506 ahead of those two
// if it was clicked. A shown banner reports 509 and a tap on it 510. Each showing moves on to the
// next product, even if the last one wasn't clicked.
TEST(HouseAds, EventsInOrder) {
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
      {"after a tap on a card the next one shows", {ShowCard, TapCard, ShowCard}, {501, 506, 504, 505, 501},
       {"https://card/0"}, true, false},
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
      // Collected after each step, which keeps the events in the order of the steps that caused
      // them.
      for (int e : s.events()) got.push_back(e);
    }
    EXPECT_EQ(got, c.events);
    EXPECT_EQ(s.opened, c.opened);
    EXPECT_EQ(s.ads.cardShown(), c.cardAfter);
    EXPECT_EQ(s.ads.bannerShown(), c.bannerAfter);
    EXPECT_TRUE(s.events().empty());  // handed over once only
  }
}

TEST(HouseAds, WhichTouchesAreTheirs) {
  Service s;
  EXPECT_FALSE(s.tap(180, 320));  // nothing shown: the game's
  s.ads.showBanner(false);
  HouseAds::Box b = s.ads.bannerBox();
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
  // The close button's picture sits inside the card's top-right corner; a finger
  // closes it over at least 48 x 48 around it, also a little outside its picture.
  s.ads.showInterstitial();
  HouseAds::Box card = s.ads.cardBox(), close = s.ads.closeBox();
  const eng::SpriteInfo* pic = t::shippedAssets().spriteInfo(t::shippedAssets().sprite("ad_close"));
  ASSERT_TRUE(pic);
  EXPECT_GT(s.ads.closeX() - pic->ox, (card.l + card.r) / 2);
  EXPECT_LE(s.ads.closeX() - pic->ox + pic->w, card.r);
  EXPECT_GE(s.ads.closeY() - pic->oy, card.t);
  EXPECT_LT(close.b, (card.t + card.b) / 2);
  EXPECT_GE(close.r - close.l, 48);
  EXPECT_GE(close.b - close.t, 48);
  ASSERT_TRUE(s.ads.cardShown());
  size_t opened = s.opened.size();
  s.tap(s.ads.closeX() - 24, s.ads.closeY() + 24);  // beside the cross, within a fingertip
  EXPECT_FALSE(s.ads.cardShown());
  EXPECT_EQ(s.opened.size(), opened);  // closed, not clicked
}

TEST(HouseAds, OnlySecurePagesOpen) {
  const struct {
    const char* page;
    bool opens;
  } cases[] = {{"https://store.example/apps?id=1", true}, {"http://store.example/apps?id=1", false},
               {"javascript:alert(1)", false},          {"file:///etc/passwd", false},
               {"https://", false},                      {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.page);
    std::vector<std::string> opened;
    HouseAds ads{HouseAds::picturesOf(t::shippedAssets()), {{c.page}, {c.page}}, [] { return true; },
                 [&](const std::string& u) { opened.push_back(u); }};
    ads.showInterstitial();
    HouseAds::Box card = ads.cardBox();
    ads.pointer(true, 180, (card.t + card.b) / 2);
    ads.pointer(false, 180, (card.t + card.b) / 2);
    ads.showBanner(false);
    HouseAds::Box banner = ads.bannerBox();
    ads.pointer(true, 180, (banner.t + banner.b) / 2);
    ads.pointer(false, 180, (banner.t + banner.b) / 2);
    std::vector<pf::Input> ev;
    ads.takeEvents(ev);
    std::vector<int> codes;
    for (const pf::Input& i : ev) codes.push_back(i.code);
    // The taps count as clicks either way (a hint is bought); only a safe page opens.
    EXPECT_EQ(codes, (std::vector<int>{501, 506, 504, 505, 509, 510}));
    const std::vector<std::string> want = c.opens ? std::vector<std::string>(2, c.page) : std::vector<std::string>();
    EXPECT_EQ(opened, want);
  }
}

}  // namespace

namespace {

// The service paced as shipped, on a clock the test moves (seconds of play).
struct Paced {
  double now = 0;
  std::vector<std::string> opened, declined;
  HouseAds ads{HouseAds::picturesOf(t::shippedAssets()), kPages, [] { return true; },
               [this](const std::string& u) { opened.push_back(u); }, pf::AdPacing([this] { return now; })};
  Paced() {
    ads.declined = [this](const char* call, const char* why) { declined.push_back(std::string(call) + " " + why); };
  }
  std::vector<int> events() {
    std::vector<pf::Input> in;
    ads.takeEvents(in);
    std::vector<int> out;
    for (const pf::Input& i : in) out.push_back(i.code);
    return out;
  }
};

// A card asked for at `at` seconds of play, as a screen begins (newScreen) or
// later on it; shown or declined, and why.
struct CardAsked {
  double at;
  bool newScreen;
  bool shown;
  const char* why;
};

void askCards(const std::vector<CardAsked>& steps) {
  Paced p;
  for (const CardAsked& s : steps) {
    SCOPED_TRACE(s.at);
    p.now = s.at;
    if (s.newScreen) p.ads.screenChanged();
    p.declined.clear();
    p.ads.showInterstitial();
    EXPECT_EQ(p.ads.cardShown(), s.shown);
    // A declined call raises no event: the game hears of no ad at all.
    EXPECT_EQ(p.events(), s.shown ? std::vector<int>{501} : std::vector<int>{});
    EXPECT_EQ(p.declined, s.why ? std::vector<std::string>{std::string("show_interstitial ") + s.why}
                                : std::vector<std::string>{});
    if (p.ads.cardShown()) p.ads.back();
    p.events();
  }
  EXPECT_TRUE(p.opened.empty());
}

// The cards the game asks for between levels.
TEST(HouseAdPacing, CardsWaitForTheFirstMinutesThenKeepAGap) {
  const pf::AdPacing::Rules rules;
  askCards({
      {0, true, false, "first_minutes"},                    // the splash and level 1
      {rules.firstCard - 1, true, false, "first_minutes"},  // still the first levels
      {rules.firstCard, true, true, nullptr},               // the first card
      {rules.firstCard + 30, true, false, "too_soon"},      // the next level change
      {rules.firstCard + rules.cardGap - 1, true, false, "too_soon"},
      {rules.firstCard + rules.cardGap, true, true, nullptr},
      {rules.firstCard + rules.cardGap + 1, true, false, "too_soon"},
  });
}

// A card the player asks for on a screen (a hint bought with an ad) is always
// shown, and counts for the gap of the cards between levels.
TEST(HouseAdPacing, APressOnAScreenIsAlwaysAnswered) {
  const pf::AdPacing::Rules rules;
  askCards({
      {0, true, false, "first_minutes"},   // level 1's interlude
      {10, false, true, nullptr},          // a hint press in the first minute
      {11, false, true, nullptr},          // and the next one at once
      {40, true, false, "first_minutes"},  // the next level change
      {rules.firstCard - 10, false, true, nullptr},
      {rules.firstCard + 5, true, false, "too_soon"},  // the press's card keeps the gap
      {rules.firstCard - 10 + rules.cardGap, true, true, nullptr},
  });
}

TEST(HouseAdPacing, OneAdOnAScreenAndNoneOnTheOpening) {
  Paced p;
  // The splash sets the service up and asks for a banner: declined.
  p.ads.initBanner();
  p.ads.initInterstitial();
  p.ads.showBanner(true);
  EXPECT_FALSE(p.ads.bannerShown());
  EXPECT_EQ(p.declined, std::vector<std::string>{"show_banner_top opening"});
  EXPECT_EQ(p.events(), (std::vector<int>{508, 502}));
  // The logo, the menu, the map: no banner is asked for there, none shows.
  p.ads.screenChanged();
  EXPECT_FALSE(p.ads.bannerShown());
  // A level asks for one: it shows, and lasts that screen only.
  p.ads.screenChanged();
  p.ads.showBanner(true);
  EXPECT_TRUE(p.ads.bannerShown());
  EXPECT_EQ(p.events(), std::vector<int>{509});
  p.ads.screenChanged();  // back to the menu: gone, its place is the game's
  EXPECT_FALSE(p.ads.bannerShown());
  EXPECT_FALSE(p.ads.pointer(true, 180, 25));
  p.ads.pointer(false, 180, 25);
  // A card over a banner: the banner stands aside while the card is up.
  p.ads.showBanner(false);
  p.now = pf::AdPacing::Rules().firstCard;
  p.ads.showInterstitial();
  ASSERT_TRUE(p.ads.cardShown());
  EXPECT_FALSE(p.ads.bannerShown());
  p.ads.back();
  EXPECT_TRUE(p.ads.bannerShown());
  EXPECT_EQ(p.declined.size(), 1u);
  // The game's notice at the screen's foot: a bottom banner stands aside
  // (and is not touched) while it is up, a top one stays.
  p.events();
  p.ads.setNotice(true);
  EXPECT_FALSE(p.ads.bannerShown());
  EXPECT_FALSE(p.ads.pointer(true, 180, 615));
  p.ads.pointer(false, 180, 615);
  p.ads.setNotice(false);
  EXPECT_TRUE(p.ads.bannerShown());
  EXPECT_TRUE(p.ads.pointer(true, 180, 615));
  p.ads.pointer(false, 180, 615);
  p.ads.showBanner(true);
  p.ads.setNotice(true);
  EXPECT_TRUE(p.ads.bannerShown());
  p.ads.setNotice(false);
  EXPECT_EQ(p.events(), (std::vector<int>{510, 509}));  // the tap once it is back, the top one; the notice raises none
}

TEST(HouseAdPacing, UnpacedAnswersEveryCall) {
  HouseAds ads{HouseAds::picturesOf(t::shippedAssets()), kPages, [] { return true; }, nullptr,
               pf::AdPacing([] { return 0.0; }, pf::AdPacing::Rules::unpaced())};
  ads.initBanner();
  ads.showBanner(true);
  EXPECT_TRUE(ads.bannerShown());
  for (int i = 0; i < 3; ++i) {
    ads.showInterstitial();
    EXPECT_TRUE(ads.cardShown());
    ads.back();
  }
}

}  // namespace

namespace {

// The real game, headless: every call is in the trace, and the ones the house
// ads decline say why; the game plays on the same either way. The cards between
// levels are paced; a hint press is answered, level 210's first one too.
TEST(HouseAdPacing, TheTraceSaysWhatWasDeclined) {
  const int firstCardFrames = (int)(pf::AdPacing::Rules().firstCard * 30);
  t::Run r = t::play(std::string(t::kToMenu) + t::solve(1) + "frames 100\nlevel 210\nframes 6\ntap op1a\nads 506\ndump\n" +
                     t::solve(2) + "frames " + std::to_string(firstCardFrames) + "\nlevel 4\ntap op1a\n" +
                     t::solve(5) + "frames 100\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  auto declined = [](const t::Json* l) { return l->has("declined") ? (*l)["declined"].s : std::string(); };
  // The splash's banner is declined; the levels' banners show.
  auto tops = r.ev("ads", "op", "show_banner_top");
  ASSERT_GE(tops.size(), 3u);
  EXPECT_EQ(declined(tops[0]), "opening");
  for (size_t i = 1; i < tops.size(); ++i) EXPECT_EQ(declined(tops[i]), "") << i;
  auto cards = r.ev("ads", "op", "show_interstitial");
  ASSERT_EQ(cards.size(), 5u);
  // Level 1's interlude: the first minutes.
  EXPECT_EQ((*cards[0])["f"].n, r.screenFrame("r1"));
  EXPECT_EQ(declined(cards[0]), "first_minutes");
  // Level 210's first hint in the first minute: shown, and its click bought the step.
  EXPECT_EQ(declined(cards[1]), "");
  const t::Json* hint = t::element(r, "op1a", 0, 0);
  ASSERT_TRUE(hint);
  EXPECT_EQ((*hint)["frame"].n, 1);
  // Level 2's interlude: still the first minutes.
  EXPECT_EQ(declined(cards[2]), "first_minutes");
  // Later, a hint press is shown, and the next level change is then too soon.
  EXPECT_EQ(declined(cards[3]), "");
  EXPECT_EQ(declined(cards[4]), "too_soon");
}

}  // namespace
