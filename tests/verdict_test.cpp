// Enter judges the line; the verdicts run their course.
#include <gtest/gtest.h>

#include "inprocess.h"
#include "support.h"

namespace {

using t::Json;

// Gives the frame number of the first event that matches, or -1 when there is none. So a missing
// sound fails `ASSERT_GT(f0, 0)`, and a missing later event can't equal f0 + 70.
double frameOf(const t::Run& r, const std::string& ev, const std::string& field, const std::string& value) {
  auto l = r.ev(ev, field, value);
  return l.empty() ? -1 : (*l[0])["f"].n;
}

TEST(Verdict, RightAnswerTimeline) {
  t::Run r = t::play("frames 1\n" + t::solve(1) + "frames 90\n");
  ASSERT_EQ(r.status, 0) << r.err;
  double f0 = frameOf(r, "sound", "name", "snTrue");
  ASSERT_GT(f0, 0);
  // The level counts as solved in the very frame of the sound, 80 frames before the screen
  // changes.
  EXPECT_EQ((*r.stateAt(f0))["skor"].n, 2);
  EXPECT_EQ(frameOf(r, "ads", "op", "remove_banner"), f0 + 70);
  EXPECT_EQ(r.screenFrame("r1"), f0 + 80);
}

TEST(Verdict, TheVerdictStandsThenFliesAndThePanelIsGone) {
  t::Game game;
  game.frames(1);
  game.level(1);
  game.state().text = t::tileAnswer(1);
  game.press("oEnter1");
  // `v` is a bare pointer kept across frames: the test ends 71 frames after the press, short of
  // the 80 at which the screen changes.
  eng::Element* v = game.rt->find(game.rt->kindId("oTrue"));
  ASSERT_TRUE(v);
  EXPECT_EQ(game.rt->find(game.rt->kindId("op1a")), nullptr);  // the riddle panel went in that frame
  EXPECT_EQ(v->x, 180);
  EXPECT_EQ(v->y, 320);
  game.frames(69);
  EXPECT_EQ(v->y, 320);
  game.frames(1);  // frame 70
  // 60 pixels a frame upwards from here: 320, 260, 200.
  EXPECT_EQ(v->y, 260);
  game.frames(1);
  EXPECT_EQ(v->y, 200);
}

TEST(Verdict, WrongAnswersFallFasterAndPile) {
  t::Game game;
  game.frames(1);
  game.level(1);
  game.state().text = t::tileAnswer(1) + "A";
  game.press("oEnter1");
  game.frames(5);
  game.press("oEnter1");
  // Index 0 must be the older verdict. The second is 6 frames younger, so when the first reaches
  // frame 20 and moves to 380, it is only at frame 14.
  eng::Element* first = game.rt->find(game.rt->kindId("oFalse"), 0);
  eng::Element* second = game.rt->find(game.rt->kindId("oFalse"), 1);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(game.state().skor, 1);
  // The wrong line stays as typed, which is why the second Enter above had the same text to judge.
  EXPECT_EQ(game.state().text, t::tileAnswer(1) + "A");
  // The first pressed 6 frames before: at its 20th frame it starts falling at 60, at 40 at 120.
  game.frames(13);  // first at frame 19
  EXPECT_EQ(first->y, 320);
  game.frames(1);
  EXPECT_EQ(first->y, 380);
  game.frames(20);
  EXPECT_EQ(first->vspeed, 120);
}

TEST(Verdict, OnlyTheWholeAnswerCounts) {
  std::string a = t::tileAnswer(5);
  std::string oneOff = a;
  // A last letter A becomes B and any other becomes A, so the result always differs from the
  // answer in exactly one place.
  oneOff.back() = oneOff.back() == 'A' ? 'B' : 'A';
  std::string lower = a;
  lower[0] = (char)(lower[0] - 'A' + 'a');
  // In order: nothing typed, one letter short, the last letter doubled, one letter wrong, the
  // first letter in lower case.
  for (const std::string& wrong : {std::string(), a.substr(0, a.size() - 1), a + a.back(), oneOff, lower}) {
    t::Game game;
    game.frames(1);
    game.level(5);
    game.state().text = wrong;
    game.press("oEnter1");
    EXPECT_EQ(game.state().skor, 5) << "'" << wrong << "'";
    EXPECT_TRUE(game.rt->find(game.rt->kindId("oFalse"))) << wrong;
  }
}

TEST(Verdict, EveryAcceptedAnswerOfALevelIsRight) {
  for (int L : {24, 29, 168, 226}) {
    // The list is indexed by the level number itself, with no shift by one.
    for (const Json& a : t::levels()[L]["answers"].a) {
      t::Game game;
      game.frames(1);
      game.level(L);
      game.state().text = a.s;
      game.press("oEnter1");
      EXPECT_EQ(game.state().skor, L + 1) << L << " " << a.s;
      EXPECT_TRUE(game.rt->find(game.rt->kindId("oTrue"))) << a.s;
    }
  }
}

TEST(Verdict, EnterAfterTheLastLevelDoesNothing) {
  t::Game game;
  game.frames(1);
  game.level(230);
  // 231 is what solving level 230 leaves (L + 1). The text is that level's right answer, so only
  // the score can keep a verdict from appearing.
  game.state().skor = 231;
  game.state().text = t::tileAnswer(230);
  game.press("oEnter1");
  EXPECT_EQ(game.state().skor, 231);
  EXPECT_EQ(game.rt->find(game.rt->kindId("oTrue")), nullptr);
  EXPECT_EQ(game.rt->find(game.rt->kindId("oFalse")), nullptr);
}

TEST(Verdict, ASecondEnterJudgesAgainstTheNextLevel) {
  // The second tap falls between the right verdict and the change of screen: it earns one snFalse,
  // leaves skor at 2 and doesn't delay r1.
  t::Run r = t::play("frames 1\n" + t::solve(1) + "frames 8\ntap oEnter1\nframes 80\n");
  ASSERT_EQ(r.status, 0) << r.err;
  double f0 = frameOf(r, "sound", "name", "snTrue");
  EXPECT_EQ(r.ev("sound", "name", "snFalse").size(), 1u);
  EXPECT_EQ((*r.last("state"))["skor"].n, 2);
  EXPECT_EQ(r.screenFrame("r1"), f0 + 80);
}

TEST(Verdict, WhereTheGameGoesAfterTheVerdict) {
  // 199 and 200 pin both sides of the switch from r1 to rmmain; 230 is the last level.
  const std::pair<int, const char*> cases[] = {{199, "r1"}, {200, "rmmain"}, {230, "rmmain"}};
  for (auto [L, screen] : cases) {
    t::Run r = t::play("frames 1\n" + t::solve(L) + "frames 81\n");
    ASSERT_EQ(r.status, 0) << r.err;
    double f0 = frameOf(r, "sound", "name", "snTrue");
    EXPECT_EQ(r.screenFrame(screen), f0 + 80) << L;
    EXPECT_EQ((*r.last("state"))["skor"].n, L + 1) << L;
  }
}

}  // namespace
