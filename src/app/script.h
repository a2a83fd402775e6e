// The headless runner's script: one command a line, and the loop that plays it.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/runtime.h"
#include "platform/headless/headless_platform.h"

namespace pf {

struct Command {
  enum Op { Frames, Tap, Press, Release, Back, Ads, Dismiss, Online, Dump, Level, Goto, Shot };
  Op op = Frames;
  int line = 0;
  long long n = 0;  // frames, tap index, ads type, online flag, level
  double x = 0, y = 0;
  std::string word;  // kind, screen or file
};

// Parses a whole script. On a bad line: false, and err = "script:LINE: what".
bool parseScript(std::string_view text, std::vector<Command>& out, std::string& err);

// What the runner needs from the game beyond the engine.
struct RunnerHooks {
  std::function<bool()> stateChanged;          // since the last call
  std::function<void(JsonLine&)> writeState;   // the state line's fields
  std::function<void(int level)> openLevel;    // as an open level tile does
  std::function<bool(const std::string& file, std::string& err)> shot;  // empty: no renderer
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
// 2 a bad script line (err says which).
int runScript(eng::Runtime& rt, Trace* trace, const std::vector<Command>& cmds, const RunnerHooks& hooks,
              std::string& err);

}  // namespace pf
