// The main menu, the sound toggle, the level map and the level tiles.
#include <gtest/gtest.h>

#include "game/menus/pulse.h"
#include "support.h"

namespace {

using t::Json;

// Stores a best level in the folder before a run and returns its path, so the call can sit inside
// t::play's argument. The tes line is written too: without it the game adds one itself and saves
// the file on a run where nothing else changed.
std::string withBest(t::DataDir& d, int high) {
  d.write("xyz.ini", "[score]\nhighscore = " + std::to_string(high) + "\ntes = 0\n");
  return d.path;
}

// Dumps are counted from 0 in script order; the default is used by the tests that take a single
// dump. An element that is not in the dump gives -99, which no expected frame equals, so the check
// fails instead of reading through a null pointer.
double frameOf(const t::Run& r, const std::string& kind, int dump = -1) {
  const Json* e = t::element(r, kind, 0, dump);
  return e ? (*e)["frame"].n : -99;
}

// Needs at least one screen event in the trace; the scripts here get theirs from kToMenu.
std::string lastScreen(const t::Run& r) { return (*r.ev("screen").back())["name"].s; }

TEST(Map, FirstRunOnlyTheFirstGroupAndTheFestiveButtonOpen) {
  // The folder starts empty, so the best level is 1. A locked group raises a modal box, hence the
  // dismiss after each of the two locked taps: another tap while the box is open would stop the
  // script. The last tap leaves the map and so must come last.
  t::DataDir d;
  t::Run r = t::play(std::string(t::kToMenu) + "tap olinkmap\nframes 1\ndump\ntap olv2\ndismiss\ntap olv23\ndismiss\n"
                     "frames 1\ndump\ntap olvllebaran\n", d.path);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(frameOf(r, "OLV1", 0), 0);
  EXPECT_EQ(frameOf(r, "olvllebaran", 0), 11);
  // The locked frames follow two rules in these rows. Groups 2 to 6 show 2 * (group - 1), so group
  // 3 shows 4; from group 7 on it is 2 * group, so group 21 shows 42. The shift makes room for
  // frame 11, which olvllebaran uses.
  const std::pair<const char*, int> locked[] = {{"olv2", 2}, {"OLV3", 4}, {"oblv6", 10}, {"OLV7", 14},
                                                {"olv17b", 34}, {"olv21", 42}, {"olv23", 46}};
  for (auto [k, f] : locked) EXPECT_EQ(frameOf(r, k, 0), f) << k;
  auto msgs = r.ev("message");
  ASSERT_EQ(msgs.size(), 2u);
  for (auto* m : msgs) {
    EXPECT_EQ((*m)["text"].s, "Terkunci");
    EXPECT_TRUE((*m)["modal"].b);
  }
  EXPECT_EQ(frameOf(r, "olv2", 1), 2);  // still locked, still here
  EXPECT_EQ(lastScreen(r), "rmlevel6");  // the festive button opens group 6 at any progress
}

TEST(Map, AGroupOpensWhenItsFirstLevelIsReached) {
  // Group g opens at best level 10 * (g - 1) + 1: group 2 at 11, group 7 at 61, group 23 at 221.
  // The rows with 10 and 220 sit one level short of a threshold. An open group shows the frame
  // just below its locked one, as 45 against 46 for group 23.
  const struct {
    int high;
    const char* kind;
    int frame;
    const char* opens;  // nullptr: "Terkunci"
  } cases[] = {{10, "olv2", 2, nullptr},   {11, "olv2", 1, "rmLevel2"},   {21, "OLV3", 3, "rmLevel3"},
               {51, "oblv6", 9, "rmlevel6"}, {61, "OLV7", 13, "rmlevel7"}, {220, "olv23", 46, nullptr},
               {221, "olv23", 45, "rmlevel23"}};
  for (const auto& c : cases) {
    t::DataDir d;
    // The dump comes before the tap, because an open group's tap leaves the map and its buttons
    // with it.
    t::Run r = t::play(std::string(t::kToMenu) + "goto rmain\ndump\ntap " + c.kind + "\n", withBest(d, c.high));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(frameOf(r, c.kind), c.frame) << c.high;
    if (c.opens) {
      EXPECT_EQ(lastScreen(r), c.opens) << c.high;
      EXPECT_TRUE(r.ev("message").empty());
    } else {
      // A refused tap must leave the player on the map as well as show the message; checking the
      // text alone would miss a game that did both.
      EXPECT_EQ(lastScreen(r), "rmain") << c.high;
      EXPECT_EQ((*r.last("message"))["text"].s, "Terkunci");
    }
  }
}

// Group 17's button lies under the box's OK: the release of the tap that
// opened "Terkunci" lands on OK and must leave it open.
TEST(Map, ATapOnALockedGroupUnderOkLeavesTerkunciOpenUntilOkIsPressed) {
  t::DataDir d;
  // (150, 395) is on OK (120..240 x 366..414) and on group 18's button.
  t::Run r = t::play(std::string(t::kToMenu) + "tap olinkmap\ndump\ntap olv18\ndump\npress 150 395\ndump\n"
                     "release 150 395\ndump\n", d.path);
  ASSERT_EQ(r.status, 0) << r.err;
  // Dump 0 is taken before the tap, so it gives the button's place with no box on the screen.
  const Json* g18 = t::element(r, "olv18", 0, 0);
  ASSERT_NE(g18, nullptr);
  const Json& b = (*g18)["box"];
  // Guards the premise of the test: if the layout moved group 18 away from this point, the later
  // checks would pass without proving anything. The left and top edges are inside the box, the
  // right and bottom ones are not.
  ASSERT_TRUE(b[0].n <= 150 && 150 < b[2].n && b[1].n <= 395 && 395 < b[3].n) << "group 18 lies under OK";
  auto msgs = r.ev("message");
  ASSERT_EQ(msgs.size(), 1u);
  EXPECT_EQ((*msgs[0])["text"].s, "Terkunci");
  EXPECT_NE(t::text(r, "Terkunci", 1), nullptr);  // after the tap, press and release
  EXPECT_NE(t::text(r, "Terkunci", 2), nullptr);  // OK is down, not yet released
  EXPECT_EQ(t::text(r, "Terkunci", 3), nullptr);  // released on OK: gone
  // One dismiss in the whole run shows that the box closed on OK's release and not already on the
  // release of the first tap.
  ASSERT_EQ(r.ev("dismiss").size(), 1u);
  EXPECT_EQ(lastScreen(r), "rmain");
}

TEST(Map, ThePlayButtonLeadsToTheMapUntilEveryLevelIsSolved) {
  // 231 is the best level once level 230 is solved: nothing is left to open.
  for (int high : {1, 16, 17, 120, 201, 230, 231}) {
    t::DataDir d;
    // The message stays until the player dismisses it, and the menu after it.
    const bool done = high > 230;
    // The dismiss line is added only when a message is due, since a dismiss with no box open stops
    // a script with status 2.
    t::Run r = t::play(std::string(t::kToMenu) + "tap oplay\n" + (done ? "dismiss\n" : "") + "frames 5\n",
                       withBest(d, high));
    ASSERT_EQ(r.status, 0) << r.err;
    if (!done) {
      EXPECT_EQ(lastScreen(r), "rmain") << high;
      EXPECT_TRUE(r.ev("message").empty()) << high;
    } else {
      EXPECT_EQ(lastScreen(r), "rmmain") << high;
      auto msgs = r.ev("message");
      ASSERT_EQ(msgs.size(), 1u);
      EXPECT_EQ((*msgs[0])["text"].s, "Nantikan Level Berikutnya");
      EXPECT_TRUE((*msgs[0])["modal"].b);
    }
    // Whatever the play button says, the map entry beside it always leads on.
    t::Run m = t::play(std::string(t::kToMenu) + "tap olinkmap\n", d.path);
    EXPECT_EQ(lastScreen(m), "rmain") << high;
  }
}

TEST(Tiles, OpenUpToTheBestLevelReached) {
  t::DataDir d;
  // The tap on the locked orm3 comes first and must leave the screen usable, because the tap on
  // orm2 then has to open its level in the same run.
  t::Run r = t::play(std::string(t::kToMenu) + "goto rmLevel1\ndump\ntap orm3\ndismiss\nframes 1\ndump\ntap orm2\n",
                     withBest(d, 2));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(frameOf(r, "orm1", 0), 0);
  // An open tile shows its place in the group counted from 0, so orm2 shows 1. Frame 10, one past
  // those ten, is the locked look.
  EXPECT_EQ(frameOf(r, "orm2", 0), 1);
  EXPECT_EQ(frameOf(r, "orm3", 0), 10);
  EXPECT_EQ((*r.ev("message")[0])["text"].s, "Terkunci");
  EXPECT_EQ(frameOf(r, "orm3", 1), 10);  // a locked tile stays locked and changes nothing
  EXPECT_EQ(lastScreen(r), "rm2b");
  // Opening a tile makes its level the current one, so skor goes from its starting 1 to 2, while
  // the best stays as stored.
  EXPECT_EQ((*r.last("state"))["skor"].n, 2);
  EXPECT_EQ((*r.last("state"))["high"].n, 2);
}

TEST(Tiles, ALockedTileChangesNoState) {
  t::DataDir d;
  // 44 is the tightest case: level 45 is the very next one and must still be refused. A change in
  // skor would show that the tile had picked its level before checking the lock.
  t::Run r = t::play(std::string(t::kToMenu) + "goto rmlevel5\ntap orm45\n", withBest(d, 44));
  EXPECT_EQ((*r.last("message"))["text"].s, "Terkunci");
  EXPECT_EQ((*r.last("state"))["skor"].n, 1);
  EXPECT_EQ((*r.last("state"))["high"].n, 44);
  EXPECT_EQ(lastScreen(r), "rmlevel5");
}

TEST(Tiles, EveryTileOpensAfterTheLastLevelAndReplaysWithoutLoweringTheBest) {
  // With all levels solved, tile L shows frame (L - 1) % 10: 48 gives 7, 100 gives 9 and 101 gives
  // 0. The rows favour first and last tiles of a group, where an error of one would show, and
  // kinds whose names depart from the usual orm pattern.
  const struct {
    const char* screen;
    const char* kind;
    int frame;
    const char* level;
  } cases[] = {{"rmlevel5", "otm48", 7, "rm48v"},   {"rmlevel12", "om117", 6, "rm117m"},
               {"rmlevel10", "orm100", 9, "rm100v"}, {"rmlevel11", "orm101", 0, "rm101w"},
               {"rmlevel23", "orm221", 0, "rm221"},  {"rmlevel23", "orm230", 9, "rm230"},
               {"rmLevel1", "orm10", 9, "rm10j"},    {"rmLevel2", "orm11", 0, "rm11k"}};
  for (const auto& c : cases) {
    t::DataDir d;
    t::Run r = t::play(std::string(t::kToMenu) + "goto " + c.screen + "\ndump\ntap " + c.kind + "\nframes 1\n",
                       withBest(d, 231));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(frameOf(r, c.kind), c.frame) << c.kind;
    EXPECT_EQ(lastScreen(r), c.level) << c.kind;
    // Opening an old level sets the current level far below the best; the best must not follow it
    // down.
    EXPECT_EQ((*r.last("state"))["high"].n, 231);
  }
}

TEST(Pulse, FollowsItsRhythmAndDrift) {
  // The scale rises for 50 steps and falls for 49; after that each round is 51 up and 49 down, so
  // it drifts by two steps every 100. The slow one goes 0.98 + 50 * 0.001 = 1.03, then 1.03 -
  // 0.049 = 0.981, then 0.981 + 0.051 = 1.032. By frame 1000 the drift has lifted it to 1.0.
  const struct {
    int frame;
    double slow, fast;
  } table[] = {{50, 1.03, 1.2}, {99, 0.981, 1.004}, {150, 1.032, 1.208}, {199, 0.983, 1.012}, {1000, 1.0, 1.08}};
  double a1 = 1, s1 = 0.98, a2 = 1, s2 = 1;
  int f = 0;
  for (const auto& row : table) {
    // The count and both pulses carry on from row to row, so the rows must stay in rising frame
    // order.
    while (f < row.frame) {
      vk::pulseStep(a1, s1, 0.001);
      vk::pulseStep(a2, s2, 0.004);
      ++f;
    }
    EXPECT_NEAR(s1, row.slow, 1e-9) << row.frame;
    EXPECT_NEAR(s2, row.fast, 1e-9) << row.frame;
  }
}

TEST(Pulse, TheButtonsOnTheMapBreathe) {
  t::Run r = t::play(std::string(t::kToMenu) + "goto rmain\nframes 49\ndump\nframes 50\ndump\n");
  // Dumped after 50 and 100 frames of the map (its first frame is the goto's).
  const Json* g1 = t::element(r, "OLV1", 0, 0);
  ASSERT_TRUE(g1);
  EXPECT_NEAR((*g1)["scale"].n, 1.03, 1e-9);
  EXPECT_NEAR((*t::element(r, "olvllebaran", 0, 0))["scale"].n, 1.0, 1e-9);
  // Step 100 is the first rise after the low point: 0.981 at step 99 plus 0.001.
  EXPECT_NEAR((*t::element(r, "OLV1", 0, 1))["scale"].n, 0.982, 1e-9);
  t::Run g2 = t::play(std::string(t::kToMenu) + "goto rmLevel2\nframes 49\ndump\n");
  EXPECT_NEAR((*t::element(g2, "object588"))["scale"].n, 1.05, 1e-9);
}

TEST(Menu, TwoSoundTogglesMuteThenBringTheMusicBack) {
  t::Run r = t::play(std::string(t::kToMenu) + "frames 2\ndump\ntap osound\nframes 1\ndump\ntap osound\nframes 1\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(frameOf(r, "osound", 0), 0);
  EXPECT_EQ(frameOf(r, "osound", 1), 1);
  EXPECT_EQ(frameOf(r, "osound", 2), 0);
  auto states = r.ev("state");
  std::vector<double> sounds;
  for (auto* s : states) sounds.push_back((*s)["sound"].n);
  // The flag is 0 with sound on and 1 when muted, so the run must end at 0 and pass through 1 on
  // the way.
  EXPECT_EQ(sounds.back(), 0);
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), 1), sounds.end());
  // Muted: every frame stops all sounds. Each release starts the tune afresh, looping.
  auto loops = r.ev("sound", "name", "snawal");
  int looping = 0;
  // The menu's own single start of the tune is among these events with loop false; adding up the
  // flags leaves it out.
  for (auto* l : loops) looping += (*l)["loop"].b;
  EXPECT_EQ(looping, 3);  // the play button's screen start and two toggles
  int stops = (int)r.ev("sound", "op", "stop_all").size();
  EXPECT_GE(stops, 3);
  // Keeps the last frame past 95 whose state has the sound on. The limit skips the states from
  // before the first toggle, which also read 0: the two waited frames are 91 and 92, the first tap
  // takes 93 and 94, and 95 is the frame after it.
  double unmuted = 0;
  for (auto* s : states)
    if ((*s)["sound"].n == 0 && (*s)["f"].n > 95) unmuted = (*s)["f"].n;
  for (auto* s : r.ev("sound", "op", "stop_all")) EXPECT_LT((*s)["f"].n, unmuted);
}

