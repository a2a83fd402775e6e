// The best level reached is kept in xyz.ini, written only when it changes.
#include <gtest/gtest.h>

#include "support.h"

namespace {

// Counts the save events of one file, both ends of the frame range included. The defaults cover
// the whole run; from = 1 leaves out the first frame, and equal ends pick out a single frame.
int saves(const t::Run& r, const std::string& file, double from = 0, double to = 1e18) {
  int n = 0;
  for (auto* l : r.ev("save", "file", file))
    if ((*l)["f"].n >= from && (*l)["f"].n <= to) ++n;
  return n;
}

TEST(Progress, FirstRunStoresLevelOneAndTesZero) {
  t::DataDir d;
  t::Run r = t::play("frames 2\n", d.path);
  ASSERT_EQ(r.status, 0) << r.err;
  // The defaults must already show in the state of frame 0, before any play.
  const t::Json* s = r.stateAt(0);
  ASSERT_TRUE(s);
  EXPECT_EQ((*s)["high"].n, 1);
  EXPECT_EQ((*s)["skor"].n, 1);
  std::string ini = d.read("xyz.ini");
  EXPECT_NE(ini.find("[score]"), std::string::npos) << ini;
  EXPECT_NE(ini.find("highscore = 1"), std::string::npos) << ini;
  EXPECT_NE(ini.find("tes = 0"), std::string::npos) << ini;
}

TEST(Progress, NothingIsWrittenInFramesWhereNothingChanged) {
  t::DataDir d;
  t::Run r = t::play(std::string(t::kToMenu) + "frames 300\n", d.path);
  ASSERT_EQ(r.status, 0) << r.err;
  // The first frame creates the file and stores level 1; xyz1.ini is kept on the logo screen.
  EXPECT_EQ(saves(r, "xyz.ini", 1), 0);
  EXPECT_EQ(saves(r, "xyz1.ini", 61), 0);
  // xyz1.ini: 51 and 1, stored once each file write.
  std::string ini1 = d.read("xyz1.ini");
  EXPECT_NE(ini1.find("highscore = 51"), std::string::npos) << ini1;
  EXPECT_NE(ini1.find("highscore3 = 1"), std::string::npos) << ini1;
}

TEST(Progress, ASolvedLevelIsStoredInTheSameFrameAndReadBackNextRun) {
  t::DataDir d;
  t::Run r = t::play(std::string(t::kToMenu) + t::solve(1) + "frames 2\n", d.path);
  ASSERT_EQ(r.status, 0) << r.err;
  auto right = r.ev("sound", "name", "snTrue");
  ASSERT_EQ(right.size(), 1u);
  // The frame of the right-answer sound serves as the moment of solving; the save and the new best
  // are both looked for in that frame.
  double f = (*right[0])["f"].n;
  EXPECT_EQ(saves(r, "xyz.ini", f, f), 1);
  EXPECT_EQ((*r.stateAt(f))["high"].n, 2);
  EXPECT_NE(d.read("xyz.ini").find("highscore = 2"), std::string::npos);

  // A new run keeps the best but starts at level 1 with the sound on.
  t::Run again = t::play("frames 1\n", d.path);
  const t::Json* s = again.stateAt(0);
  EXPECT_EQ((*s)["high"].n, 2);
  EXPECT_EQ((*s)["skor"].n, 1);
  EXPECT_EQ((*s)["sound"].n, 0);
  // Nothing differs from what the file holds, so even the first frame must not write it.
  EXPECT_EQ(saves(again, "xyz.ini"), 0);
}

TEST(Progress, AReplayBelowTheBestChangesNothingStored) {
  t::DataDir d;
  d.write("xyz.ini", "[score]\nhighscore = 9\ntes = 0\n");
  // Level 3 is solved below a best of 9: the current level moves on to 4, while the best and the
  // file stay as they were. The stored tes matters here, as its absence alone would cause a save.
  t::Run r = t::play(std::string(t::kToMenu) + t::solve(3) + "frames 85\n", d.path);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(saves(r, "xyz.ini"), 0);
  EXPECT_EQ((*r.last("state"))["high"].n, 9);
  EXPECT_EQ((*r.last("state"))["skor"].n, 4);
}

TEST(Progress, SolvingTheLastLevelStores231) {
  t::DataDir d;
  d.write("xyz.ini", "[score]\nhighscore = 230\n");
  // There is no level 231, yet the best still goes one past the last level. The menus tell a
  // finished game from one with level 230 open by this value.
  t::Run r = t::play(std::string(t::kToMenu) + t::solve(230) + "frames 85\n", d.path);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ((*r.last("state"))["high"].n, 231);
  EXPECT_NE(d.read("xyz.ini").find("highscore = 231"), std::string::npos);
}

TEST(Progress, AStoredTesIsKeptAsItIs) {
  t::DataDir d;
  d.write("xyz.ini", "[score]\nhighscore = 4\ntes = 7\n");
  t::Run r = t::play("frames 40\n", d.path);
  // The stored tes shows up in the state under the name aaa.
  EXPECT_EQ((*r.stateAt(0))["aaa"].n, 7);
  EXPECT_EQ(saves(r, "xyz.ini"), 0);
  EXPECT_NE(d.read("xyz.ini").find("tes = 7"), std::string::npos);
}

TEST(Progress, AFileWithoutTesGetsItWrittenOnce) {
  t::DataDir d;
  d.write("xyz.ini", "[score]\nhighscore = 4\n");
  t::Run r = t::play("frames 40\n", d.path);
  // The one save adds the missing key and must keep the best already in the file; a second save in
  // the 40 frames would mean the key is not seen as stored.
  EXPECT_EQ(saves(r, "xyz.ini"), 1);
  std::string ini = d.read("xyz.ini");
  EXPECT_NE(ini.find("highscore = 4"), std::string::npos);
  EXPECT_NE(ini.find("tes = 0"), std::string::npos);
}

}  // namespace

