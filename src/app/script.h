// The headless runner's script: one command a line, and the loop that plays it.
#pragma once
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime.h"
#include "platform/headless/headless_platform.h"

namespace pf {

struct Command {
  enum Op { Frames, Tap, Press, Release, Back, Ads, Dismiss, Online, Dump, Level, Goto, Shot, Key };
  Op op = Frames;
  int line = 0;
  long long n = 0;  // frames, tap index, ads type, online flag, level, key
  double x = 0, y = 0;
  std::string word;  // kind, screen or file
};

// Parses one line (its number for messages). False on a bad line, with
// err = "script:LINE: what"; `blank` when the line holds no command.
bool parseLine(std::string_view line, int lineNo, Command& out, bool& blank, std::string& err);
// Parses a whole script held in memory.
bool parseScript(std::string_view text, std::vector<Command>& out, std::string& err);

// Scripts come with bug reports: they are untrusted. A run has a budget of
// frames; `dump` and `shot` count as many frames as the work they make.
struct ScriptLimits {
  long long maxFrames = 1000000;  // --max-frames
  std::string shotsDir = ".";     // --shots: the only folder `shot` writes in
};
long long scriptCost(const Command& c);

// Where commands come from, one at a time.
class ScriptSource {
 public:
  virtual ~ScriptSource() = default;
  // 1 and the next command; 0 at the end; -1 on a bad line (err says which).
  virtual int next(Command& out, std::string& err) = 0;
};

// Commands held in memory.
class ScriptList : public ScriptSource {
 public:
  explicit ScriptList(std::vector<Command> cmds) : cmds_(std::move(cmds)) {}
  int next(Command& out, std::string& err) override;

 private:
  std::vector<Command> cmds_;
  size_t at_ = 0;
};

// A script file read line by line (never whole), each line at most kMaxLine bytes.
class ScriptFile : public ScriptSource {
 public:
  static constexpr size_t kMaxLine = 4096;
  ~ScriptFile() override;
  bool open(const std::string& path, std::string& err);
  // Reads it through once: every line good and the whole within the limits.
  bool check(const ScriptLimits& limits, std::string& err);
  int next(Command& out, std::string& err) override;

 private:
  std::FILE* f_ = nullptr;
  int line_ = 0;
};

// What the runner needs from the game beyond the engine.
struct RunnerHooks {
  std::function<bool()> stateChanged;          // since the last call
  std::function<void(JsonLine&)> writeState;   // the state line's fields
  std::function<void(int level)> openLevel;    // as an open level tile does
  std::function<bool(int fd, std::string& err)> shot;  // writes the PNG to fd; empty: no renderer
  std::function<void(bool)> setOnline;
  // The laid-out width and height of a drawn text (the dump's w and h); empty: not given.
  std::function<void(const eng::DrawnText&, double& w, double& h)> measure;
  // Runs one frame with the input (the desktop paces and presents it); empty: rt.frame.
  std::function<void(const std::vector<Input>&)> runFrame;
  // After each frame, before its state line (the headless runner waits for
  // the frame's progress writes here and traces them).
  std::function<void(unsigned long long frame)> afterFrame;
};

// Plays the script. Returns the exit status: 0 done or game ended,
// 2 a bad script line or a run past its limits (err says which).
int runScript(eng::Runtime& rt, Trace* trace, ScriptSource& script, const RunnerHooks& hooks,
              const ScriptLimits& limits, std::string& err);

}  // namespace pf
