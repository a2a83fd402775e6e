// The game killed at random moments, inside writes too: the progress file
// is always whole and never holds less than the game last wrote.
#include <gtest/gtest.h>
#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "game/state/progress.h"
#include "support.h"

namespace {

double storedBest(const std::string& ini) {
  size_t at = ini.find("highscore = ");
  return at == std::string::npos ? 0 : std::stod(ini.substr(at + 12));
}

// The best level of the last state line before the last save of xyz.ini.
double lastWrittenBest(const std::string& trace) {
  std::istringstream in(trace);
  std::string line;
  double high = 0, written = 0;
  while (std::getline(in, line)) {
    if (line.empty() || line.back() != '}') break;  // a line cut by the kill
    t::Json j = t::parseJson(line);
    if (j["ev"].s == "state") high = j["high"].n;
    if (j["ev"].s == "save" && j["file"].s == "xyz.ini") written = high;
  }
  return written;
}

TEST(Kill, ProgressSurvivesAKillAtAnyMoment) {
  auto dir = std::make_unique<t::DataDir>();
  t::DataDir temp;  // the runs' temporary folder: a run given a data folder makes nothing there
  std::mt19937 rng(20261222);
  const int kKills = 300;
  int killed = 0, finished = 0;
  double best = 0;
  for (int i = 0; i < kKills; ++i) {
    if (best >= 231) {  // the game is won: start a fresh player
      dir = std::make_unique<t::DataDir>();
      best = 0;
    }
    t::DataDir& d = *dir;
    // Each run picks up from the stored best and solves the next levels.
    int from = (int)std::max(1.0, std::min(storedBest(d.read("xyz.ini")), 230.0));
    std::string s = "frames 1\n";
    for (int L = from; L <= std::min(from + 15, 230); ++L) s += t::solve(L) + "frames 81\n";
    d.write("script.txt", s);
    std::string trace = d.file("trace.jsonl");
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int devnull = open("/dev/null", O_WRONLY);
      dup2(devnull, 2);
      setenv("TMPDIR", temp.path.c_str(), 1);
      execl(VELKARO_BIN, VELKARO_BIN, "--headless", "--script", d.file("script.txt").c_str(), "--data-dir",
            d.path.c_str(), "--trace", trace.c_str(), (char*)nullptr);
      _exit(127);
    }
    usleep(std::uniform_int_distribution<int>(1000, 40000)(rng));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    (WIFSIGNALED(status) ? killed : finished)++;
    std::string ini = d.read("xyz.ini");
    std::string written = d.read("trace.jsonl");
    double wrote = lastWrittenBest(written);
    if (!ini.empty()) {
      ASSERT_TRUE(vk::ProgressFile::looksWhole(ini)) << "run " << i << ": " << ini;
    }
    double now = storedBest(ini);
    ASSERT_GE(now, wrote) << "run " << i;
    ASSERT_GE(now, best) << "run " << i;
    best = now;
  }
  EXPECT_GT(killed, kKills / 2);
  std::vector<std::string> left;
  if (DIR* in = opendir(temp.path.c_str())) {
    while (dirent* e = readdir(in))
      if (std::string(e->d_name).rfind("velkaro-", 0) == 0) left.push_back(e->d_name);  // (a sanitizer's are its own)
    closedir(in);
  }
  EXPECT_EQ(left, std::vector<std::string>{}) << "killed runs left their temporary folders behind";
  std::printf("kills: %d of %d runs\n", killed, kKills);
}

}  // namespace
