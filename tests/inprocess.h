// The real game in this process, on the recording platform, driven frame by
// frame: for the rules that no script can reach (a line of more than 30
// letters needs more tiles than any level has), and for several games at once.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <memory>
#include <string>

#include "game/game.h"
#include "platform/headless/headless_platform.h"
#include "support.h"

namespace t {

struct Game {
  DataDir dir;
  std::string path;
  char* traceBuf = nullptr;
  size_t traceLen = 0;
  std::FILE* sink = open_memstream(&traceBuf, &traceLen);
  pf::Trace trace{sink};
  pf::HeadlessPlatform platform;
  vk::Game velkaro;
  eng::Runtime* rt = nullptr;
  std::string error;

  // In its own fresh folder, or in a given one; sys: storage's system calls.
  explicit Game(const std::string& dataDir = "", pf::Sys* sys = nullptr)
      : path(dataDir.empty() ? dir.path : dataDir), platform(trace, pf::GameFolder(VELKARO_SOURCE_DIR), path, sys) {
    error = vk::startGame(velkaro, platform);
    rt = velkaro.rt.get();
    platform.setAssets(&velkaro.assets);  // sounds by name in the trace, as a run writes them
    trace.frame = [this] { return rt ? (unsigned long long)rt->frameNumber() : 0ull; };
  }
  ~Game() {
    velkaro.rt.reset();  // its elements, before the trace they write to
    std::fclose(sink);
    std::free(traceBuf);
  }
  // The trace so far, parsed.
  std::vector<Json> traceLines() {
    std::fflush(sink);
    std::vector<Json> out;
    std::string all(traceBuf ? traceBuf : "", traceLen);
    size_t pos = 0;
    while (pos < all.size()) {
      size_t nl = all.find('\n', pos);
      if (nl == std::string::npos) break;
      out.push_back(parseJson(all.substr(pos, nl - pos)));
      pos = nl + 1;
    }
    return out;
  }
  vk::GameState& state() { return velkaro.state; }
  void frames(int n, std::vector<pf::Input> in = {}) {
    for (int i = 0; i < n; ++i) {
      rt->frame(in);
      in.clear();
    }
  }
  void level(int L) {
    rt->queueHandler([this, L] {
      velkaro.state.skor = L;
      rt->gotoScreen(vk::levelScreenName(L));
    });
    frames(1);
  }
  // Presses the centre of the i-th element of a kind (in this frame).
  void press(const char* kind, int i = 0) {
    eng::Box b;
    const eng::Element* e = rt->find(std::string_view(kind), i);
    if (!e || !e->box(b)) return;
    frames(1, {{pf::Input::Press, (b.l + b.r) / 2, (b.t + b.b) / 2, 0}});
  }
};

}  // namespace t
