// What a desktop frame costs: the real game's level screen drawn and shown,
// texts from the cache and made afresh, and the start up to the first frame.
// Run: build/tests/velkaro_sdl_bench (SDL's dummy display, software renderer).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "sdl_test_support.h"

namespace {

// The level screen with the most tiles, its clue shown: the busiest screen.
int busiestLevel(const vk::Content& c) {
  int best = 1;
  for (int L = 1; L <= vk::kLevels; ++L)
    if (c.level(L)->tiles.size() > c.level(best)->tiles.size()) best = L;
  return best;
}

void BM_LevelFrame(benchmark::State& state) {
  t::DesktopGame game;
  if (!game.error.empty()) {
    state.SkipWithError(game.error.c_str());
    return;
  }
  game.level(busiestLevel(game.velkaro.content));
  game.frames(3);
  eng::Box b;
  if (game.rt->find(game.rt->kindId("op1a"))->box(b)) game.click((b.l + b.r) / 2, (b.t + b.b) / 2);
  game.frames(3);
  uint64_t made = game.desk->canvas().textTexturesMade();
  for (auto _ : state) vk::desktopFrame(*game.desk, *game.host);
  state.counters["texts_made"] = (double)(game.desk->canvas().textTexturesMade() - made);
  state.counters["scale"] = game.desk->layout().scale;
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMicrosecond);

// A changing frame against the floor of the same run: each iteration plays
// a frame, then presents the same rectangles of the window again with
// nothing drawn (or the whole window, for a frame presented whole; nothing,
// for one the window showed already).
// Counters: the frame, the floor, and their ratio (microseconds).
template <typename Frame>
void framesAgainstTheirPresent(benchmark::State& state, t::DesktopGame& game, Frame frame) {
  SDL_Window* w = game.desk->window();
  SDL_Renderer* r = SDL_GetRenderer(w);
  uint64_t made = game.desk->canvas().picturesMade();
  double frames = 0, floors = 0, unchanged = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    frame();
    auto t1 = std::chrono::steady_clock::now();
    const std::vector<SDL_Rect>& part = game.desk->shownPart();
    if (game.desk->shownNothing()) ++unchanged;
    else if (part.empty()) SDL_RenderPresent(r);
    else SDL_UpdateWindowSurfaceRects(w, part.data(), (int)part.size());
    auto t2 = std::chrono::steady_clock::now();
    frames += std::chrono::duration<double, std::micro>(t1 - t0).count();
    floors += std::chrono::duration<double, std::micro>(t2 - t1).count();
  }
  const double n = (double)std::max<benchmark::IterationCount>(1, state.iterations());
  state.counters["frame_us"] = frames / n;
  state.counters["floor_us"] = floors / n;
  state.counters["ratio"] = floors > 0 ? frames / floors : 0;
  state.counters["pictures_made"] = (double)(game.desk->canvas().picturesMade() - made);
  state.counters["shown_already"] = unchanged / n;
}

// Typing: every frame a press, on a letter tile and on HAPUS in turn, so that
// every frame differs from the last and is drawn afresh.
void BM_TypingFrame(benchmark::State& state) {
  t::DesktopGame game;
  if (!game.error.empty()) {
    state.SkipWithError(game.error.c_str());
    return;
  }
  // Timed once the pictures are rasterised ahead, as a player meets the screen.
  game.desk->canvas().finishAhead();
  game.level(busiestLevel(game.velkaro.content));
  game.frames(10);
  eng::Box tile = game.box(game.velkaro.content.level(busiestLevel(game.velkaro.content))->tiles.front().c_str()), clear = game.box("oCl");
  auto at = [](const eng::Box& b) {
    double x = (b.l + b.r) / 2, y = (b.t + b.b) / 2;
    return std::vector<pf::Input>{{pf::Input::Press, x, y, 0}, {pf::Input::Release, x, y, 0}};
  };
  const std::vector<pf::Input> onTile = at(tile), onClear = at(clear);
  bool tileNext = true;
  framesAgainstTheirPresent(state, game, [&] {
    vk::desktopFrame(*game.desk, *game.host, tileNext ? &onTile : &onClear);
    tileNext = !tileNext;
  });
}
BENCHMARK(BM_TypingFrame)->Unit(benchmark::kMicrosecond);

// The level map: its group buttons breathe, so every frame differs.
void BM_PulsingMapFrame(benchmark::State& state) {
  t::DesktopGame game;
  if (!game.error.empty()) {
    state.SkipWithError(game.error.c_str());
    return;
  }
  game.desk->canvas().finishAhead();
  game.rt->queueHandler([&game] { game.rt->gotoScreen("rmain"); });
  game.frames(10);
  framesAgainstTheirPresent(state, game, [&] { vk::desktopFrame(*game.desk, *game.host); });
}
BENCHMARK(BM_PulsingMapFrame)->Unit(benchmark::kMicrosecond);

void BM_Text(benchmark::State& state) {
  const bool cached = state.range(0) != 0;
  t::DesktopGame game;
  if (!game.error.empty()) {
    state.SkipWithError(game.error.c_str());
    return;
  }
  vk::sdl::Canvas& c = game.desk->canvas();
  const int font = game.velkaro.fonts.riddle;
  const char* riddle = "Aku bulat dan sering ditendang,#tapi semua orang bersorak#kalau aku masuk gawang.#Apakah aku?";
  c.beginFrame(-1);
  uint32_t colour = 0;
  for (auto _ : state) {
    // A colour never drawn before is a text never made before.
    c.drawText(font, riddle, 180, 75, cached ? 0x404040 : (++colour & 0xFFFFFF), pf::Align::Center, 0);
    if (!cached && colour % 256 == 0) {
      state.PauseTiming();
      c.setLayout(c.scale() + 1e-9, SDL_Rect{0, 0, 405, 720});  // drop what piled up
      state.ResumeTiming();
    }
  }
  c.endFrame();
}
BENCHMARK(BM_Text)->Arg(1)->Arg(0)->ArgNames({"cached"})->Unit(benchmark::kMicrosecond);

// A bare frame of the same renderer: clear and present, nothing drawn.
void BM_BareFrame(benchmark::State& state) {
  t::DesktopGame game;
  if (!game.error.empty()) {
    state.SkipWithError(game.error.c_str());
    return;
  }
  SDL_Renderer* r = SDL_GetRenderer(game.desk->window());
  for (auto _ : state) {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
  }
}
BENCHMARK(BM_BareFrame)->Unit(benchmark::kMicrosecond);

// The game made, the window opened, the first frame shown (with its pictures
// rasterised for the first time).
void BM_FirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    auto game = std::make_unique<t::DesktopGame>();
    if (!game->error.empty()) {
      state.SkipWithError(game->error.c_str());
      return;
    }
    game->frames(1);
    state.PauseTiming();  // closing the window and the sound device is not the start
    game.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
