/*
 * Plays a script without a window and writes the trace to a file or standard output. runHeadless
 * opens the script, the trace and the data folder, starts the game on a Host over the headless
 * platform, and hands runScript a set of hooks through which it drives frames, reads state,
 * measures text and takes screenshots. The helpers for opening scripts, jumping to a level and
 * choosing a painter stand apart from that run.
 */
#include "app/runner.h"

#include <ftw.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "game/game.h"
#include "platform/measure/text_measure.h"
#include "game/state/progress.h"
#include "platform/headless/headless_platform.h"
#include "platform/common/json.h"
#include "app/host.h"
#include "app/script.h"

#ifdef VELKARO_HAVE_SDL
#include "app/desktop_loop.h"
#endif

namespace vk {

namespace {

// remove() deletes both files and empty folders. A nonzero result stops nftw's walk at the first
// entry that cannot be removed.
int removeEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }

// A fresh temporary folder, removed when the run ends (made only when
// asked for: a run that is killed leaves it behind).
struct TempDir {
  std::string path;
  void make() {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/velkaro-XXXXXX";
    // mkdtemp changes its argument in place, so it gets a writable copy ending in a null. On
    // failure path stays empty, which runHeadless reports as an unusable data folder.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (::mkdtemp(buf.data())) path = buf.data();
  }
  ~TempDir() {
    // FTW_DEPTH visits the contents before their folder, which must be empty to be removed.
    // FTW_PHYS keeps the walk from following symbolic links out of the folder.
    if (!path.empty()) ::nftw(path.c_str(), removeEntry, 8, FTW_DEPTH | FTW_PHYS);
  }
};

}  // namespace

bool openScript(const std::string& file, const pf::ScriptLimits& limits, pf::ScriptFile& script, std::FILE* errs) {
  std::string err;
  if (!script.open(file, err) || !script.check(limits, err)) {
    std::fprintf(errs, "%s\n", err.c_str());
    return false;
  }
  return true;
}

void openLevel(Game& game, int L) {
  game.state.skor = L;
  game.rt->gotoScreen(game.levelScreen(L));
}

// Without SDL the factory is empty; runHeadless then makes no painter and leaves the shot hook
// unset.
PainterFactory offscreenPainter() {
#ifdef VELKARO_HAVE_SDL
  return makeOffscreenPainter;
#else
  return {};
#endif
}

int runHeadless(const pf::GameFolder& folder, const std::string& dataDir, const std::string& scriptFile,
                const std::string& traceFile, const pf::ScriptLimits& limits, const PainterFactory& makePainter,
                std::FILE* errs) {
  pf::ScriptFile script;
  std::string err;
  // Checked before the trace is opened, so a bad script does not empty an existing trace file. It
  // returns 2, while failures to set up the run return 1.
  if (!openScript(scriptFile, limits, script, errs)) return 2;
  std::FILE* out = stdout;
  if (!traceFile.empty()) {
    out = std::fopen(traceFile.c_str(), "w");
    if (!out) {
      std::fprintf(errs, "velkaro: cannot write trace %s\n", traceFile.c_str());
      return 1;
    }
  }
  // Declared before the platform and the host, so the folder is removed only after both are
  // destroyed.
  TempDir temp;
  if (dataDir.empty()) temp.make();
  std::string dir = dataDir.empty() ? temp.path : dataDir;
  if (dir.empty() || !pf::makeDirs(dir)) {
    std::fprintf(errs, "velkaro: cannot use data folder %s\n", dir.c_str());
    return 1;
  }
  pf::Trace trace(out);
  pf::HeadlessPlatform platform(trace, folder, dir);
  // Progress is written on its own thread, as in the window; the trace waits
  // for each frame's writes, so it reads the same however the thread ran.
  // Its ads calls are the trace's: no house ads here.
  Game game;
  Host host(platform);
  if (std::string e = host.init(game, {}); !e.empty()) {
    std::fprintf(errs, "velkaro: %s\n", e.c_str());
    if (out != stdout) std::fclose(out);
    return 1;
  }
  platform.setAssets(&game.assets);
  std::unique_ptr<pf::Painter> painter;
  if (makePainter) painter = makePainter(game.assets, folder.root());
  platform.setPainter(painter.get());
  GameState last;
  bool haveLast = false;
  pf::RunnerHooks hooks;
  // Compares with the state at the previous call and stores the new one, so each change is
  // reported once. The first call always returns true.
  hooks.stateChanged = [&] {
    bool changed = !haveLast || last != game.state;
    last = game.state;
    haveLast = true;
    return changed;
  };
  hooks.writeState = [&](pf::JsonLine& j) { game.state.write(j); };
  hooks.runFrame = [&](const std::vector<pf::Input>& in) { host.iterate(in); };
  hooks.afterFrame = [&](unsigned long long f) {
    // The writer must be idle before the saves are flushed for frame f, or a late write could miss
    // its frame.
    game.writer->waitIdle();
    platform.flushSaves(f);
  };
  hooks.openLevel = [&](int L) { openLevel(game, L); };
  hooks.setOnline = [&](bool on) { platform.setOnline(on); };
  if (painter) hooks.shot = [&](int fd, std::string& why) { return platform.shot(fd, why); };
  // Texts measured with the fonts the desktop draws them in, each font opened when first asked for.
  pf::TextMeasure measure;
  // One entry per font: -2 means not tried yet, -1 means it could not be found, and 0 or more is a
  // handle. A failure is remembered, so the search is not repeated for each text.
  std::vector<int> opened(game.assets.fonts().size(), -2);
  hooks.measure = [&](const eng::DrawnText& d, double& w, double& h) {
    // For an unknown font, or one that would not open, w and h keep the values the caller gave
    // them.
    if (d.font < 0 || d.font >= (int)opened.size()) return;
    if (opened[d.font] == -2) {
      const eng::FontInfo& f = game.assets.fonts()[d.font];
      std::string file = pf::findFontFile(f.face, folder.root()), why;
      opened[d.font] = file.empty() ? -1 : measure.open(file, (int)f.size, why);
    }
    if (opened[d.font] < 0) return;
    pf::TextExtent e = measure.measure(opened[d.font], d.s, d.wrap);
    w = e.w;
    h = e.h;
  };
  int rc = pf::runScript(host.runtime(), &trace, script, hooks, limits, err);
  if (rc != 0) std::fprintf(errs, "%s\n", err.c_str());
  std::fflush(out);
  // Only a file opened here is closed; standard output is just flushed.
  if (out != stdout) std::fclose(out);
  return rc;
}

}  // namespace vk
