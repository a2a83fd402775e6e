// Progress files that are damaged, odd, missing, linked elsewhere or not
// readable: the game starts, plays, and never stores a lower best level.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cmath>
#include <set>

#include "faults.h"
#include "game/game.h"
#include "game/state/progress.h"
#include "inprocess.h"
#include "support.h"

namespace {

const char* const kCopy40 = "[score]\nhighscore = 40\ntes = 0\n";

struct Case {
  const char* name;
  std::string content;
  double alone;    // the best level at the end of the first frame, with no copy beside
  double withCopy; // ... and with a good copy holding 40 beside it
  bool damaged;    // set aside as xyz.ini.damaged before it is replaced
};

std::vector<Case> cases() {
  std::string big(2 << 20, 'x');
  std::string binary;
  for (int i = 0; i < 512; ++i) binary += (char)((i * 131 + 7) & 0xFF);
  return {
      {"empty", "", 1, 40, false},
      {"section alone", "[score]\n", 1, 40, false},
      {"zero", "[score]\nhighscore = 0\ntes = 0\n", 1, 40, false},
      {"negative", "[score]\nhighscore = -5\n", 1, 40, false},
      {"below one", "[score]\nhighscore = 0.5\n", 1, 40, false},
      {"truncated", "[score]\nhighsc", 1, 40, true},
      {"binary", binary, 1, 40, true},
      {"huge file", big, 1, 40, true},
      {"crlf", "[score]\r\nhighscore = 12\r\ntes = 0\r\n", 12, 40, false},
      {"crlf, ahead of the copy", "[score]\r\nhighscore = 52\r\ntes = 0\r\n", 52, 52, false},
      {"cr alone (an old Mac's)", "[score]\rhighscore = 12\rtes = 0\r", 12, 40, false},
      {"cr alone, ahead of the copy", "[score]\rhighscore = 52\r", 52, 52, false},
      {"line ends mixed", "[score]\r\nhighscore = 12\rtes = 0\n", 12, 40, false},
      {"keys in upper case", "[SCORE]\nHIGHSCORE = 45\nTES = 0\n", 45, 45, false},
      {"keys in mixed case", "[Score]\nHighScore = 12\n", 12, 40, false},
      {"words after the section's name", "[score] lagi\nhighscore = 12\n", 12, 40, true},
      {"byte order mark", "\xEF\xBB\xBF[score]\nhighscore = 12\n", 12, 40, false},
      {"no section", "highscore = 12\n", 1, 40, true},
      {"other section", "[skor]\nhighscore = 12\n", 1, 40, true},
      {"duplicate keys", "[score]\nhighscore = 12\nhighscore = 45\n", 45, 45, false},
      {"words", "[score]\nhighscore = dua belas\n", 1, 40, true},
      {"fraction", "[score]\nhighscore = 12.5\n", 12.5, 40, false},
      {"nan", "[score]\nhighscore = nan\n", 1, 40, true},
      {"infinite", "[score]\nhighscore = inf\n", 1, 40, true},
      {"very large number", "[score]\nhighscore = 1e300\n", 1e300, 1e300, false},
      {"nul bytes", std::string("[score]\nhighscore = 1\0\0\0", 24), 1, 40, true},
      {"good line, then junk", "[score]\nhighscore = 50\n" + binary, 50, 50, true},
  };
}

double storedBest(const std::string& text) {
  vk::IniRead r = vk::parseProgress(text);
  auto it = r.values.find("highscore");
  return it == r.values.end() ? 0 : it->second;
}

mode_t modeOf(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

TEST(BadFiles, TheBestOfTheFileAndItsCopyIsKept) {
  for (bool withCopy : {false, true}) {
    for (const Case& c : cases()) {
      SCOPED_TRACE(std::string(c.name) + (withCopy ? ", with a copy" : ", alone"));
      t::DataDir d;
      d.write("xyz.ini", c.content);
      ::chmod(d.file("xyz.ini").c_str(), 0640);
      if (withCopy) d.write("xyz.ini.bak", kCopy40);
      t::Run r = t::play(std::string(t::kToMenu) + t::solve(1) + "frames 85\n", d.path);
      ASSERT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.screenFrame("rmmain"), 90);
      double want = withCopy ? c.withCopy : c.alone;
      EXPECT_EQ((*r.stateAt(0))["high"].n, want);
      // The file is whole again and holds the best; the copy never went down.
      std::string ini = d.read("xyz.ini");
      EXPECT_TRUE(vk::ProgressFile::looksWhole(ini)) << ini;
      EXPECT_EQ(storedBest(ini), std::max(want, 2.0));
      if (withCopy) {
        EXPECT_GE(storedBest(d.read("xyz.ini.bak")), 40);
      }
      // What could not be read is set aside whole, whatever its size, with its mode.
      EXPECT_EQ(d.exists("xyz.ini.damaged"), c.damaged);
      if (c.damaged) {
        EXPECT_TRUE(d.read("xyz.ini.damaged") == c.content);
        EXPECT_EQ(modeOf(d.file("xyz.ini.damaged")) & 0777, 0640u);
      }
    }
  }
}

TEST(BadFiles, APartlyDamagedFileKeepsWhatCanStillBeRead) {
  struct Partial {
    const char* name;
    std::string content;
    double high, tes;
  } partials[] = {
      {"unreadable best, tes beside it", "[score]\nhighscore = tujuh\ntes = 7\n", 1, 7},
      {"junk line between", "[score]\nhighscore = 30\n\x01\x02garbage\ntes = 7\n", 30, 7},
      {"cut inside the last line", "[score]\ntes = 7\nhighsc", 1, 7},
  };
  for (const Partial& p : partials) {
    SCOPED_TRACE(p.name);
    t::DataDir d;
    d.write("xyz.ini", p.content);
    t::Run r = t::play("frames 3\n", d.path);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ((*r.stateAt(0))["high"].n, p.high);
    EXPECT_EQ((*r.stateAt(0))["aaa"].n, p.tes);
    vk::IniRead now = vk::parseProgress(d.read("xyz.ini"));
    EXPECT_EQ(now.values["tes"], p.tes);
    EXPECT_EQ(now.values["highscore"], p.high);
  }
}

TEST(BadFiles, AMissingOrLaggingFileIsPutRightFromItsCopy) {
  struct Lag {
    const char* name;
    const char* file;  // null: missing
    double copy, want;
  } lags[] = {
      {"missing file", nullptr, 33, 33},
      {"copy one write ahead", "[score]\nhighscore = 40\ntes = 0\n", 41, 41},
      {"file one write ahead", "[score]\nhighscore = 41\ntes = 0\n", 40, 41},
  };
  for (const Lag& l : lags) {
    SCOPED_TRACE(l.name);
    t::DataDir d;
    if (l.file) d.write("xyz.ini", l.file);
    d.write("xyz.ini.bak", "[score]\nhighscore = " + std::to_string((int)l.copy) + "\ntes = 0\n");
    t::Run r = t::play("frames 2\n", d.path);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ((*r.stateAt(0))["high"].n, l.want);
    EXPECT_EQ(storedBest(d.read("xyz.ini")), l.want);
    EXPECT_GE(storedBest(d.read("xyz.ini.bak")), l.copy);
  }
}

TEST(BadFiles, AFolderInThePlaceOfTheFileLeavesTheCopyToKeepProgress) {
  t::DataDir d;
  ::mkdir(d.file("xyz.ini").c_str(), 0755);
  ::mkdir(d.file("xyz1.ini").c_str(), 0755);
  t::Run r = t::play(std::string(t::kToMenu) + t::solve(1) + "frames 85\n", d.path);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.ev("screen", "name", "r1").size(), 1u);
  EXPECT_EQ((*r.last("state"))["high"].n, 2);
  EXPECT_EQ(storedBest(d.read("xyz.ini.bak")), 2);
  // The next run reads it back from the copy.
  t::Run again = t::play("frames 1\n", d.path);
  EXPECT_EQ((*again.stateAt(0))["high"].n, 2);
}

