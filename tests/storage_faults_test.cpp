// Every storage call of a run made to fail in turn, and two games on one
// folder: the best level stored is never lower than before.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <thread>

#include "faults.h"
#include "game/state/progress.h"
#include "inprocess.h"
#include "support.h"

namespace {

// Many runs: their folders in memory (what is tried is the game, not the disk).
const char* const kFast = "/dev/shm";

struct Start {
  const char* name;
  const char* file;  // xyz.ini (null: none)
  const char* copy;  // xyz.ini.bak (null: none)
  double best;       // the best level stored before the run
  double tes;        // the tes stored before the run (-1: none)
};

const Start kStarts[] = {
    {"file and copy agree", "[score]\nhighscore = 40\ntes = 7\n", "[score]\nhighscore = 40\ntes = 7\n", 40, 7},
    {"copy one write behind", "[score]\nhighscore = 41\ntes = 7\n", "[score]\nhighscore = 40\ntes = 7\n", 41, 7},
    {"file lost", nullptr, "[score]\nhighscore = 40\ntes = 7\n", 40, 7},
    {"file partly damaged", "[score]\nhighscore = empat puluh\ntes = 7\n", "[score]\nhighscore = 40\n", 40, 7},
    {"first run", nullptr, nullptr, 0, -1},
};

void PrintTo(const Start& s, std::ostream* os) { *os << s.name; }

void prepare(const t::DataDir& d, const Start& s) {
  if (s.file) d.write("xyz.ini", s.file);
  if (s.copy) d.write("xyz.ini.bak", s.copy);
  d.write("xyz1.ini", "[score]\nhighscore = 51\nhighscore3 = 1\n");
}

// A run: start, the logo and the menu, two levels solved, some frames more.
void playRun(const std::string& dir, pf::Sys* sys) {
  t::Game game(dir, sys);
  ASSERT_EQ(game.error, "");
  game.frames(95);
  game.state().skor = game.state().high + 1;  // as a right answer on the best level does
  game.frames(10);
  game.state().skor += 1;
  game.frames(10);
}

// The best level and tes a fault-free start reads from the folder.
std::pair<double, double> startRead(const std::string& dir) {
  t::Game game(dir);
  game.frames(1);
  return {game.state().high, game.state().aaa};
}

// Each start is a test of its own, so that they run side by side.
class EveryFailingCall : public testing::TestWithParam<Start> {};

TEST_P(EveryFailingCall, NeverLowersTheStoredBest) {
  const Start& s = GetParam();
  long calls;
  {
    t::DataDir d(kFast);
    prepare(d, s);
    t::FaultySys count;
    playRun(d.path, &count);
    calls = count.calls;
  }
  ASSERT_GT(calls, 20);
  long tried = 0, lower = 0, lostTes = 0;
  for (bool onward : {false, true}) {
    for (long k = 0; k < calls; ++k) {
      t::DataDir d(kFast);
      prepare(d, s);
      t::FaultySys sys;
      sys.failAt = k;
      sys.onward = onward;
      sys.err = onward ? ENOSPC : EIO;
      playRun(d.path, &sys);
      auto [high, tes] = startRead(d.path);
      ++tried;
      if (high < s.best) {
        ++lower;
        ADD_FAILURE() << "call " << k << (onward ? " onward" : "") << " failed: best " << high << " < " << s.best;
      }
      if (s.tes >= 0 && tes != s.tes) {
        ++lostTes;
        ADD_FAILURE() << "call " << k << (onward ? " onward" : "") << " failed: tes " << tes;
      }
    }
  }
  std::printf("storage faults, %s: %ld storage calls a run, %ld runs with one call (or every call from it on) "
              "failing; %ld stored a lower best level, %ld lost tes\n",
              s.name, calls, tried, lower, lostTes);
}

INSTANTIATE_TEST_SUITE_P(StorageFaults, EveryFailingCall, testing::ValuesIn(kStarts),
                         [](const testing::TestParamInfo<Start>& i) {
                           std::string n;
                           for (const char* c = i.param.name; *c; ++c) n += isalnum((unsigned char)*c) ? *c : '_';
                           return n;
                         });

// Two runs in a row, one call failing in each (a copy left behind in one,
// the file unreadable in the next): the progress files alone, without the game.
struct Store : pf::NullPlatform {
  pf::DirStorage storage;
  Store(const std::string& dir, pf::Sys* sys) : storage(dir, sys) {}
  pf::FileRead readFile(std::string_view n, pf::StorageRole r) override { return storage.read(n, r); }
  bool writeFile(std::string_view n, pf::StorageRole r, std::string_view d) override { return storage.write(n, r, d); }
  bool setAside(std::string_view n, pf::StorageRole r, std::string_view s) override { return storage.setAside(n, r, s); }
  bool exclusive(const std::function<void()>& f, std::chrono::milliseconds wait) override {
    return storage.exclusive(f, wait);
  }
};

// What a game does to xyz.ini in a run that solves one level.
double solveOne(const std::string& dir, pf::Sys* sys) {
  Store store(dir, sys);
  vk::ProgressWriter writer(store);
  vk::ProgressFile f(store, writer, "xyz.ini");
  f.open();
  double high = f.read("highscore", 0);
  f.write("tes", f.read("tes", 0));
  f.write("highscore", high + 1);
  f.close();
  f.poll();
  return high;
}

TEST(StorageFaults, TwoRunsEachWithAFailingCallNeverLowerTheBest) {
  long calls;
  {
    t::DataDir d(kFast);
    d.write("xyz.ini", "[score]\nhighscore = 40\ntes = 7\n");
    d.write("xyz.ini.bak", "[score]\nhighscore = 40\ntes = 7\n");
    t::FaultySys count;
    solveOne(d.path, &count);
    calls = count.calls;
  }
  long tried = 0, lower = 0;
  for (long i = 0; i < calls; ++i) {
    for (long j = 0; j < calls; ++j) {
      t::DataDir d(kFast);
      d.write("xyz.ini", "[score]\nhighscore = 40\ntes = 7\n");
      d.write("xyz.ini.bak", "[score]\nhighscore = 40\ntes = 7\n");
      t::FaultySys first, second;
      first.failAt = i;
      second.failAt = j;
      solveOne(d.path, &first);
      solveOne(d.path, &second);
      t::FaultySys none;
      double now = solveOne(d.path, &none);
      ++tried;
      if (now < 40) {
        ++lower;
        ADD_FAILURE() << "calls " << i << " then " << j << " failed: best " << now;
      }
    }
  }
  std::printf("storage faults, two runs: %ld pairs of failing calls, %ld stored a lower best level\n", tried, lower);
}

// Two games on one folder, each writing on its own thread: both read the
// same best, one climbs far, then the other stores the little it solved.
TEST(TwoGames, TheLargerBestLevelIsKept) {
  t::DataDir d;
  d.write("xyz.ini", "[score]\nhighscore = 6\ntes = 7\n");
  struct Player {
    Store store;
    vk::ProgressWriter writer{store};
    vk::ProgressFile file{store, writer, "xyz.ini"};
    explicit Player(const std::string& dir) : store(dir, nullptr) {
      writer.startThread();
      file.open();
      file.read("tes", 0);
    }
    double solve(double from, double to) {
      for (double L = from; L <= to; ++L) {
        file.write("highscore", L);
        file.close();
      }
      writer.waitIdle();
      file.poll();
      return file.read("highscore", 0);
    }
  };
  Player a(d.path), b(d.path);
  EXPECT_EQ(a.solve(7, 60), 60);
  EXPECT_EQ(b.solve(7, 8), 60);  // b takes a's best in
  vk::IniRead now = vk::parseProgress(d.read("xyz.ini"));
  EXPECT_EQ(now.values["highscore"], 60);
  EXPECT_EQ(now.values["tes"], 7);
  EXPECT_EQ(vk::parseProgress(d.read("xyz.ini.bak")).values["highscore"], 60);
}

// Two real games: B reads the best at start, A climbs while B waits, then B
// solves the level it started on.
TEST(TwoGames, ALaterWriterDoesNotPutBackAnOlderBest) {
  t::DataDir d, scratch;
  d.write("xyz.ini", "[score]\nhighscore = 6\ntes = 0\n");
  std::string b = "frames 91\nframes 400000\n" + t::solve(6) + "frames 85\n";
  scratch.write("b.txt", b);
  std::string traceB = scratch.file("b.jsonl");
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 2);
    execl(VELKARO_BIN, VELKARO_BIN, "--headless", "--script", scratch.file("b.txt").c_str(), "--data-dir",
          d.path.c_str(), "--trace", traceB.c_str(), (char*)nullptr);
    _exit(127);
  }
  t::ReapedChild reaper{pid};
  // B has read the files once it shows the menu: hold it there. (The bound
  // is against a hang: under a sanitizer on a busy machine B takes seconds.)
  for (int i = 0; i < 60000 && scratch.read("b.jsonl").find("\"rmmain\"") == std::string::npos; ++i) usleep(1000);
  kill(pid, SIGSTOP);
  ASSERT_NE(scratch.read("b.jsonl").find("\"rmmain\""), std::string::npos);
  ASSERT_EQ(scratch.read("b.jsonl").find("snTrue"), std::string::npos) << "B solved its level before A ran";
  std::string a = "frames 91\n";
  for (int L = 6; L <= 10; ++L) a += t::solve(L) + "frames 81\n";
  t::Run runA = t::play(a, d.path);
  ASSERT_EQ(runA.status, 0) << runA.err;
  EXPECT_EQ((*runA.last("state"))["high"].n, 11);
  kill(pid, SIGCONT);
  int status = 0;
  waitpid(pid, &status, 0);
  reaper.pid = -1;
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  vk::IniRead now = vk::parseProgress(d.read("xyz.ini"));
  EXPECT_EQ(now.values["highscore"], 11);
  // B took A's best in once its own write had merged it.
  std::istringstream lines(scratch.read("b.jsonl"));
  std::string line, lastB;
  while (std::getline(lines, line))
    if (line.find("\"ev\":\"state\"") != std::string::npos) lastB = line;
  EXPECT_EQ(t::parseJson(lastB)["high"].n, 11);
}

