// The start-up chain, the back key and the generic screen-order buttons.
#include <gtest/gtest.h>

#include "support.h"

namespace {

TEST(Navigation, StartUpChainPlaysItsSoundsAndReachesTheMenu) {
  t::Run r = t::play("frames 100\n");
  ASSERT_EQ(r.status, 0) << r.err;
  // The splash holds frames 0 to 59 and the logo 60 to 89, so the menu's first frame is 90.
  EXPECT_EQ(r.screenFrame("rmSplash"), 0);
  EXPECT_EQ(r.screenFrame("rmLogo"), 60);
  EXPECT_EQ(r.screenFrame("rmmain"), 90);
  auto jingle = r.ev("sound", "name", "snmain");
  ASSERT_EQ(jingle.size(), 1u);
  EXPECT_EQ((*jingle[0])["f"].n, 50);  // 10 frames before the splash ends, heard on the logo
  EXPECT_FALSE((*jingle[0])["loop"].b);
  auto chime = r.ev("sound", "name", "sn1");
  ASSERT_EQ(chime.size(), 1u);
  EXPECT_EQ((*chime[0])["f"].n, 60);
  // No sound is stopped by the screen change.
  EXPECT_TRUE(r.ev("sound", "op", "stop_all").empty());
  // The ads are set up once, at the very start, in order.
  auto ads = r.ev("ads");
  ASSERT_GE(ads.size(), 3u);
  EXPECT_EQ((*ads[0])["op"].s, "init_banner");
  EXPECT_EQ((*ads[1])["op"].s, "init_interstitial");
  EXPECT_EQ((*ads[2])["op"].s, "show_banner_top");
}

TEST(Navigation, BackKeyOnEachKindOfScreen) {
  // The first ten levels go back to the menu and not to their group screen; levels 15 to 45 return
  // to their group. Level 75 goes to the menu again, this time with a full-screen ad.
  struct Case {
    std::string to;
    const char* expect;
    bool ad;
  } cases[] = {
      {"level 5", "rmmain", false},   {"level 15", "rmLevel2", false}, {"level 25", "rmLevel3", false},
      {"level 35", "rmlevel4", false}, {"level 45", "rmlevel5", false}, {"level 75", "rmmain", true},
      {"goto rmlevel7", "rmmain", false}, {"goto r1", "rmmain", false},
  };
  for (const Case& c : cases) {
    t::Run r = t::play(std::string(t::kToMenu) + c.to + "\nframes 2\nback\nframes 1\n");
    ASSERT_EQ(r.status, 0) << r.err;
    auto screens = r.ev("screen");
    EXPECT_EQ((*screens.back())["name"].s, c.expect) << c.to;
    double f = (*screens.back())["f"].n;
    bool ad = false;
    // The ad must be asked for in the very frame of the screen change; one shown earlier or later
    // does not count.
    for (auto* a : r.ev("ads", "op", "show_interstitial"))
      if ((*a)["f"].n == f) ad = true;
    EXPECT_EQ(ad, c.ad) << c.to;
  }
}

TEST(Navigation, BackKeyWithoutAConnectionStillLeaves) {
  // Level 75 is the case above that asks for an ad, so this shows that leaving does not wait for
  // one when offline.
  t::Run r = t::play(std::string(t::kToMenu) + "online 0\nlevel 75\nback\nframes 1\n");
  EXPECT_EQ((*r.ev("screen").back())["name"].s, "rmmain");
}

TEST(Navigation, BackKeyOnTheMenuEndsTheGame) {
  t::Run r = t::play(std::string(t::kToMenu) + "back\nframes 50\n");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(r.ev("end").size(), 1u);
  // The menu opens in frame 90 and the back key is handled in 91. The 50 frames asked for after it
  // must not run, nor count as a script error.
  EXPECT_EQ((*r.last("end"))["f"].n, 91);
  // Nothing runs after the end.
  EXPECT_LE(r.lines.back()["f"].n, 91);
}

TEST(Navigation, TheGenericButtonsStepAlongTheScreenOrder) {
  // The map's back arrow is the previous screen (the menu); the promotion page's
  // button is the next one (the promotion exit).
  t::Run r = t::play(std::string(t::kToMenu) + "goto rmain\ntap oprev\ngoto rmmore\ntap oNext\n");
  ASSERT_EQ(r.status, 0) << r.err;
  auto screens = r.ev("screen");
  // The last four screens are rmain, rmmain, rmmore and rmpromo, so the third from the end is the
  // one the back arrow led to.
  EXPECT_EQ((*screens[screens.size() - 3])["name"].s, "rmmain");
  EXPECT_EQ((*screens.back())["name"].s, "rmpromo");
}

TEST(Navigation, BadScriptsStopWithTheLineNamed) {
  // Lines count from 1 over the whole script. The last row fails because orm30 is a tile of a
  // group's screen and is not present on the level's own screen.
  const std::pair<const char*, const char*> cases[] = {
      {"frames 1\nfly away\n", "script:2: unknown command"},
      {"frames x\n", "script:1: frames needs"},
      {"frames 1\ntap oNothing\n", "script:2: no such element"},
      {"frames 1\ndismiss\n", "script:2: dismiss"},
      {"frames 1\nlevel 231\n", "script:2: level needs"},
      {"frames 1\ngoto nowhere\n", "script:2: no such screen"},
      {"frames 1\nlevel 30\ntap orm30\n", "script:3: no such element"},
  };
  for (auto [script, msg] : cases) {
    t::Run r = t::play(script);
    EXPECT_EQ(r.status, 2) << script;
    EXPECT_NE(r.err.find(msg), std::string::npos) << script << " -> " << r.err;
  }
}

TEST(Navigation, WhileAModalBoxIsOpenOnlyItsCommandsAreAllowed) {
  t::Run r = t::play(std::string(t::kToMenu) + "goto rmain\ntap olv5\ntap OLV1\n");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("script:4: a message box is open"), std::string::npos) << r.err;
  t::Run ok = t::play(std::string(t::kToMenu) + "goto rmain\ntap olv5\nonline 0\ndump\ndismiss\ntap OLV1\n");
  EXPECT_EQ(ok.status, 0) << ok.err;
  EXPECT_EQ(ok.ev("dismiss").size(), 1u);
  EXPECT_EQ((*ok.ev("screen").back())["name"].s, "rmLevel1");
}

}  // namespace
