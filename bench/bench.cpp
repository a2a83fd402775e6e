// Velkaro's benchmarks: the headless figures, then one table of every
// figure against its budget.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include <linux/magic.h>
#include <sys/vfs.h>

#include "game/content/content.h"
#include "game/game.h"
#include "game/settings.h"
#include "platform/headless/headless_platform.h"

// ---- a counting allocator for this binary (malloc and free behind new and delete)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
static std::atomic<long> gAllocs{0};
// Counts each heap allocation made through new in the process, on whatever thread, hence the
// atomic counter. malloc(0) may return null, so a request for zero bytes asks for one and null
// always means failure, which plain new must report by throwing.
void* operator new(std::size_t n) {
  ++gAllocs;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Forwards to the single-object form, so an array is counted once and gets the same failure
// handling.
void* operator new[](std::size_t n) { return operator new(n); }
// Each delete must go straight to free, because the memory came from malloc above. The sized forms
// below ignore the size.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

// note() fills this by position, so the order of the fields matters: floor and ratio stand before
// budget here but come last among note()'s parameters.
struct Figure {
  std::string measured, floor, ratio, budget;
  bool ok;
};
// Keyed by the figure's name: the table prints in name order, and noting a name again replaces its
// row. That matters because the library may run a benchmark function several times while it
// settles the iteration count.
std::map<std::string, Figure>& figures() {
  static std::map<std::string, Figure> f;
  return f;
}
void note(const std::string& name, const std::string& measured, const std::string& budget, bool ok,
          const std::string& floor = "", const std::string& ratio = "") {
  figures()[name] = {measured, floor, ratio, budget, ok};
}
// The format must take exactly one double. Text beyond 63 characters is cut off.
std::string fmt(const char* f, double v) {
  char b[64];
  std::snprintf(b, sizeof b, f, v);
  return b;
}

// A file that cannot be opened gives an empty string, not an error.
std::string readAll(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Counts the writes that reach storage.
struct CountingPlatform : pf::HeadlessPlatform {
  using pf::HeadlessPlatform::HeadlessPlatform;
  long writes = 0;
  // Counts before passing the call on, so a write that fails is counted too.
  bool writeFile(std::string_view n, pf::StorageRole r, std::string_view d) override {
    ++writes;
    return pf::HeadlessPlatform::writeFile(n, r, d);
  }
};

// The real game in this process on the recording platform, its writes to storage counted.
struct RecordedGame {
  std::string dir;
  // The members are built in the order written: the trace needs the sink, and the platform needs
  // the trace. Keep that order when adding members.
  std::FILE* sink = std::fopen("/dev/null", "w");
  pf::Trace trace{sink};
  CountingPlatform platform;
  vk::Game game;
  // Borrowed from game.rt, which owns the runtime.
  eng::Runtime* rt = nullptr;
  explicit RecordedGame(const std::string& d) : dir(d), platform(trace, pf::GameFolder(VELKARO_SOURCE_DIR), d) {
    std::string err = vk::startGame(game, platform);
    rt = game.rt.get();
    if (!err.empty()) {
      std::fprintf(stderr, "bench: %s\n", err.c_str());
      std::exit(1);
    }
    trace.frame = [this] { return (unsigned long long)rt->frameNumber(); };
  }
  ~RecordedGame() {
    game.rt.reset();  // its elements, before the trace they write to
    std::fclose(sink);
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  void frame(const std::vector<pf::Input>& in = {}) { rt->frame(in); }
  void go(const std::string& screen, int skor) {
    // The handler copies the screen's name and skor, so it does not depend on the caller's
    // strings. The frame that follows gives the runtime its turn to run it.
    rt->queueHandler([this, screen, skor] {
      game.state.skor = skor;
      rt->gotoScreen(screen);
    });
    frame();
  }
  // Presses and releases at the centre of the i-th element of that kind, in two separate frames; a
  // box from 100 to 140 is tapped at 120. A missing element ends the process, since timing on from
  // the wrong screen would give a meaningless figure.
  void tap(const char* kind, int i = 0) {
    eng::Box b;
    const eng::Element* e = rt->find(std::string_view(kind), i);  // by name, as a script taps
    if (!e || !e->box(b)) {
      std::fprintf(stderr, "bench: no %s %d on %s\n", kind, i, rt->currentScreenName().c_str());
      std::exit(1);
    }
    double x = (b.l + b.r) / 2, y = (b.t + b.b) / 2;
    frame({{pf::Input::Press, x, y, 0}});
    frame({{pf::Input::Release, x, y, 0}});
  }
};

// mkdtemp writes the unique name over the X's in the string itself and creates the folder. Returns
// "" when that fails.
std::string scratch(const char* parent = "/tmp") {
  std::string t = std::string(parent) + "/velkaro-bench-XXXXXX";
  return mkdtemp(t.data()) ? t : "";
}

// Where the playthrough keeps its data folder: on a disk, or in memory.
struct Place {
  const char* dir;
  bool tmpfs;
};
// BM_Playthrough's argument indexes this table, and the argument also appears in the run's name as
// tmpfs:0 or tmpfs:1, which ReportRuns matches. Index 0 must therefore stay the disk and 1 the
// tmpfs folder.
const Place kPlaces[] = {{"/var/tmp", false}, {"/dev/shm", true}};

bool isTmpfs(const char* dir) {
  struct statfs fs;
  return ::statfs(dir, &fs) == 0 && fs.f_type == TMPFS_MAGIC;
}

// The level screen with the most elements.
int busiestLevel(const vk::Content& c) {
  int best = 1;
  // Levels count from 1 to kLevels inclusive. The strict comparison keeps the lowest level when
  // several have equally many tiles.
  for (int L = 1; L <= vk::kLevels; ++L)
    if (c.level(L)->tiles.size() > c.level(best)->tiles.size()) best = L;
  return best;
}

void BM_LevelFrame(benchmark::State& st) {
  RecordedGame s(scratch());
  s.frame();
  int L = busiestLevel(s.game.content);
  s.go(vk::levelScreenName(L), L);
  s.tap("op1a");  // the riddle and the clue both drawn
  // These frames run before the counters are read, so what they and the tap allocate stays out of
  // the steady figure.
  for (int i = 0; i < 10; ++i) s.frame();
  // The counters run for the whole process, so only the differences from these starting values
  // belong to the loop.
  long a0 = gAllocs, w0 = s.platform.writes;
  for (auto _ : st) s.frame();
  double perFrame = st.iterations() ? (double)(gAllocs - a0) / st.iterations() : 0;
  st.counters["allocs/frame"] = perFrame;
  long writes = s.platform.writes - w0;
  // The verdict uses the exact average, while the text is rounded: 50 allocations over 1000 frames
  // are 0.05, shown as 0 yet over the budget of 0.
  note("heap allocations in a steady frame (level " + std::to_string(L) + ")", fmt("%.0f", perFrame), "0", perFrame == 0);
  note("disk writes in a steady frame", fmt("%.0f", (double)writes), "0", writes == 0);
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond);

// The same with the keyboard's ring on the hint button (its name is long).
void BM_LevelFrameWithTheRing(benchmark::State& st) {
  RecordedGame s(scratch());
  s.frame();
  int L = busiestLevel(s.game.content);
  s.go(vk::levelScreenName(L), L);
  const eng::Element* hint = s.rt->find(s.rt->kindId("op1a"), 0);
  // Each pass sends Tab in one frame and then runs an empty one, until the ring is shown on the
  // hint button. The limit of 60 passes keeps a hint that Tab cannot reach from looping forever.
  for (int i = 0; i < 60 && (!s.rt->focusShown() || s.rt->focused() != hint); ++i) {
    s.frame({pf::Input::key(pf::Key::Tab)});
    s.frame();
  }
  if (s.rt->focused() != hint) {
    std::fprintf(stderr, "bench: Tab never reached the hint button\n");
    std::exit(1);
  }
  for (int i = 0; i < 10; ++i) s.frame();
  long a0 = gAllocs;
  for (auto _ : st) s.frame();
  double perFrame = st.iterations() ? (double)(gAllocs - a0) / st.iterations() : 0;
  st.counters["allocs/frame"] = perFrame;
  note("heap allocations in a steady frame, the focus ring shown", fmt("%.0f", perFrame), "0", perFrame == 0);
}
BENCHMARK(BM_LevelFrameWithTheRing)->Unit(benchmark::kMicrosecond);

void BM_MapFrame(benchmark::State& st) {
  RecordedGame s(scratch());
  s.frame();
  s.go("rmain", 1);
  for (int i = 0; i < 10; ++i) s.frame();
  // Read after the opening frames, as for the level screen. The result is only a counter in the
  // library's output: no allocation row is noted for the map.
  long a0 = gAllocs;
  for (auto _ : st) s.frame();
  st.counters["allocs/frame"] = st.iterations() ? (double)(gAllocs - a0) / st.iterations() : 0;
}
BENCHMARK(BM_MapFrame)->Unit(benchmark::kMicrosecond);

// From the menu through every level: tiles, Enter, the verdict, the card and
// Next; the data folder (every progress save) on a disk or on tmpfs.
void BM_Playthrough(benchmark::State& st) {
  const Place& place = kPlaces[st.range(0)];
  // Skips the run when the folder is not on the expected kind of file system, so that a time is
  // not measured under the wrong label.
  if (isTmpfs(place.dir) != place.tmpfs) {
    st.SkipWithError((std::string(place.dir) + (place.tmpfs ? " is not tmpfs" : " is not on a disk")).c_str());
    return;
  }
  for (auto _ : st) {
    // Starting the game and making its data folder are kept out of the time; the clock runs again
    // from the first frame.
    st.PauseTiming();
    RecordedGame s(scratch(place.dir));
    st.ResumeTiming();
    for (int i = 0; i < 91; ++i) s.frame();
    s.tap("olinkmap");
    s.tap("OLV1");
    s.tap("orm1");
    const vk::Content& c = s.game.content;
    for (int L = 1; L <= vk::kLevels; ++L) {
      const vk::Level* lv = c.level(L);
      const std::string& word = lv->tileAnswer;
      // How many tiles of each letter are already used, so a repeated letter taps the next tile of
      // its kind. For ABBA the taps are OA 0, OB 0, OB 1, OA 1.
      std::map<char, int> used;
      for (char ch : word) {
        char kind[3] = {'O', ch, 0};
        s.tap(kind, used[ch]++);
      }
      s.tap("oEnter1");
      for (int i = 0; i < 80; ++i) s.frame();
      // Up to level 199 the Next button leads on. From 200 the next level is opened directly, and
      // after the last level nothing more is opened.
      if (L < 200) s.tap("oNext0");
      else if (L < vk::kLevels) s.go(vk::levelScreenName(L + 1), L + 1);
    }
    // Checks that the run really advanced through the levels: skor has to end at 231, one past
    // level 230. Otherwise the time would describe some shorter game.
    if (s.game.state.skor != 231) {
      std::fprintf(stderr, "bench: the playthrough ended at %d\n", s.game.state.skor);
      std::exit(1);
    }
  }
}
BENCHMARK(BM_Playthrough)->Arg(0)->Arg(1)->ArgNames({"tmpfs"})->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_LoadData(benchmark::State& st) {
  // The files are read before the loop, so the timing covers parsing and checking but not the
  // disk.
  std::string levels = readAll(std::string(VELKARO_SOURCE_DIR) + "/content/levels.toml");
  std::string settings = readAll(std::string(VELKARO_SOURCE_DIR) + "/assets/settings.toml");
  std::string rulesText = readAll(std::string(VELKARO_SOURCE_DIR) + "/content/rules.toml");
  auto c = std::make_unique<vk::Content>();
  for (auto _ : st) {
    vk::Settings s;
    vk::Rules rules;
    // Each loader returns an empty string on success. The rules come first because loadContent
    // takes them; the same Content object is loaded again on each pass.
    if (!vk::loadRules(rulesText, rules).empty() || !vk::loadContent(levels, rules, *c, true).empty() ||
        !vk::loadSettings(settings, s).empty())
      std::exit(1);
  }
}
BENCHMARK(BM_LoadData)->Unit(benchmark::kMillisecond);

// Collects the mean of each run into the table.
class Table : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      // Repeated runs: their median only.
      if (r.run_type == Run::RT_Aggregate ? r.aggregate_name != "median" : r.repetitions > 1) continue;
      // The name says us, but the value is in milliseconds for benchmarks registered with
      // kMillisecond, as the formats and budgets below expect.
      double us = r.GetAdjustedRealTime();  // in the benchmark's unit
      std::string n = r.benchmark_name();
      if (n.rfind("BM_LevelFrame", 0) == 0)
        note("one frame of game logic, busiest level screen", fmt("%.2f us", us), "<= 20 us", us <= 20);
      else if (n.rfind("BM_MapFrame", 0) == 0)
        note("one frame of the level map, every group button pulsing", fmt("%.2f us", us), "<= 20 us", us <= 20);
      else if (n.rfind("BM_Playthrough/tmpfs:0", 0) == 0)
        note("headless playthrough, level 1 to 230, data folder on disk", fmt("%.0f ms", us), "< 1000 ms", us < 1000);
      else if (n.rfind("BM_Playthrough/tmpfs:1", 0) == 0)
        note("headless playthrough, level 1 to 230, data folder on tmpfs", fmt("%.0f ms", us), "< 1000 ms", us < 1000);
      else if (n.rfind("BM_LoadData", 0) == 0)
        note("loading and checking the level data and settings", fmt("%.2f ms", us), "< 5 ms", us < 5);
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Table table;
  // Fills the table through note() and ReportRuns, so it must finish before the rows are printed.
  benchmark::RunSpecifiedBenchmarks(&table);
  // Figures measured outside this binary (the desktop and web harnesses) come
  // as lines "name|measured|floor|ratio|budget|ok" (or "name|measured|budget|ok").
  if (const char* extra = std::getenv("VELKARO_BENCH_EXTRA")) {
    // Read after the benchmarks, so a line with the name of an existing figure replaces it. A file
    // that cannot be opened adds nothing.
    std::ifstream in(extra);
    std::string line;
    while (std::getline(in, line)) {
      std::vector<std::string> f;
      std::stringstream ss(line);
      std::string part;
      while (std::getline(ss, part, '|')) f.push_back(part);
      // Empty fields in the middle still count: "load|5 ms|||< 9 ms|1" has six, with floor and
      // ratio blank. Lines with any other number of fields are ignored.
      if (f.size() == 4) note(f[0], f[1], f[2], f[3] == "1");
      else if (f.size() == 6) note(f[0], f[1], f[4], f[5] == "1", f[2], f[3]);
    }
  }
  // One figure over its budget makes the exit status 1, after the whole table has been printed.
  bool all = true;
  std::printf("\n| figure | measured | floor | ratio | budget | |\n| --- | --- | --- | --- | --- | --- |\n");
  for (auto& [name, f] : figures()) {
    std::printf("| %s | %s | %s | %s | %s | %s |\n", name.c_str(), f.measured.c_str(), f.floor.c_str(), f.ratio.c_str(),
                f.budget.c_str(), f.ok ? "ok" : "OVER");
    all &= f.ok;
  }
  return all ? 0 : 1;
}
