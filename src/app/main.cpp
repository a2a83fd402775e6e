// Velkaro: a word-riddle game. Opens its window, or plays a script headless.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "app/check_levels.h"
#include "game/game.h"
#include "app/runner.h"
#include "platform/headless/headless_platform.h"
#include "app/script.h"

#ifdef VELKARO_HAVE_SDL
#include "app/desktop_loop.h"
#endif

namespace {

// The game's folder when none is given: next to the binary (an installed or
// web build), else the source tree.
std::string gameFolder(const char* argv0) {
  std::string exe = argv0 ? argv0 : "";
  size_t slash = exe.rfind('/');
  std::string dir = slash == std::string::npos ? "." : exe.substr(0, slash);
  for (const std::string& cand : {dir, dir + "/..", std::string(VELKARO_SOURCE_DIR)}) {
    std::ifstream probe(cand + "/assets/manifest.toml");
    if (probe) return cand;
  }
  return VELKARO_SOURCE_DIR;
}

int usage() {
  std::fprintf(stderr,
               "usage: velkaro [--data-dir DIR] [--settings FILE] [--script FILE [--shots DIR] [--max-frames N]]\n"
               "       velkaro --headless --script FILE [--data-dir DIR] [--trace FILE] [--settings FILE]\n"
               "               [--shots DIR] [--max-frames N]\n"
               "       velkaro --levels-json\n"
               "       velkaro --levels-schema\n"
               "       velkaro --check-levels\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool headless = false, levelsJson = false, levelsSchema = false, checkLevels = false;
  std::string script, dataDir, tracePath, settings, root, maxFrames;
  pf::ScriptLimits limits;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    if (a == "--headless") headless = true;
    else if (a == "--levels-json") levelsJson = true;
    else if (a == "--levels-schema") levelsSchema = true;
    else if (a == "--check-levels") checkLevels = true;
    else if (a == "--script") { if (!value(script)) return usage(); }
    else if (a == "--data-dir") { if (!value(dataDir)) return usage(); }
    else if (a == "--trace") { if (!value(tracePath)) return usage(); }
    else if (a == "--settings") { if (!value(settings)) return usage(); }
    else if (a == "--root") { if (!value(root)) return usage(); }
    else if (a == "--shots") { if (!value(limits.shotsDir) || limits.shotsDir.empty()) return usage(); }
    else if (a == "--max-frames") {
      if (!value(maxFrames)) return usage();
      char* end = nullptr;
      long long n = std::strtoll(maxFrames.c_str(), &end, 10);
      if (maxFrames.empty() || *end || n < 1) return usage();
      limits.maxFrames = n;
    }
    else return usage();
  }
  pf::GameFolder folder(root.empty() ? gameFolder(argv[0]) : root);
  if (!settings.empty()) folder.place("assets/settings.toml", settings);

  if (levelsSchema) return std::fputs(vk::levelFieldsJson().c_str(), stdout) < 0;
  if (levelsJson) return vk::printLevelsJson(folder);
  if (checkLevels) return vk::checkLevels(folder);

  if (!headless) {
#ifdef VELKARO_HAVE_SDL
    return vk::runDesktop(folder, dataDir, script, limits);
#else
    std::fprintf(stderr, "velkaro: this build has no window; run it with --headless --script FILE\n");
    return 1;
#endif
  }
  if (script.empty()) return usage();
#ifdef VELKARO_HAVE_SDL
  return vk::runHeadless(folder, dataDir, script, tracePath, limits, vk::makeOffscreenPainter);
#else
  return vk::runHeadless(folder, dataDir, script, tracePath, limits);
#endif
}
