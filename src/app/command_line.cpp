/*
 * Turns the program's arguments into a CommandLine and finds the folder the game reads its files
 * from. readCommandLine fills the options and rejects what it does not know; gameFolder then uses
 * them, falling back on a search for the manifest when no root was given. Combinations of options
 * are not checked here.
 */
#include "app/command_line.h"

#include <cstdlib>
#include <fstream>

namespace vk {

namespace {

// The game's folder when none is given: next to the binary (an installed or
// web build), else the source tree.
std::string defaultFolder(const char* argv0) {
  std::string exe = argv0 ? argv0 : "";
  size_t slash = exe.rfind('/');
  // For /opt/v/velkaro the search tries /opt/v, then /opt/v/.., then the source tree. Without a
  // slash in argv0 it starts from the current folder.
  std::string dir = slash == std::string::npos ? "." : exe.substr(0, slash);
  for (const std::string& cand : {dir, dir + "/..", std::string(VELKARO_SOURCE_DIR)}) {
    std::ifstream probe(cand + "/assets/manifest.toml");
    if (probe) return cand;
  }
  // Returned even though no manifest was found there, so a missing file shows up later, when it is
  // read.
  return VELKARO_SOURCE_DIR;
}

}  // namespace

pf::GameFolder gameFolder(const CommandLine& cl, const char* argv0) {
  pf::GameFolder folder(cl.root.empty() ? defaultFolder(argv0) : cl.root);
  if (!cl.settings.empty()) folder.place("assets/settings.toml", cl.settings);
  return folder;
}

int usage(std::FILE* err) {
  std::fprintf(err,
               "usage: velkaro [--data-dir DIR] [--settings FILE] [--script FILE [--shots DIR] [--max-frames N]]\n"
               "       velkaro --headless --script FILE [--data-dir DIR] [--trace FILE] [--settings FILE]\n"
               "               [--shots DIR] [--max-frames N]\n"
               "       velkaro --levels-json\n"
               "       velkaro --levels-schema\n"
               "       velkaro --check-levels\n");
  return 2;
}

bool readCommandLine(const std::vector<std::string>& args, CommandLine& out) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as the option's value and moves i past it, so the loop does not read
    // it as an option. It fails at the end of the list.
    auto value = [&](std::string& into) {
      if (i + 1 >= args.size()) return false;
      into = args[++i];
      return true;
    };
    if (a == "--headless") out.headless = true;
    else if (a == "--levels-json") out.levelsJson = true;
    else if (a == "--levels-schema") out.levelsSchema = true;
    else if (a == "--check-levels") out.checkLevels = true;
    else if (a == "--script") { if (!value(out.script)) return false; }
    else if (a == "--data-dir") { if (!value(out.dataDir)) return false; }
    else if (a == "--trace") { if (!value(out.tracePath)) return false; }
    else if (a == "--settings") { if (!value(out.settings)) return false; }
    else if (a == "--root") { if (!value(out.root)) return false; }
    else if (a == "--shots") { if (!value(out.limits.shotsDir) || out.limits.shotsDir.empty()) return false; }
    else if (a == "--max-frames") {
      std::string n;
      if (!value(n)) return false;
      char* end = nullptr;
      long long frames = std::strtoll(n.c_str(), &end, 10);
      // The whole text must be a number of at least 1: "12x" leaves end on the x and is refused,
      // as are "0" and an empty value.
      if (n.empty() || *end || frames < 1) return false;
      out.limits.maxFrames = frames;
    }
    else return false;
  }
  return true;
}

}  // namespace vk