TEST(BadFiles, EveryWriteLeavesAGoodCopyBesideAndNothingElse) {
  t::DataDir d;
  t::play(std::string(t::kToMenu) + t::solve(1) + "frames 2\n", d.path);
  EXPECT_EQ(d.read("xyz.ini"), d.read("xyz.ini.bak"));
  EXPECT_EQ(storedBest(d.read("xyz.ini.bak")), 2);
  // Private files, and no temporary file left behind.
  EXPECT_EQ(modeOf(d.file("xyz.ini")) & 0777, 0600u);
  std::set<std::string> names;
  if (DIR* dir = ::opendir(d.path.c_str())) {
    while (dirent* e = ::readdir(dir))
      if (e->d_name[0] != '.') names.insert(e->d_name);
    ::closedir(dir);
  }
  EXPECT_EQ(names, (std::set<std::string>{"xyz.ini", "xyz.ini.bak", "xyz1.ini", "xyz1.ini.bak"}));
}

TEST(BadFiles, NothingOutsideTheFolderIsWrittenThroughALink) {
  struct Link {
    const char* name;   // a link of this name in the data folder points outside it
    const char* ini;    // xyz.ini's content first (null: none, or the link itself)
    double best;        // the best level stored afterwards
  } links[] = {
      {"xyz.ini", nullptr, 2},
      {"xyz.ini.bak", "[score]\nhighscore = 4\ntes = 0\n", 4},
      {"xyz.ini.tmp", "[score]\nhighscore = 4\ntes = 0\n", 4},
      {"xyz.ini.damaged", "[score]\nhighscore = empat\n", 2},
      {"xyz1.ini", nullptr, 2},
  };
  for (const Link& l : links) {
    SCOPED_TRACE(l.name);
    t::DataDir d, outside;
    const std::string secret = "not a progress file\n";
    outside.write("target", secret);
    ::chmod(outside.file("target").c_str(), 0644);
    if (l.ini) d.write("xyz.ini", l.ini);
    ASSERT_EQ(::symlink(outside.file("target").c_str(), d.file(l.name).c_str()), 0);
    t::Run r = t::play(std::string(t::kToMenu) + t::solve(1) + "frames 85\n", d.path);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(outside.read("target"), secret);
    EXPECT_EQ(modeOf(outside.file("target")) & 0777, 0644u);
    // The game's own file is a plain file in its folder, with its progress.
    EXPECT_TRUE(S_ISREG(modeOf(d.file("xyz.ini"))));
    EXPECT_EQ(storedBest(d.read("xyz.ini")), l.best);
    // A damaged file's bytes are never copied anywhere: it keeps its name aside.
    if (d.exists("xyz.ini.damaged") && !S_ISLNK(modeOf(d.file("xyz.ini.damaged")))) {
      EXPECT_NE(d.read("xyz.ini.damaged"), secret);
    }
  }
}

