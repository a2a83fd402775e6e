// The interlude: the card, sharing it, the Next buttons and where they lead.
#include <gtest/gtest.h>

#include "support.h"

namespace {

using t::Json;

// Builds the start of a script: from the menu, level L is set first and the screen entered after
// it, so the screen opens with L already current. at(20) ends in "level 20" and "goto r1". Callers
// append further commands, each closed by a newline.
std::string at(int L, const std::string& screen = "r1") {
  return std::string(t::kToMenu) + "level " + std::to_string(L) + "\ngoto " + screen + "\n";
}

// Trace events come in order and each match overwrites f, so the last entry into the screen wins.
// A screen never entered gives -1, which makes bannersFrom count every banner of the run.
double lastScreen(const t::Run& r, const std::string& name) {
  double f = -1;
  for (auto* l : r.ev("screen", "name", name)) f = (*l)["f"].n;
  return f;
}

// The bound is inclusive: a banner asked for in frame `from` itself counts. Each comparison adds 0
// or 1.
int bannersFrom(const t::Run& r, double from) {
  int n = 0;
  for (auto* a : r.ev("ads", "op", "show_banner_bottom")) n += (*a)["f"].n >= from;
  return n;
}

// The card is told from other texts by its colour alone. Null means the dump has no such text, so
// callers check before they dereference or rely on a level known to have a card.
const Json* cardText(const t::Run& r, int dump = -1) {
  for (const Json* e : t::texts(r, dump))
    if ((*e)["color"].s == "#400080") return e;
  return nullptr;
}

TEST(Card, ShowsTheQuoteOfTheLevelAboutToBePlayed) {
  for (int L : {2, 77, 121, 199, 200}) {
    t::Run r = t::play(at(L) + "dump\n");
    const Json* c = cardText(r);
    ASSERT_TRUE(c) << L;
    EXPECT_EQ((*c)["s"].s, t::levels()[L]["quote"].s) << L;
    EXPECT_EQ((*c)["align"].s, "center");
  }
  t::Run r = t::play(at(200) + "dump\n");
  EXPECT_EQ((*cardText(r))["s"].s, "SELAMAT!!!# Nantikan Level Selanjutnya!");
}

TEST(Card, DrawsNothingForALevelWithoutACard) {
  // 1 lies below the first level with a card, 201 just past the last one, and 230 is the final
  // level.
  for (int L : {1, 201, 230}) {
    t::Run r = t::play(at(L) + "dump\n");
    EXPECT_FALSE(cardText(r)) << L;
  }
}

TEST(Card, StartsWithItsChimeAndAnInterstitial) {
  t::Run r = t::play(at(10) + "frames 30\n");
  double start = r.screenFrame("r1");
  auto chime = r.ev("sound", "name", "sn1");
  ASSERT_FALSE(chime.empty());
  // The chime may have sounded earlier in the run, so the last one is held against the frame that
  // entered r1.
  EXPECT_EQ((*chime.back())["f"].n, start);
  int ads = 0;
  for (auto* a : r.ev("ads", "op", "show_interstitial")) ads += (*a)["f"].n == start;
  EXPECT_EQ(ads, 1);
}

TEST(Card, SharesTheLevelsShareText) {
  t::Run r = t::play(at(12) + "tap oQuote\ntap oQuote\n");
  auto shares = r.ev("share");
  ASSERT_EQ(shares.size(), 2u);
  EXPECT_EQ((*shares[0])["text"].s, t::levels()[12]["share"].s);
  // 141's card is an ordinary quote; its share text the congratulation.
  t::Run c = t::play(at(141) + "dump\ntap oQuote\n");
  EXPECT_EQ((*cardText(c))["s"].s, t::levels()[141]["quote"].s);
  // rfind with position 0 matches only at the very start, so this checks a prefix and leaves the
  // rest of the share text open.
  EXPECT_EQ((*c.last("share"))["text"].s.rfind("SELAMAT!!!  Nantikan Level Selanjutnya! Download dan Mainkan game Velkaro. \r\n", 0), 0u);
  // No share text: nothing.
  t::Run none = t::play(at(205) + "tap oQuote\n");
  EXPECT_TRUE(none.ev("share").empty());
}

TEST(Next, TheOneTapButtonLeavesAtOnceWithAllSoundsStopped) {
  // The suffix of a level's screen name varies from level to level, so the expected names are
  // written out.
  const std::pair<int, const char*> cases[] = {{2, "rm2b"}, {142, "rm142"}, {141, "rm141k"}, {230, "rm230"}};
  for (auto [L, screen] : cases) {
    t::Run r = t::play(at(L) + "dump\ntap oNext0\nframes 1\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const Json* b = t::element(r, "oNext0");
    ASSERT_TRUE(b);
    // Picture 3 without a tap: the four-tap buttons show the same number only after three taps.
    EXPECT_EQ((*b)["frame"].n, 3);
    EXPECT_EQ((*b)["x"].n, 96);
    EXPECT_EQ((*b)["y"].n, 432);
    // The last screen change and the last stop_all must share one frame, so sounds end neither
    // before nor after the move.
    double f = (*r.ev("screen").back())["f"].n;
    EXPECT_EQ((*r.ev("screen").back())["name"].s, screen) << L;
    auto stops = r.ev("sound", "op", "stop_all");
    ASSERT_FALSE(stops.empty());
    EXPECT_EQ((*stops.back())["f"].n, f);
    // The banner came with the button.
    EXPECT_FALSE(r.ev("ads", "op", "show_banner_bottom").empty());
  }
}

TEST(Next, AfterTheLastLevelTheButtonLeadsToTheMenu) {
  // Solving 230 raises skor to 231, a number with no level behind it, and the button must then
  // choose the menu.
  t::Run r = t::play(std::string(t::kToMenu) + t::solve(230) + "frames 81\ngoto r1\ntap oNext0\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ((*r.last("state"))["skor"].n, 231);
  EXPECT_EQ((*r.ev("screen").back())["name"].s, "rmmain");
}

// A four-tap button: its frame after each tap, when the banner timer
// comes, and the move 25 frames after it.
struct FourTap {
  const char* kind;
  // The tap that starts the banner timer. Nonzero also means that the button later moves up from
  // 552 to 482.
  int bannerTap;  // 0: none
  bool bannerOnCreate;
  // The expected final height only when bannerTap is 0; the other rows must end at 482.
  double startY;
};

TEST(Next, FourTapButtonsCountTapsAndBringTheBannerOnTheirTap) {
  const FourTap cases[] = {{"oNext1", 0, true, 432}, {"oNext2", 2, false, 552}, {"oNext22", 3, false, 552},
                           {"oNext23", 1, false, 552}};
  for (const FourTap& c : cases) {
    std::string screen = std::string("r1_") + c.kind;
    // Visit r1 first, so that its poller has seen the connection.
    t::Run r = t::play(at(20) + "goto " + screen + "\ndump\ntap " + c.kind + "\ndump\ntap " + c.kind +
                       "\ndump\ntap " + c.kind + "\ndump\nframes 40\ndump\ntap " + c.kind + "\nframes 1\n");
    ASSERT_EQ(r.status, 0) << r.err;
    double start = r.screenFrame(screen);
    // Dumps 0 to 3 were taken after 0 to 3 taps, so the dump's index is also the expected picture.
    for (int i = 0; i < 4; ++i) {
      const Json* b = t::element(r, c.kind, 0, i);
      ASSERT_TRUE(b) << c.kind;
      EXPECT_EQ((*b)["frame"].n, i) << c.kind << " after " << i;
    }
    int bottomOnStart = 0, later = 0;
    // Banners before start belong to the r1 visit and are skipped; the rest are split into those
    // of the entry frame and those after it.
    for (auto* a : r.ev("ads", "op", "show_banner_bottom"))
      if ((*a)["f"].n >= start) ((*a)["f"].n == start ? bottomOnStart : later)++;
    EXPECT_EQ(bottomOnStart, c.bannerOnCreate ? 1 : 0) << c.kind;
    EXPECT_EQ(later, c.bannerTap ? 1 : 0) << c.kind;
    const Json* moved = t::element(r, c.kind, 0, 4);
    EXPECT_EQ((*moved)["frame"].n, 3);
    EXPECT_EQ((*moved)["y"].n, c.bannerTap ? 482 : c.startY) << c.kind;
    EXPECT_EQ((*r.ev("screen").back())["name"].s, "rm20t") << c.kind;
    EXPECT_EQ((*r.last("state"))["n"].n, 4);  // kept as left: only a Next button resets it
  }
}

TEST(Next, Next23TimelineWithAConnection) {
  t::Run r = t::play(at(20) + "goto r1_oNext23\ntap oNext23\ndump\nframes 24\ndump\nframes 1\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // The tap's press and release take two frames; the timer comes with the release.
  double tapped = r.screenFrame("r1_oNext23") + 2;
  // Counting from the release leaves out the banner r1 brought. Exactly one remains, so back()
  // below is the one the timer gave.
  ASSERT_EQ(bannersFrom(r, tapped), 1);
  EXPECT_EQ((*r.ev("ads", "op", "show_banner_bottom").back())["f"].n, tapped + 5);
  EXPECT_EQ((*t::element(r, "oNext23", 0, 0))["frame"].n, 1);
  // The move falls between these two dumps: still 552 after 24 frames, 482 after 25, which is 20
  // frames after the banner.
  EXPECT_EQ((*t::element(r, "oNext23", 0, 1))["y"].n, 552);  // tapped + 24
  EXPECT_EQ((*t::element(r, "oNext23", 0, 2))["y"].n, 482);  // tapped + 25
  EXPECT_EQ((*t::element(r, "oNext23", 0, 2))["x"].n, 96);
}

TEST(Next, Next23WithoutAConnectionBringsNoBannerAndNoMove) {
  // The connection is cut before r1 opens, so its poller never reports one. The 30 frames outlast
  // the 25 after which the button would have moved.
  t::Run r = t::play("online 0\n" + at(20) + "frames 6\ngoto r1_oNext23\ntap oNext23\nframes 30\ndump\n");
  EXPECT_EQ(bannersFrom(r, r.screenFrame("r1_oNext23")), 0);
  EXPECT_EQ((*t::element(r, "oNext23"))["y"].n, 552);
  EXPECT_FALSE((*r.last("state"))["internet"].b);
}

TEST(Next, FourQuickTapsLeaveBeforeTheMove) {
  // With two frames a tap, the fourth release comes six frames after the first, well short of the
  // 25 the move needs.
  t::Run r = t::play(at(20) + "goto r1_oNext23\ntap oNext23\ntap oNext23\ntap oNext23\ntap oNext23\nframes 30\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ((*r.ev("screen").back())["name"].s, "rm20t");
  // Leaving discarded the banner timer: no banner afterwards.
  EXPECT_EQ(bannersFrom(r, lastScreen(r, "rm20t")), 0);
}

TEST(Next, PlaysLevelAfterLevelThroughTheInterlude) {
  std::string s = std::string(t::kToMenu) + "level 1\n";
  // No goto here: after each answer the game must reach the interlude by itself within the 80
  // frames, or the tap on oNext0 has no button to hit.
  for (int L = 1; L <= 12; ++L) s += t::typeWord(t::tileAnswer(L)) + "tap oEnter1\nframes 80\ntap oNext0\n";
  t::Run r = t::play(s);
  ASSERT_EQ(r.status, 0) << r.err;
  // Twelve solved levels from a start at 1 give 13, and r1 must have been entered once for each of
  // them.
  EXPECT_EQ((*r.last("state"))["skor"].n, 13);
  EXPECT_EQ((*r.last("state"))["high"].n, 13);
  EXPECT_EQ((*r.ev("screen").back())["name"].s, "rm13m");
  EXPECT_EQ(r.ev("screen", "name", "r1").size(), 12u);
}

}  // namespace
