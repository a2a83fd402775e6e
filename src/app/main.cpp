// Velkaro: a word-riddle game. Opens its window, or plays a script headless.
#include <cstdio>
#include <string>
#include <vector>

#include "app/check_levels.h"
#include "app/command_line.h"
#include "app/runner.h"
#include "game/game.h"

#ifdef VELKARO_HAVE_SDL
#include "app/desktop_loop.h"
#endif

int main(int argc, char** argv) {
  vk::CommandLine cl;
  // The program's own name is left out of the words parsed; it serves only to find the game folder
  // below.
  if (!vk::readCommandLine(std::vector<std::string>(argv + 1, argv + argc), cl)) return vk::usage(stderr);
  pf::GameFolder folder = vk::gameFolder(cl, argv[0]);

  // The comparison makes the exit status: 0 when the text was written, 1 when fputs reports
  // failure.
  if (cl.levelsSchema) return std::fputs(vk::levelFieldsJson().c_str(), stdout) < 0;
  if (cl.levelsJson) return vk::printLevelsJson(folder);
  if (cl.checkLevels) return vk::checkLevels(folder);

  if (!cl.headless) {
#ifdef VELKARO_HAVE_SDL
    return vk::runDesktop(folder, cl.dataDir, cl.script, cl.limits);
#else
    std::fprintf(stderr, "velkaro: this build has no window; run it with --headless --script FILE\n");
    return 1;
#endif
  }
  // Asked only here, because the window can also open without a script.
  if (cl.script.empty()) return vk::usage(stderr);
  return vk::runHeadless(folder, cl.dataDir, cl.script, cl.tracePath, cl.limits, vk::offscreenPainter(), stderr);
}