TEST(BadFiles, TemporaryFilesLeftByAKilledGameAreRemovedOnceOld) {
  t::DataDir d;
  d.write("xyz.ini", "[score]\nhighscore = 5\ntes = 0\n");
  d.write("xyz.ini.tmp-123-4-abc", "[score]\nhighscore = 4\n");
  d.write("xyz1.ini.tmp-999-0-def", "[score]\n");
  d.write("keep.txt", "not ours");
  struct timeval old[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
  ::utimes(d.file("xyz.ini.tmp-123-4-abc").c_str(), old);
  ::utimes(d.file("keep.txt").c_str(), old);
  t::Run r = t::play("frames 2\n", d.path);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(d.exists("xyz.ini.tmp-123-4-abc"));
  EXPECT_TRUE(d.exists("xyz1.ini.tmp-999-0-def"));  // young: perhaps another game's write
  EXPECT_TRUE(d.exists("keep.txt"));
  EXPECT_EQ(storedBest(d.read("xyz.ini")), 5);
}

// In this process, with storage whose calls fail on purpose.
struct FaultyGame {
  t::FaultySys sys;
  t::DataDir dir;
  std::unique_ptr<t::Game> game;
  void start() { game = std::make_unique<t::Game>(dir.path, &sys); }
  int messages(const std::string& text) {
    int n = 0;
    for (const t::Json& j : game->traceLines())
      if (j["ev"].s == "message" && j["text"].s == text) {
        EXPECT_FALSE(j["modal"].b);
        ++n;
      }
    return n;
  }
};

const char* const kUnsaved = "Progres tidak dapat disimpan";

TEST(BadFiles, AFileThatCannotBeReadIsNotWrittenOverUntilItCanBe) {
  struct Fault {
    const char* call;
    int err;
  } faults[] = {{"read", EIO}, {"fstat", EIO}, {"open", EACCES}, {"open", EIO}};
  for (const Fault& f : faults) {
    SCOPED_TRACE(std::string(f.call) + " " + std::strerror(f.err));
    FaultyGame fg;
    const std::string ini = "[score]\nhighscore = 40\ntes = 7\n";
    fg.dir.write("xyz.ini", ini);
    fg.dir.write("xyz.ini.bak", ini);
    fg.sys.name = f.call;
    fg.sys.err = f.err;
    fg.start();
    ASSERT_EQ(fg.game->error, "");
    fg.game->frames(120);
    // Play goes on from level 1; the stored files are untouched and the player is told, once.
    EXPECT_EQ(fg.game->state().high, 1);
    EXPECT_EQ(fg.dir.read("xyz.ini"), ini);
    EXPECT_EQ(fg.dir.read("xyz.ini.bak"), ini);
    EXPECT_EQ(fg.messages(kUnsaved), 1);
    fg.game->state().skor = 3;  // a level solved: a change, so a new try
    fg.game->frames(5);
    EXPECT_EQ(fg.dir.read("xyz.ini"), ini);
    EXPECT_EQ(fg.messages(kUnsaved), 1);
    // The storage recovers: the next change merges with what is stored.
    fg.sys.name.clear();
    fg.game->state().skor = 4;
    fg.game->frames(3);
    vk::IniRead now = vk::parseProgress(fg.dir.read("xyz.ini"));
    EXPECT_EQ(now.values["highscore"], 40);
    EXPECT_EQ(now.values["tes"], 7);
    EXPECT_EQ(fg.game->state().high, 40);  // and the game takes the stored best in
  }
}

TEST(BadFiles, WhereTheFolderHasNoLinksADamagedFileIsRenamedAside) {
  FaultyGame fg;
  const std::string junk = "[score]\nhighscore = dua\ntes = 7\n";
  fg.dir.write("xyz.ini", junk);
  ::chmod(fg.dir.file("xyz.ini").c_str(), 0640);
  fg.dir.write("xyz.ini.damaged", "an older one");
  fg.sys.name = "link";
  fg.sys.err = EMLINK;  // as in the browser's in-memory folder
  fg.start();
  ASSERT_EQ(fg.game->error, "");
  fg.game->frames(3);
  EXPECT_EQ(fg.dir.read("xyz.ini.damaged"), "an older one");
  EXPECT_EQ(fg.dir.read("xyz.ini.damaged.1"), junk);
  EXPECT_EQ(modeOf(fg.dir.file("xyz.ini.damaged.1")) & 0777, 0640u);
  vk::IniRead now = vk::parseProgress(fg.dir.read("xyz.ini"));
  EXPECT_FALSE(now.damaged);
  EXPECT_EQ(now.values["tes"], 7);
  EXPECT_EQ(now.values["highscore"], 1);
}

TEST(BadFiles, StorageThatRefusesWritesIsToldOnceAndRetriedAtTheNextChange) {
  for (int err : {EROFS, ENOSPC, EDQUOT}) {
    SCOPED_TRACE(std::strerror(err));
    FaultyGame fg;
    fg.sys.name = "rename";  // every replace fails at its last step
    fg.sys.err = err;
    fg.start();
    ASSERT_EQ(fg.game->error, "");
    fg.game->frames(100);
    EXPECT_EQ(fg.game->state().high, 1);
    EXPECT_FALSE(fg.dir.exists("xyz.ini"));
    EXPECT_EQ(fg.messages(kUnsaved), 1);
    // No retry in frames where nothing changed.
    long tries = fg.sys.calls;
    fg.game->frames(50);
    EXPECT_EQ(fg.sys.calls, tries);
    fg.sys.name.clear();
    fg.game->state().skor = 2;
    fg.game->frames(2);
    EXPECT_EQ(storedBest(fg.dir.read("xyz.ini")), 2);
    EXPECT_EQ(storedBest(fg.dir.read("xyz.ini.bak")), 2);
    EXPECT_EQ(fg.messages(kUnsaved), 1);
  }
}

// The game's own data files are read whole: one past a few MiB (or a device
// that never ends) is refused, naming it, before anything is played.
TEST(BadFiles, ADataFilePastAFewMiBIsRefusedByName) {
  std::string big(5 << 20, '#');
  t::DataDir d;
  d.write("big.toml", big);
  for (const char* settings : {"/dev/zero", "big.toml"}) {
    SCOPED_TRACE(settings);
    std::string path = settings[0] == '/' ? settings : d.file(settings);
    t::Run r = t::play("frames 1\n", "", {"--settings", path});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("settings file " + path + " is larger than 4 MiB"), std::string::npos) << r.err;
    EXPECT_TRUE(r.lines.empty());
  }
  // The manifest, the levels, their rules and the screens, in a game folder of their own.
  const char* const all[] = {"assets/manifest.toml", "assets/settings.toml", "content/levels.toml",
                             "content/rules.toml", "content/screens.toml"};
  for (const char* file : {"assets/manifest.toml", "content/levels.toml", "content/rules.toml", "content/screens.toml"}) {
    SCOPED_TRACE(file);
    t::DataDir root;
    for (const char* sub : {"assets", "content"}) ASSERT_EQ(::mkdir(root.file(sub).c_str(), 0755), 0);
    for (const char* f : all)
      root.write(f, std::string(f) == file ? big : t::readFile(std::string(VELKARO_SOURCE_DIR) + "/" + f));
    vk::DataFiles files;
    pf::FolderOnlyPlatform data{pf::GameFolder(root.path)};
    std::string err = vk::readDataFiles(data, files);
    EXPECT_EQ(err, root.file(file) + " is larger than 4 MiB: not a data file of the game");
  }
  vk::DataFiles files;
  pf::FolderOnlyPlatform shipped{pf::GameFolder(VELKARO_SOURCE_DIR)};
  EXPECT_EQ(vk::readDataFiles(shipped, files), "");
}

