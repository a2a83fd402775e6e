// The floor the desktop figures stand beside: an empty SDL window of the
// game's size (the largest 9:16 window the display holds, as the game opens
// it), its renderer, black frames presented. Prints, as the game does with
// VELKARO_TIMING=1, when its first frame was shown on the wall clock; with
// FRAMES, presents that many frames more, a frame's step apart.
// Usage: velkaro_empty_window [FRAMES]
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  const int frames = argc > 1 ? std::atoi(argv[1]) : 0;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Rect usable{0, 0, 720, 1280};
  SDL_GetDisplayUsableBounds(0, &usable);
  double s = std::max(0.5, std::min(usable.w / 360.0, (usable.h - 48) / 640.0));
  SDL_Window* w = SDL_CreateWindow("empty", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, (int)std::lround(360 * s),
                                   (int)std::lround(640 * s), SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* r = w ? SDL_CreateRenderer(w, -1, SDL_RENDERER_TARGETTEXTURE) : nullptr;
  if (!r) return 1;
  for (int i = 0; i <= frames; ++i) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    if (i == 0) {
      long long wall = std::chrono::duration_cast<std::chrono::microseconds>(
                           std::chrono::system_clock::now().time_since_epoch()).count();
      std::fprintf(stderr, "empty window: first frame shown at %lld us\n", wall);
    }
    if (i < frames) SDL_Delay(33);
  }
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(w);
  SDL_Quit();
  return 0;
}