// A game stopped while it holds the folder's lock: a save waits a bounded
// time, the player is told, and the next change after the holder is gone is
// saved with everything the game held.
TEST(StoppedHolder, ASaveWaitsABoundedTimeAndTheNextChangeIsSaved) {
  t::DataDir d;
  t::StoppedHolder holder(d.path);
  ASSERT_TRUE(holder.stopped);
  ASSERT_TRUE(t::StoppedHolder::held(d.path));
  t::Game game(d.path);
  ASSERT_EQ(game.error, "");
  game.frames(3);
  auto told = [&] {
    int n = 0;
    for (const t::Json& j : game.traceLines())
      if (j["ev"].s == "message" && j["text"].s == "Progres tidak dapat disimpan") ++n;
    return n;
  };
  EXPECT_EQ(told(), 1);
  EXPECT_FALSE(d.exists("xyz.ini"));
  EXPECT_FALSE(d.exists("xyz.ini.bak"));
  EXPECT_EQ(game.state().high, 1);
  // The holder dies: the kernel frees its lock, and the next change goes through.
  holder.crash();
  game.state().skor = 2;
  game.frames(2);
  vk::IniRead now = vk::parseProgress(d.read("xyz.ini"));
  EXPECT_EQ(now.values["highscore"], 2);
  EXPECT_EQ(now.values.count("tes"), 1u);
  EXPECT_EQ(vk::parseProgress(d.read("xyz.ini.bak")).values["highscore"], 2);
  EXPECT_EQ(told(), 1);
}