// A data file that is not there is named as the machine knows it, the
// settings as the settings; a settings file placed elsewhere is read there.
TEST(BadFiles, AMissingDataFileIsNamedWhereItWasLookedFor) {
  const char* const all[] = {"assets/manifest.toml", "assets/settings.toml", "content/levels.toml",
                             "content/rules.toml", "content/screens.toml"};
  for (const char* missing : all) {
    SCOPED_TRACE(missing);
    t::DataDir root;
    for (const char* sub : {"assets", "content"}) ASSERT_EQ(::mkdir(root.file(sub).c_str(), 0755), 0);
    for (const char* f : all)
      if (std::string(f) != missing) root.write(f, t::readFile(std::string(VELKARO_SOURCE_DIR) + "/" + f));
    vk::DataFiles files;
    pf::FolderOnlyPlatform data{pf::GameFolder(root.path)};
    std::string what = std::string(missing) == "assets/settings.toml" ? "settings file " : "";
    EXPECT_EQ(vk::readDataFiles(data, files), "cannot read " + what + root.file(missing));
    // The settings from a file of their own: the folder's are not needed.
    if (what.empty()) continue;
    t::DataDir other;
    other.write("mine.toml", t::readFile(std::string(VELKARO_SOURCE_DIR) + "/assets/settings.toml"));
    pf::GameFolder placed(root.path);
    placed.place("assets/settings.toml", other.file("mine.toml"));
    pf::FolderOnlyPlatform withOwn{placed};
    EXPECT_EQ(vk::readDataFiles(withOwn, files), "");
    EXPECT_EQ(files.settings, other.read("mine.toml"));
  }
}

}  // namespace