TEST(Menu, TheTraceKeepsBothStartsOfTheTune) {
  // The play button starts the tune looping and the menu's music element starts it once;
  // the backends play one copy, and the trace records both calls in the menu's first frame.
  t::Run r = t::play(std::string(t::kToMenu) + "frames 2\n");
  ASSERT_EQ(r.status, 0) << r.err;
  auto starts = r.ev("sound", "name", "snawal");
  ASSERT_EQ(starts.size(), 2u);
  std::vector<bool> loops;
  for (auto* s : starts) {
    EXPECT_EQ((*s)["op"].s, "play");
    EXPECT_EQ((*s)["f"].n, r.screenFrame("rmmain"));
    loops.push_back((*s)["loop"].b);
  }
  // One start loops and the other does not; which comes first is left open.
  EXPECT_NE(loops[0], loops[1]);
}

TEST(Menu, TheExitButtonActsOnlyOnARelease) {
  // The press and the release are apart, so this run must not end the game. The second run taps
  // the button properly, and its five extra frames would expose a second end event.
  t::Run out = t::play(std::string(t::kToMenu) + "press 300 600\nrelease 100 100\nframes 2\ndump\n");
  EXPECT_TRUE(out.ev("end").empty());
  EXPECT_EQ(frameOf(out, "omenuexit"), 2);
  t::Run in = t::play(std::string(t::kToMenu) + "tap omenuexit\nframes 5\n");
  EXPECT_EQ(in.ev("end").size(), 1u);
}