// The real game with its writer thread, behind the same holder: it plays its
// script to the end and leaves, with nothing written over.
TEST(StoppedHolder, AHeadlessGameBehindItPlaysOnAndEnds) {
  t::DataDir d, scratch;
  const std::string stored = "[score]\nhighscore = 4\ntes = 7\n";
  d.write("xyz.ini", stored);
  t::StoppedHolder holder(d.path);
  ASSERT_TRUE(holder.stopped);
  scratch.write("s.txt", std::string(t::kToMenu) + "level 4\n" + t::solve(4) + "frames 85\n");
  std::string trace = scratch.file("t.jsonl");
  pid_t pid = t::startGameBinary(
      {"--headless", "--script", scratch.file("s.txt"), "--data-dir", d.path, "--trace", trace}, scratch.file("err"));
  ASSERT_GE(pid, 0);
  int status = 0;
  // (A hang, not a speed, is what this bound catches: each save waits a few seconds at most.)
  ASSERT_TRUE(t::endsWithin(pid, 120, status)) << "the game hung behind the lock";
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << ": " << scratch.read("err");
  std::istringstream lines(scratch.read("t.jsonl"));
  std::string line, seen;  // (what the checks below read, shown when one fails)
  int told = 0, saves = 0;
  double high = 0;
  while (std::getline(lines, line)) {
    t::Json j = t::parseJson(line);
    if (j["ev"].s == "message" && j["text"].s == "Progres tidak dapat disimpan") ++told;
    if (j["ev"].s == "save") ++saves;
    if (j["ev"].s == "state") high = j["high"].n;
    if (j["ev"].s == "message" || j["ev"].s == "save" || j["ev"].s == "state" || j["ev"].s == "screen") seen += line + "\n";
  }
  SCOPED_TRACE(seen);
  EXPECT_EQ(told, 1);
  EXPECT_EQ(saves, 0);
  EXPECT_EQ(high, 5);  // play went on
  EXPECT_EQ(d.read("xyz.ini"), stored);
}

}  // namespace
