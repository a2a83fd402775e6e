// The game's command line, read the same way by the binary and by the tests
// that play a script in their own process.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "app/script.h"
#include "platform/common/game_folder.h"

namespace vk {

struct CommandLine {
  bool headless = false, levelsJson = false, levelsSchema = false, checkLevels = false;
  std::string script, dataDir, tracePath, settings, root;
  pf::ScriptLimits limits;
};

// Reads the arguments after the program's name; false when they are not the
// game's (say usage()).
bool readCommandLine(const std::vector<std::string>& args, CommandLine& out);
// Says how the game is started, on err; returns the exit status for it.
int usage(std::FILE* err);
// The game's folder (--root, or else next to the binary at argv0, or else
// the source tree), with --settings in place of the shipped settings.
pf::GameFolder gameFolder(const CommandLine& cl, const char* argv0);

}  // namespace vk
