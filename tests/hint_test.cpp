// The riddle panel and its hint ladder, and the free first-letter tile.
#include <gtest/gtest.h>

#include "game/layout.h"
#include "support.h"

namespace {

using t::Json;

// Plays levels through text scripts and reads the trace back: a script opens a level, taps the
// hint button op1a or sends ad events, and dumps the screen wherever it is to be looked at. Checks
// name a dump by its index, counted from 0, so a dump added to a script shifts the index of those
// after it. Expected riddles, clues, masks and decoys come from t::levels(), indexed by level
// number, while ads and messages are counted over the whole run.
std::string openLevel(int L) { return std::string(t::kToMenu) + "level " + std::to_string(L) + "\n"; }

int interstitials(const t::Run& r) { return (int)r.ev("ads", "op", "show_interstitial").size(); }

// Gives -1 when the dump has no op1a, which matches no expected frame, so a missing button fails a
// check just as a wrong frame does.
double hintFrame(const t::Run& r, int dump) {
  const Json* e = t::element(r, "op1a", 0, dump);
  return e ? (*e)["frame"].n : -1;
}

TEST(Hints, TheLadderClimbsWithEachPressOnEveryBand) {
  struct Case {
    int level;
    int frames[4];  // the button's frame after 0, 1, 2, 3 presses
    bool removes;   // the third step takes decoy tiles away
  } cases[] = {{5, {0, 1, 2, 3}, true},   {120, {0, 1, 2, 3}, true}, {24, {0, 1, 2, 3}, false},
               {109, {0, 1, 2, 3}, false}, {121, {0, 1, 3, 3}, false}, {208, {0, 1, 3, 3}, false},
               {209, {0, 1, 3, 3}, false}, {230, {0, 1, 3, 3}, false}};
  for (const Case& c : cases) {
    const Json& lv = t::levels()[c.level];
    // Four dumps around three presses, so dump i shows the screen after i presses. On level 121
    // the second press goes from frame 1 straight to 3, and the third changes nothing but still
    // counts as an ad.
    t::Run r = t::play(openLevel(c.level) + "dump\ntap op1a\ndump\ntap op1a\ndump\ntap op1a\ndump\n");
    ASSERT_EQ(r.status, 0) << r.err;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(hintFrame(r, i), c.frames[i]) << c.level << " after " << i;
    EXPECT_EQ(interstitials(r), 3) << c.level;
    // The riddle always; the clue after one press, at its raise; the mask after two.
    EXPECT_TRUE(t::text(r, lv["riddle"].s, 0)) << c.level;
    EXPECT_FALSE(t::text(r, lv["hint"].s, 0)) << c.level;
    const Json* hint = t::text(r, lv["hint"].s, 1);
    ASSERT_TRUE(hint) << c.level;
    EXPECT_EQ((*hint)["y"].n, vk::layout::kHintButtonY - lv["hint_raise"].n);
    EXPECT_EQ((*hint)["color"].s, "#404040");
    EXPECT_FALSE(t::text(r, lv["mask"].s, 1)) << c.level;
    const Json* mask = t::text(r, lv["mask"].s, 2);
    ASSERT_TRUE(mask) << c.level;
    EXPECT_EQ((*mask)["y"].n, vk::layout::kHintButtonY - lv["mask_raise"].n);
    // Decoys go at the third step, only where the level has them.
    int before = 0, after = 0;
    // Summed over the level's decoys: dump 2 is the last before the third step, dump 3 the first
    // after it.
    for (const Json& d : lv["decoys"].a) {
      before += t::activeCount(r, d.s, 2);
      after += t::activeCount(r, d.s, 3);
    }
    if (c.removes) {
      EXPECT_GT(before, 0) << c.level;
      EXPECT_EQ(after, 0) << c.level;
    } else {
      // With no decoys listed both sums are 0 whatever happened, so the list itself is checked.
      EXPECT_TRUE(lv["decoys"].a.empty()) << c.level;
    }
  }
}

TEST(Hints, AnAdClickAddsAStepAndOtherEventsDoNot) {
  t::Run r = t::play(openLevel(5) + "tap op1a\nads 506\ndump\nads 501\nads 504\nads 505\nads 510\ndump\nads 519\ndump\n");
  EXPECT_EQ(hintFrame(r, 0), 2);  // one press and one click: two steps
  EXPECT_EQ(hintFrame(r, 1), 2);
  // 519 adds a step as 506 did, from 2 to 3. Neither is a show, so the press alone makes up the
  // count of one below.
  EXPECT_EQ(hintFrame(r, 2), 3);
  EXPECT_EQ(interstitials(r), 1);
}

TEST(Hints, PressesAfterTheLastStepStillShowAnAd) {
  t::Run r = t::play(openLevel(150) + "tap op1a\ntap op1a\ntap op1a\ntap op1a\ndump\n");
  EXPECT_EQ(hintFrame(r, 0), 3);
  EXPECT_EQ(interstitials(r), 4);
}

TEST(Hints, DecoysStayGoneAfterAClear) {
  const Json& lv = t::levels()[7];
  ASSERT_FALSE(lv["decoys"].a.empty());
  // A letter of the answer is tapped before the ladder, so that the clear has something to give
  // back: this tile returns to frame 0 while the decoys stay away.
  std::string first = "O" + t::tileAnswer(7).substr(0, 1);
  t::Run r = t::play(openLevel(7) + "tap " + first + "\ntap op1a\ntap op1a\ntap op1a\ntap oCl\ndump\n");
  for (const Json& d : lv["decoys"].a) EXPECT_EQ(t::activeCount(r, d.s), 0) << d.s;
  const Json* tile = t::element(r, first);
  ASSERT_TRUE(tile);
  EXPECT_EQ((*tile)["frame"].n, 0);
  EXPECT_EQ((*r.last("state"))["text"].s, "");
}

TEST(Hints, Level210SellsItsFirstStepOnlyThroughAnAdClick) {
  const Json& lv = t::levels()[210];
  // The dumps follow the first press, the second press, the ad click and the third press. Two
  // presses ask for a click and leave the frame at 0, the click takes it to 1, and the last press
  // goes to 3 with neither message nor ad, so both counts stay at 2.
  t::Run r = t::play(openLevel(210) + "frames 6\ntap op1a\ndump\ntap op1a\ndump\nads 506\ndump\ntap op1a\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  auto msgs = r.ev("message");
  ASSERT_EQ(msgs.size(), 2u);
  EXPECT_EQ((*msgs[0])["text"].s, "Klik Iklan Untuk dapatkan Petunjuk 1");
  EXPECT_FALSE((*msgs[0])["modal"].b);
  EXPECT_EQ(interstitials(r), 2);
  EXPECT_EQ(hintFrame(r, 0), 0);
  EXPECT_EQ(hintFrame(r, 1), 0);
  EXPECT_EQ(hintFrame(r, 2), 1);
  EXPECT_TRUE(t::text(r, lv["hint"].s, 2));
  EXPECT_EQ(hintFrame(r, 3), 3);  // the mask, with no ad
  EXPECT_TRUE(t::text(r, lv["mask"].s, 3));
}

TEST(Hints, Level210WithoutAConnectionOnlyAsksForOne) {
  // Offline from the start, and six frames let a five-frame poll go by before the first press.
  t::Run r = t::play("online 0\n" + openLevel(210) + "frames 6\ntap op1a\ntap op1a\ndump\n");
  auto msgs = r.ev("message");
  ASSERT_EQ(msgs.size(), 2u);
  for (auto* m : msgs) {
    EXPECT_EQ((*m)["text"].s, "Nyalakan koneksi internet/#Coba Lagi");
    EXPECT_FALSE((*m)["modal"].b);
  }
  EXPECT_EQ(interstitials(r), 0);
  EXPECT_EQ(hintFrame(r, 0), 0);
}

TEST(Hints, TheConnectionFlagIsPolledEveryFiveFrames) {
  // Online at the screen start, offline two frames later: the first press
  // within the next five frames still sees the old answer.
  t::Run r = t::play(openLevel(210) + "online 0\ntap op1a\nframes 5\ntap op1a\n");
  // The text tells which answer the press saw: the ad message for online, the other for offline.
  auto msgs = r.ev("message");
  ASSERT_EQ(msgs.size(), 2u);
  EXPECT_EQ((*msgs[0])["text"].s, "Klik Iklan Untuk dapatkan Petunjuk 1");
  EXPECT_EQ((*msgs[1])["text"].s, "Nyalakan koneksi internet/#Coba Lagi");
}

TEST(Hints, AfterARightAnswerThePanelIsGone) {
  const Json& lv = t::levels()[3];
  t::Run r = t::play("frames 1\ntap op1a\n" + t::solve(3) + "frames 1\ndump\ntap op1a\nframes 1\ndump\n");
  EXPECT_FALSE(t::text(r, lv["riddle"].s));
  EXPECT_FALSE(t::text(r, t::levels()[4]["riddle"].s));
  EXPECT_EQ(t::activeCount(r, "op1a"), 0);
  EXPECT_EQ(interstitials(r), 0);
}

TEST(Hints, TheFirstLetterTileShowsItsCaptionOnRelease) {
  int L = 0;
  for (int i = 1; i <= 230 && !L; ++i)
    if (t::levels()[i]["first_letter_tile"].b) L = i;
  // Stops here if no level has the tile, as 0 is not a level to play.
  ASSERT_GT(L, 0);
  // The captions below are written out with an H, so a change of level data shows up here first.
  EXPECT_EQ(t::tileAnswer(L)[0], 'H');
  // A point inside the tile: 16 right of its x of 184 and 14 below its y.
  const std::string at = "200 " + std::to_string((int)vk::layout::kFirstLetterY + 14);
  t::Run r = t::play(openLevel(L) + "dump\npress " + at + "\ndump\nrelease " + at + "\ndump\nframes 1\ndump\n");
  const Json* tile = t::element(r, "op1b");
  ASSERT_TRUE(tile);
  EXPECT_EQ((*tile)["x"].n, 184);
  EXPECT_EQ((*tile)["y"].n, vk::layout::kFirstLetterY);
  EXPECT_FALSE(t::text(r, "Huruf Pertama 'H'", 0));
  EXPECT_FALSE(t::text(r, "Huruf Pertama 'H'", 1));  // acts on the release
  const Json* cap = t::text(r, "Huruf Pertama 'H'", 2);
  ASSERT_TRUE(cap);
  EXPECT_EQ((*cap)["x"].n, 190);
  EXPECT_EQ((*cap)["y"].n, vk::layout::kFirstLetterY + 58);
  EXPECT_EQ((*cap)["color"].s, "#FFFFFF");
  EXPECT_EQ((*cap)["align"].s, "left");
  EXPECT_TRUE(t::text(r, "Huruf Pertama 'H'", 3));
  EXPECT_EQ(interstitials(r), 0);
}

}  // namespace