namespace {

// Progress is written on a thread of its own; the trace does not show it.
TEST(Progress, TheTraceIsTheSameOnEveryRunThoughWritesRunOnTheirOwnThread) {
  std::string script = std::string(t::kToMenu);
  // The 81 frames let each verdict finish before the next level is started.
  for (int L = 1; L <= 4; ++L) script += t::solve(L) + "frames 81\n";
  std::vector<std::string> traces;
  for (int run = 0; run < 3; ++run) {
    t::DataDir d;
    t::Run r = t::play(script, d.path);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string all;
    for (const t::Json& j : r.lines) {
      // A trace is cut down to event, frame and file name. A save moved to another frame, or to
      // another place among a frame's events, changes the text, so the comparisons below catch any
      // timing that leaks in from the writing thread.
      all += j["ev"].s + "@" + std::to_string((long)j["f"].n) + (j.has("file") ? ":" + j["file"].s : "") + "\n";
    }
    traces.push_back(all);
    // Each right answer's save is in the frame of the answer, before that frame's state line.
    for (size_t i = 0; i < r.lines.size(); ++i) {
      const t::Json& j = r.lines[i];
      if (j["ev"].s != "sound" || j["name"].s != "snTrue") continue;
      double f = j["f"].n;
      // Index 0 stands for not found. The sound's index i is never below 0, so a missing save
      // fails the first check, and a missing state line fails the second.
      size_t save = 0, state = 0;
      for (size_t k = 0; k < r.lines.size(); ++k) {
        if (r.lines[k]["f"].n != f) continue;
        if (r.lines[k]["ev"].s == "save" && r.lines[k]["file"].s == "xyz.ini") save = k;
        if (r.lines[k]["ev"].s == "state") state = k;
      }
      EXPECT_GT(save, i) << "frame " << f;
      EXPECT_GT(state, save) << "frame " << f;
    }
    EXPECT_EQ(r.ev("save", "file", "xyz.ini").size(), 5u);  // level 1 at the start, then 2 to 5
  }
  EXPECT_EQ(traces[0], traces[1]);
  EXPECT_EQ(traces[0], traces[2]);
}

}  // namespace
