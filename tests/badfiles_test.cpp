// Progress files that are damaged, odd or missing: the game starts, plays,
// and keeps the best level it can find.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>

#include "game/state/progress.h"
#include "inprocess.h"
#include "support.h"

namespace {

struct Case {
  const char* name;
  std::string content;
  double high;     // the best level the game reads (without a backup copy)
  double withBak;  // ... and with a good copy holding 40 beside it
};

std::vector<Case> cases() {
  std::string big(2 << 20, 'x');
  std::string binary;
  for (int i = 0; i < 512; ++i) binary += (char)((i * 131 + 7) & 0xFF);
  return {
      {"empty", "", 1, 1},
      {"truncated", "[score]\nhighsc", 1, 40},
      {"binary", binary, 1, 40},
      {"huge file", big, 1, 40},
      {"crlf", "[score]\r\nhighscore = 12\r\ntes = 0\r\n", 12, 12},
      {"byte order mark", "\xEF\xBB\xBF[score]\nhighscore = 12\n", 12, 12},
      {"no section", "highscore = 12\n", 1, 40},
      {"other section", "[skor]\nhighscore = 12\n", 1, 40},
      {"duplicate keys", "[score]\nhighscore = 12\nhighscore = 12\n", 12, 12},
      {"words", "[score]\nhighscore = dua belas\n", 1, 40},
      {"negative", "[score]\nhighscore = -4\n", 1, 1},
      {"fraction", "[score]\nhighscore = 12.5\n", 12.5, 12.5},
      {"nan", "[score]\nhighscore = nan\n", 1, 40},
      {"infinite", "[score]\nhighscore = inf\n", 1, 40},
      {"very large number", "[score]\nhighscore = 1e300\n", 1e300, 1e300},
      {"nul bytes", std::string("[score]\nhighscore = 1\0\0\0", 24), 1, 40},
  };
}

double bestAfterStart(t::DataDir& d) {
  t::Run r = t::play(std::string(t::kToMenu) + t::solve(1) + "frames 85\n", d.path);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.screenFrame("rmmain"), 90);
  const t::Json* first = r.stateAt(0);
  return first ? (*first)["high"].n : -1;
}

TEST(BadFiles, TheGameStartsPlaysAndKeepsTheBestItCanRead) {
  for (const Case& c : cases()) {
    t::DataDir d;
    d.write("xyz.ini", c.content);
    EXPECT_EQ(bestAfterStart(d), c.high) << c.name;
    // Afterwards the file is whole again.
    EXPECT_TRUE(vk::ProgressFile::looksWhole(d.read("xyz.ini"))) << c.name;
    // What could not be read is kept aside, not lost.
    bool damaged = !c.content.empty() && !vk::ProgressFile::looksWhole(c.content) && c.content.size() < (1u << 20);
    EXPECT_EQ(d.exists("xyz.ini.damaged"), damaged) << c.name;
    if (damaged) {
      EXPECT_EQ(d.read("xyz.ini.damaged"), c.content) << c.name;
    }
  }
}

TEST(BadFiles, ADamagedFileIsRestoredFromItsCopy) {
  for (const Case& c : cases()) {
    t::DataDir d;
    d.write("xyz.ini", c.content);
    d.write("xyz.ini.bak", "[score]\nhighscore = 40\ntes = 0\n");
    EXPECT_EQ(bestAfterStart(d), c.withBak) << c.name;
    std::string ini = d.read("xyz.ini");
    EXPECT_TRUE(vk::ProgressFile::looksWhole(ini)) << c.name;
    if (c.withBak == 40) {
      EXPECT_NE(ini.find("highscore = 40"), std::string::npos) << c.name;
    }
  }
}

TEST(BadFiles, AMissingFileComesBackFromItsCopy) {
  t::DataDir d;
  d.write("xyz.ini.bak", "[score]\nhighscore = 33\ntes = 0\n");
  EXPECT_EQ(bestAfterStart(d), 33);
  EXPECT_NE(d.read("xyz.ini").find("highscore = 33"), std::string::npos);
}

TEST(BadFiles, AFolderInThePlaceOfTheFile) {
  t::DataDir d;
  ::mkdir(d.file("xyz.ini").c_str(), 0755);
  ::mkdir(d.file("xyz1.ini").c_str(), 0755);
  t::Run r = t::play(std::string(t::kToMenu) + t::solve(1) + "frames 85\n", d.path);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.ev("screen", "name", "r1").size(), 1u);
  EXPECT_EQ((*r.last("state"))["high"].n, 2);
}

TEST(BadFiles, EveryWriteLeavesAGoodCopyBeside) {
  t::DataDir d;
  t::play(std::string(t::kToMenu) + t::solve(1) + "frames 2\n", d.path);
  EXPECT_EQ(d.read("xyz.ini"), d.read("xyz.ini.bak"));
  EXPECT_NE(d.read("xyz.ini.bak").find("highscore = 2"), std::string::npos);
}

// Storage that refuses writes: play goes on, nothing is said, and the
// write is tried again with the next change, not every frame.
struct RefusingStore : pf::HeadlessPlatform {
  using pf::HeadlessPlatform::HeadlessPlatform;
  bool refuse = true;
  int tries = 0;
  std::string stored;
  bool fileExists(std::string_view) override { return !stored.empty(); }
  std::optional<std::string> readFile(std::string_view n) override {
    if (n == "xyz.ini" && !stored.empty()) return stored;
    return std::nullopt;
  }
  bool writeFile(std::string_view n, std::string_view data) override {
    if (n != "xyz.ini") return !refuse;
    ++tries;
    if (refuse) return false;
    stored.assign(data);
    return true;
  }
};

TEST(BadFiles, StorageThatRefusesWritesIsRetriedAtTheNextChange) {
  t::DataDir dir;
  std::FILE* sink = std::fopen("/dev/null", "w");
  pf::Trace trace(sink);
  RefusingStore store(trace, dir.path);
  vk::ProgressFile f(store, "xyz.ini");
  f.open();
  f.write("score", "highscore", 5);
  f.close();
  EXPECT_EQ(store.tries, 1);
  for (int i = 0; i < 10; ++i) {
    f.write("score", "highscore", 5);
    f.close();
  }
  EXPECT_EQ(store.tries, 1);  // nothing changed: no retry every frame
  store.refuse = false;
  f.write("score", "highscore", 6);
  f.close();
  EXPECT_EQ(store.tries, 2);
  EXPECT_NE(store.stored.find("highscore = 6"), std::string::npos);
  std::fclose(sink);
}

}  // namespace
