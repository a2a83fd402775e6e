// Support for the desktop backend's tests: SDL with no display and no sound
// device, the real game in this process on the desktop platform, and pictures.
#pragma once
#include <SDL.h>
#include <SDL_image.h>
#include <stdlib.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop_loop.h"
#include "game/game.h"
#include "platform/sdl/desktop.h"
#include "support.h"

namespace t {

// Set before any SDL call, here and in the game binaries the tests start.
inline const bool kSdlHeadless = [] {
  ::setenv("SDL_VIDEODRIVER", "dummy", 0);
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  ::setenv("SDL_RENDER_DRIVER", "software", 0);
  return true;
}();

inline std::string manifestText() { return readFile(std::string(VELKARO_SOURCE_DIR) + "/assets/manifest.toml"); }

// The real game on the desktop platform: a window on SDL's dummy display,
// frames not paced. `connection` overrides the settings' ("on", "off", "auto").
struct DesktopGame {
  DataDir dir;
  vk::Game velkaro;  // outlives the window, which holds its pictures
  std::unique_ptr<vk::sdl::Desktop> desk;
  std::unique_ptr<vk::Host> host;
  eng::Runtime* rt = nullptr;
  std::string error;

  // (Progress written inline, in the frame.)
  explicit DesktopGame(const std::string& connection = "off", bool keepFrames = false) {
    desk = std::make_unique<vk::sdl::Desktop>(pf::GameFolder(VELKARO_SOURCE_DIR), dir.path);
    host = std::make_unique<vk::Host>(*desk);
    vk::Host::Options o = vk::desktopHost();
    o.writerThread = false;
    error = host->init(velkaro, o);
    if (!error.empty()) return;
    rt = &host->runtime();
    vk::Settings s = velkaro.settings;
    s.connection = connection;
    error = vk::openDesktop(*desk, *host, s, keepFrames);
    desk->setPaced(false);
  }
  ~DesktopGame() {
    host.reset();  // the game goes before the platform it stands on
    desk.reset();
  }
  pf::HouseAds& ads() { return *host->ads(); }
  vk::GameState& state() { return velkaro.state; }
  void frames(int n) {
    for (int i = 0; i < n; ++i) vk::desktopFrame(*desk, *host);
  }
  void level(int L) {
    rt->queueHandler([this, L] {
      velkaro.state.skor = L;
      rt->gotoScreen(vk::levelScreenName(L));
    });
    frames(1);
  }
  uint32_t windowId() const { return SDL_GetWindowID(desk->window()); }
  // A key goes down (and up), then two frames: the tile's press and its release.
  void key(SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = windowId();
    e.key.keysym.sym = k;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(k);
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    SDL_PushEvent(&e);
    frames(2);
  }
  // The mouse goes down on a logical point, then up there in the next frame.
  void click(double x, double y) {
    int wx, wy;
    desk->windowPoint(x, y, wx, wy);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = windowId();
    e.button.which = 0;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = SDL_PRESSED;
    e.button.clicks = 1;
    e.button.x = wx;
    e.button.y = wy;
    SDL_PushEvent(&e);
    frames(1);
    e.type = SDL_MOUSEBUTTONUP;
    e.button.state = SDL_RELEASED;
    SDL_PushEvent(&e);
    frames(1);
  }
  // A finger taps a logical point (finger events carry window-relative 0..1 positions).
  void touch(double x, double y) {
    int wx, wy, ww, wh;
    desk->windowPoint(x, y, wx, wy);
    SDL_GetWindowSize(desk->window(), &ww, &wh);
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.x = (float)(wx / (double)ww);
    e.tfinger.y = (float)(wy / (double)wh);
    e.tfinger.pressure = 1;
    SDL_PushEvent(&e);
    frames(1);
    e.type = SDL_FINGERUP;
    SDL_PushEvent(&e);
    frames(1);
  }
  const eng::Element* find(const char* kind, int i = 0) const { return rt->find(rt->kindId(kind), i); }
  eng::Box box(const char* kind, int i = 0) const {
    eng::Box b;
    if (const eng::Element* e = find(kind, i)) e->box(b);
    return b;
  }
};

// A loaded picture, 0xRRGGBB at a pixel.
struct Picture {
  SDL_Surface* s = nullptr;
  explicit Picture(const std::string& file) {
    if (SDL_Surface* raw = IMG_Load(file.c_str())) {
      s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGB888, 0);
      SDL_FreeSurface(raw);
    }
  }
  ~Picture() {
    if (s) SDL_FreeSurface(s);
  }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  bool ok() const { return s != nullptr; }
  int w() const { return s ? s->w : 0; }
  int h() const { return s ? s->h : 0; }
  uint32_t at(int x, int y) const {
    return ((const uint32_t*)((const uint8_t*)s->pixels + y * s->pitch))[x] & 0xFFFFFF;
  }
};

inline int channel(uint32_t rgb, int shift) { return (int)(rgb >> shift & 0xFF); }

// The largest difference of one colour channel between two colours.
inline int colourDistance(uint32_t a, uint32_t b) {
  int d = 0;
  for (int sh : {0, 8, 16}) d = std::max(d, std::abs(channel(a, sh) - channel(b, sh)));
  return d;
}

}  // namespace t