TEST(Menu, LeavingTheMenuStopsItsTune) {
  t::Run r = t::play(std::string(t::kToMenu) + "tap olinkmap\n");
  auto stops = r.ev("sound", "op", "stop");
  ASSERT_EQ(stops.size(), 1u);
  EXPECT_EQ((*stops[0])["name"].s, "snawal");
  // The stop is tied to the frame in which the map opens, not to the frame of the press that led
  // there.
  EXPECT_EQ((*stops[0])["f"].n, r.screenFrame("rmain"));
}

TEST(Menu, AReturningPlayerReachesAndReplaysAnyReachedLevel) {
  t::DataDir d;
  // Level 1 is opened through its tile and level 2 through the next button, so both ways in are
  // covered. The 80 frames after Enter let the verdict play out before the next tap.
  t::Run first = t::play(std::string(t::kToMenu) + "tap oplay\ntap OLV1\ntap orm1\n" + t::typeWord(t::tileAnswer(1)) +
                             "tap oEnter1\nframes 80\ntap oNext0\n" + t::typeWord(t::tileAnswer(2)) +
                             "tap oEnter1\nframes 80\n",
                         d.path);
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ((*first.last("state"))["high"].n, 3);
  // The same folder carries the best level of 3 into this run. Solving level 2 again moves skor on
  // to 3 but gives no new best.
  t::Run second = t::play(std::string(t::kToMenu) + "tap olinkmap\ntap OLV1\ntap orm2\n" + t::typeWord(t::tileAnswer(2)) +
                              "tap oEnter1\nframes 80\n",
                          d.path);
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(second.ev("sound", "name", "snTrue").size(), 1u);
  EXPECT_EQ((*second.last("state"))["high"].n, 3);
  EXPECT_EQ((*second.last("state"))["skor"].n, 3);
}

}  // namespace
