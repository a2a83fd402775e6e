#include "platform/sdl/desktop.h"

#include <SDL_image.h>
#include <SDL_ttf.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/sdl/net.h"
#include "platform/sdl/offscreen.h"

namespace vk::sdl {

namespace {

SDL_Surface* loadIcon(const std::string& root) {
  SDL_Surface* s = IMG_Load((root + "/assets/icon-192.png").c_str());
  if (!s)
    if (SDL_RWops* rw = SDL_RWFromFile((root + "/assets/icon.svg").c_str(), "rb")) {
      s = IMG_LoadSizedSVG_RW(rw, 192, 192);
      SDL_RWclose(rw);
    }
  return s;
}

}  // namespace

Desktop::Desktop(pf::GameFolder folder, std::string dataDir) : folder_(std::move(folder)), storage_(std::move(dataDir)) {
  if (const char* f = SDL_getenv("VELKARO_FRAME_LOG"); f && *f) {
    frameLogFile_ = f;
    frameLog_.reserve(1 << 13);
  }
}

Desktop::~Desktop() {
  writeFrameLog();
  canvas_.reset();
  if (target_) SDL_DestroyTexture(target_);
  if (wholeTarget_) SDL_DestroyTexture(wholeTarget_);
  if (wholeSurface_) SDL_FreeSurface(wholeSurface_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  sound_.close();
  if (ttf_) TTF_Quit();
  if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

std::string Desktop::open(const eng::Assets& assets, Options options) {
  keepFrames_ = options.keepFrames;
  connection_ = options.connection;
#ifdef __GLIBC__
  // Textures come and go in blocks of up to a few megabytes, each in a
  // mapping of its own (see relayout); the heap keeps the small things.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
  // One heap for every thread: the rasteriser's scratch memory is reused,
  // not kept in a heap of its own.
  mallopt(M_ARENA_MAX, 1);
#endif
  // A window among others: leave the desktop's compositor on.
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::string("cannot open a window: ") + SDL_GetError();
  video_ = true;
  // With no display SDL settles for a driver that shows nothing; only take
  // one of those when asked for by name (tests, scripts on a server).
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  if (driver && (!asked || !*asked) && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0))
    return "no display to open the window on (set DISPLAY, or use tools/play.sh or --headless)";
  if (TTF_Init() != 0) return std::string("cannot start the font renderer: ") + TTF_GetError();
  ttf_ = true;

  // The largest 9:16 window that fits the desktop, with room for a title bar.
  SDL_Rect usable{0, 0, 720, 1280};
  SDL_GetDisplayUsableBounds(0, &usable);
  double s = std::min(usable.w / (double)kScreenW, (usable.h - 48) / (double)kScreenH);
  s = std::max(s, 0.5);
  int w = (int)std::lround(kScreenW * s), h = (int)std::lround(kScreenH * s);
  window_ = SDL_CreateWindow("Velkaro", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) return std::string("cannot open a window: ") + SDL_GetError();
  SDL_SetWindowMinimumSize(window_, kScreenW / 2, kScreenH / 2);
  if (SDL_Surface* icon = loadIcon(folder_.root())) {
    SDL_SetWindowIcon(window_, icon);
    SDL_FreeSurface(icon);
  }
  // Paced by the game's own clock, so no vsync: a present never waits.
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) return std::string("cannot draw in the window: ") + SDL_GetError();
  SDL_RendererInfo info;
  // The software renderer keeps the window's pixels from one frame to the next.
  keepsPixels_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  canvas_ = std::make_unique<Canvas>(renderer_, assets, folder_.root());
  if (keepsPixels_) canvas_->drawOntoWindow();
  canvas_->keepPackedIn(storage_.dir());
  relayout();
  if (keepFrames_ && !target_ && !keepsPixels_)
    return std::string("cannot keep frames for screenshots: ") + SDL_GetError();

  sound_.open(assets, folder_.root());
  canvas_->showsInTurn(options.inTurn);
  return "";
}

void Desktop::relayout() {
  int ow = 0, oh = 0, ww = 0, wh = 0;
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  SDL_GetWindowSize(window_, &ww, &wh);
  pointScale_ = ww > 0 ? ow / (double)ww : 1;
  layout_ = Layout::fit(ow, oh);
  stale_ = barsDirty_ = true;
  // Where the window keeps its pixels from one frame to the next (the software
  // renderer), frames are drawn into it; elsewhere into a kept texture.
  if (!keepsPixels_) {
    int tw = 0, th = 0;
    if (target_) SDL_QueryTexture(target_, nullptr, nullptr, &tw, &th);
    if (!target_ || tw != layout_.rect.w || th != layout_.rect.h) {
      if (target_) SDL_DestroyTexture(target_);
      target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, layout_.rect.w,
                                  layout_.rect.h);
    }
  }
#ifdef __GLIBC__
  // A picture's texture or a text of more than 64 KiB in a mapping of its
  // own, given back when let go: the budget is tight and pictures come and
  // go with the screens, and in the heap they would leave holes of every
  // size that others fill only in part (the heap grew by a third of the
  // budget so). A texture let go to make room for one of its size is taken
  // again as it is (see Canvas::newTexture).
  mallopt(M_MMAP_THRESHOLD, 64 << 10);
#endif
  canvas_->setLayout(layout_.scale, target_ ? SDL_Rect{0, 0, layout_.rect.w, layout_.rect.h} : layout_.rect);
  canvas_->rasteriseAhead(pictureBudget((size_t)layout_.rect.w * layout_.rect.h * 4));
}

void Desktop::windowPoint(double x, double y, int& wx, int& wy) const {
  wx = (int)std::lround((layout_.rect.x + x * layout_.scale) / pointScale_);
  wy = (int)std::lround((layout_.rect.y + y * layout_.scale) / pointScale_);
}

bool Desktop::hasInternet() {
  if (forced_) return *forced_;
  if (connection_ == "on") return true;
  if (connection_ == "off") return false;
  uint64_t now = SDL_GetTicks64();
  if (!onlineChecked_ || now - onlineCheckedAt_ >= 1000) {
    online_ = networkUp();
    onlineChecked_ = true;
    onlineCheckedAt_ = now;
  }
  return online_;
}

void Desktop::openUrl(std::string_view url) {
  if (url.substr(0, 8) != "https://") return;
  SDL_OpenURL(std::string(url).c_str());
}

void Desktop::share(std::string_view text) {
  // No share sheet on a desktop: the text goes to the clipboard, and the game hears how that went.
  bool copied = SDL_SetClipboardText(std::string(text).c_str()) == 0;
  raised_.push_back(pf::Input::shared(copied ? pf::ShareOutcome::Copied : pf::ShareOutcome::NotCopied));
}

// ------------------------------------------------------------------ input

void Desktop::pointer(bool down, double px, double py) {
  in_.push_back({down ? pf::Input::Press : pf::Input::Release, layout_.logicalX(px), layout_.logicalY(py), 0});
}

void Desktop::key(const SDL_Keysym& k) {
  if (k.scancode == SDL_SCANCODE_AC_BACK) in_.push_back({pf::Input::Back, 0, 0, 0});
  else if (k.sym == SDLK_ESCAPE) in_.push_back(pf::Input::key(pf::Key::Escape));
  else if (k.sym >= SDLK_a && k.sym <= SDLK_z) in_.push_back(pf::Input::key(pf::letterKey((char)k.sym)));
  else if (k.sym == SDLK_BACKSPACE) in_.push_back(pf::Input::key(pf::Key::Backspace));
  else if (k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER) in_.push_back(pf::Input::key(pf::Key::Return));
  else if (k.sym == SDLK_TAB) in_.push_back(pf::Input::key(k.mod & KMOD_SHIFT ? pf::Key::BackTab : pf::Key::Tab));
  else if (k.sym == SDLK_SPACE) in_.push_back(pf::Input::key(pf::Key::Space));
  else if (k.sym == SDLK_LEFT) in_.push_back(pf::Input::key(pf::Key::Left));
  else if (k.sym == SDLK_RIGHT) in_.push_back(pf::Input::key(pf::Key::Right));
  else if (k.sym == SDLK_UP) in_.push_back(pf::Input::key(pf::Key::Up));
  else if (k.sym == SDLK_DOWN) in_.push_back(pf::Input::key(pf::Key::Down));
}

void Desktop::pollEvents(bool user) {
  SDL_Event ev;
  size_t heldAt = 0;
  bool again = false;
  for (;;) {
    if (heldAt < held_.size()) {
      ev = held_[heldAt++];
    } else if (!SDL_PollEvent(&ev)) {
      // A round of polling ends at the mark SDL left behind the events it
      // had then; those that came behind it (while the loop waited) are
      // taken in a second round, not left for the next frame.
      if (again || !SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) break;
      again = true;
      continue;
    }
    switch (ev.type) {
      case SDL_QUIT:
        in_.push_back({pf::Input::Quit, 0, 0, 0});
        break;
      case SDL_WINDOWEVENT:
        if (ev.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) relayout();
        // What another window covered is gone from the screen: the next
        // frame goes to it whole, not only where it changed.
        if (ev.window.event == SDL_WINDOWEVENT_EXPOSED) exposed_ = true;
        if ((ev.window.event == SDL_WINDOWEVENT_MINIMIZED || ev.window.event == SDL_WINDOWEVENT_HIDDEN) && !hidden_) {
          hidden_ = true;
          sound_.pauseAll();
        } else if ((ev.window.event == SDL_WINDOWEVENT_RESTORED || ev.window.event == SDL_WINDOWEVENT_SHOWN ||
                    ev.window.event == SDL_WINDOWEVENT_MAXIMIZED) && hidden_) {
          hidden_ = false;
          sound_.resumeAll();
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // Touches come as finger events; SDL's mouse copies of them are skipped.
        if (user && ev.button.button == SDL_BUTTON_LEFT && ev.button.which != SDL_TOUCH_MOUSEID)
          pointer(ev.type == SDL_MOUSEBUTTONDOWN, ev.button.x * pointScale_, ev.button.y * pointScale_);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP: {
        if (!user) break;
        int ow = 0, oh = 0;
        SDL_GetRendererOutputSize(renderer_, &ow, &oh);
        pointer(ev.type == SDL_FINGERDOWN, ev.tfinger.x * ow, ev.tfinger.y * oh);
        break;
      }
      case SDL_KEYDOWN:
        if (user && !ev.key.repeat) key(ev.key.keysym);
        break;
      default:
        break;
    }
  }
  held_.clear();
}

// ------------------------------------------------------------------ frames

std::vector<pf::Input>& Desktop::takeInput(bool user) {
  frameStart_ = SDL_GetPerformanceCounter();
  in_.clear();
  in_.insert(in_.end(), raised_.begin(), raised_.end());
  raised_.clear();
  wakes_ = user;
  pollEvents(wakes_);
  drew_ = false;
  // What the worker rasterised comes in.
  canvas_->nextFrame();
  return in_;
}

void Desktop::show(const std::vector<pf::Input>* taken) {
  present();
  // After the first frame is on the screen, the fonts get ready, then the
  // sounds, one a frame.
  if (presented_ && !canvas_->warmNextFont()) sound_.loadNext();
  if (!frameLogFile_.empty()) logFrame(frameStart_, taken ? *taken : in_);
  if (paced_) pace();
}

void Desktop::screenStarted(std::string_view name) {
  if (frameLogFile_.empty()) return;
  auto it = std::find(screenNames_.begin(), screenNames_.end(), name);
  screen_ = (int)(it - screenNames_.begin());
  if (it == screenNames_.end()) screenNames_.emplace_back(name);
}

void Desktop::logFrame(uint64_t start, const std::vector<pf::Input>& taken) {
  FrameRecord r{};
  const double ms = 1000.0 / (double)SDL_GetPerformanceFrequency();
  r.ms = (float)((SDL_GetPerformanceCounter() - start) * ms);
  r.renderMs = (float)(renderTicks_ * ms);
  r.presentMs = (float)(presentTicks_ * ms);
  renderTicks_ = presentTicks_ = 0;
  r.screen = screen_;
  r.shownUs = (double)presentedAt_ * 1e6 / (double)SDL_GetPerformanceFrequency();
  for (const pf::Input& i : taken) {
    r.presses += i.type == pf::Input::Press;
    r.keys += i.type == pf::Input::KeyDown;
  }
  r.writes = writes_.exchange(0, std::memory_order_relaxed);
  r.drawn = rendered_;
  r.rasters = (int)(canvas_->latePictures() - rastersBefore_);
  rendered_ = false;
  rastersBefore_ = canvas_->latePictures();
  frameLog_.push_back(r);
}

void Desktop::writeFrameLog() {
  if (frameLogFile_.empty() || frameLog_.empty()) return;
  std::FILE* f = std::fopen(frameLogFile_.c_str(), "w");
  if (!f) return;
  for (const FrameRecord& r : frameLog_) {
    const char* name = r.screen >= 0 && (size_t)r.screen < screenNames_.size() ? screenNames_[(size_t)r.screen].c_str() : "-";
    std::fprintf(f, "%.3f %s %d %d %d %d %.3f %.3f %.0f %d\n", r.ms, name, r.presses, r.writes, r.drawn, r.rasters,
                 r.renderMs, r.presentMs, r.shownUs, r.keys);
  }
  std::fclose(f);
}

// The game's drawing is written down first; the frame is drawn only when it
// differs from the last one, else the kept frame is shown again.
void Desktop::beginFrame(int background) { frames_[cur_].beginFrame(background); }

void Desktop::drawSprite(int sprite, int frame, double x, double y, double scale, uint32_t tint, double alpha) {
  frames_[cur_].drawSprite(sprite, frame, x, y, scale, tint, alpha);
}

void Desktop::drawText(int font, std::string_view s, double x, double y, uint32_t rgb, pf::Align align,
                       double wrap) {
  frames_[cur_].drawText(font, s, x, y, rgb, align, wrap);
}

void Desktop::fillRect(double x, double y, double w, double h, uint32_t rgb, double alpha) {
  frames_[cur_].fillRect(x, y, w, h, rgb, alpha);
}

// The bars around the screen show the screen's own backdrop, dimmed; they need
// painting again only for a new backdrop, where the window keeps its pixels.
void Desktop::paintBars(int backdrop) {
  if (!barsDirty_ && keepsPixels_ && backdrop == barsBackdrop_) return;
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  if (backdrop >= 0 && (layout_.rect.w < ow || layout_.rect.h < oh)) canvas_->drawCover(backdrop, ow, oh, 120);
  barsDirty_ = false;
  barsBackdrop_ = backdrop;
}

// The pictures a frame draws, listed as it is replayed.
struct Desktop::PictureList : pf::Drawing {
  std::vector<std::pair<int, int>> pictures;
  void beginFrame(int background) override {
    pictures.clear();
    if (background >= 0) pictures.push_back({background, 0});
  }
  void drawSprite(int sprite, int frame, double, double, double, uint32_t, double) override {
    pictures.push_back({sprite, frame});
  }
  void drawText(int, std::string_view, double, double, uint32_t, pf::Align, double) override {}
  void fillRect(double, double, double, double, uint32_t, double) override {}
  void endFrame() override {}
};

void Desktop::render(const pf::DisplayList& f) {
  // A new screen's pictures are unpacked together, on several threads.
  unpackPictures(f, nullptr);
  if (target_) SDL_SetRenderTarget(renderer_, target_);
  else paintBars(f.background());  // drawn straight into the window: the bars first
  canvas_->beginFrame(f.background());
  f.replay(*canvas_);
  canvas_->endFrame();
}

// The boxes of a display list's items, as the canvas draws them.
struct Desktop::Sizes : pf::ItemSizes {
  Canvas* canvas = nullptr;
  pf::Rect sprite(int sprite, int frame, double x, double y, double scale) const override {
    return canvas->spriteBox(sprite, frame, x, y, scale);
  }
  pf::Rect text(int font, std::string_view s, double x, double y, pf::Align align, double wrap) const override {
    return canvas->textBox(font, s, x, y, align, wrap);
  }
  bool spritesAlike(int sprite, int frame, double x0, double y0, double s0, double x1, double y1, double s1) const override {
    return canvas->spritesAlike(sprite, frame, x0, y0, s0, x1, y1, s1);
  }
};

void Desktop::unpackPictures(const pf::DisplayList& f, const pf::Damage* reach) {
  if (!pictureList_) pictureList_ = std::make_unique<PictureList>();
  pictureList_->beginFrame(f.background());
  if (reach) f.replayTouching(*pictureList_, *reach, *sizes_);
  else f.replay(*pictureList_);
  canvas_->unpackAll(pictureList_->pictures);
}

// Makes a frame's texts before it is drawn, so that their boxes are known.
struct Desktop::TextMaker : pf::Drawing {
  Canvas* canvas = nullptr;
  void beginFrame(int) override {}
  void drawSprite(int, int, double, double, double, uint32_t, double) override {}
  void drawText(int font, std::string_view s, double, double, uint32_t rgb, pf::Align align, double wrap) override {
    canvas->prepareText(font, s, rgb, align, wrap);
  }
  void fillRect(double, double, double, double, uint32_t, double) override {}
  void endFrame() override {}
};

// A frame painted in part when what changed covers at most this share of the screen.
constexpr double kPartMost = 0.75;

bool Desktop::renderPart(const pf::DisplayList& now, const pf::DisplayList& last) {
  if (!shown_ || stale_ || target_ || !keepsPixels_ || barsDirty_ || !canvas_->drawsOntoWindow()) return false;
  if (!sizes_) {
    sizes_ = std::make_unique<Sizes>();
    textMaker_ = std::make_unique<TextMaker>();
    sizes_->canvas = textMaker_->canvas = canvas_.get();
  }
  now.replay(*textMaker_);
  // What changed on the screen: an item off it (a verdict that fell below
  // it or flew off above) changes nothing there.
  pf::Damage changed;
  {
    const pf::Damage all = now.damageSince(last, *sizes_);
    for (size_t i = 0; i < all.count(); ++i) changed.add(all[i].within(pf::Rect{0, 0, kScreenW, kScreenH}));
  }
  presentPart_.clear();
  if (changed.empty()) {
    // The window keeps its pixels: nothing to paint and nothing to present.
    presentNothing_ = true;
    ++partFrames_;
    return true;
  }
  if (changed.area() > kPartMost * kScreenW * kScreenH) return false;
  // Painted: what changed in whole pixels and two more around; drawn again:
  // every item within two pixels more (a picture's edge may reach a pixel
  // past its box when rounded).
  pf::Damage painted, reach;
  pf::Rect boxes[pf::Damage::kMost];
  for (size_t i = 0; i < changed.count(); ++i) {
    painted.add(canvas_->partBox(changed[i], 2));
    reach.add(canvas_->partBox(changed[i], 4));
  }
  for (size_t i = 0; i < painted.count(); ++i) boxes[i] = painted[i];
  unpackPictures(now, &reach);
  if (!canvas_->drawnByPixman(pictureList_->pictures)) return false;
  canvas_->paintPart(boxes, (int)painted.count());
  canvas_->beginFrame(now.background());
  now.replayTouching(*canvas_, reach, *sizes_);
  canvas_->endFrame();
  // Only those rectangles go to the screen.
  presentPart_ = canvas_->partPainted();
  canvas_->paintWhole();
  ++partFrames_;
  return true;
}

void Desktop::redrawWhole() {
  presentPart_.clear();
  render(frames_[cur_ ^ 1]);
  present();
}

bool Desktop::paintWhole(std::vector<uint32_t>& out) {
  const pf::DisplayList& f = frames_[cur_ ^ 1];
  const SDL_Rect& r = layout_.rect;
  out.assign((size_t)r.w * r.h, 0);
  // A frame drawn while a picture was not ready is drawn whole again in the next.
  if (canvas_->drewPlaceholder() || canvas_->drewStale()) return false;
  unpackPictures(f, nullptr);
  bool ok = false;
  if (target_) {
    // Through a texture of its own, as the window's frames are.
    int tw = 0, th = 0;
    if (wholeTarget_) SDL_QueryTexture(wholeTarget_, nullptr, nullptr, &tw, &th);
    if (!wholeTarget_ || tw != r.w || th != r.h) {
      if (wholeTarget_) SDL_DestroyTexture(wholeTarget_);
      wholeTarget_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, r.w, r.h);
    }
    if (!wholeTarget_ || SDL_SetRenderTarget(renderer_, wholeTarget_) != 0) return false;
    canvas_->beginFrame(f.background());
    f.replay(*canvas_);
    canvas_->endFrame();
    SDL_RenderSetViewport(renderer_, nullptr);
    ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), r.w * 4) == 0;
    SDL_SetRenderTarget(renderer_, nullptr);
    return ok;
  }
  // Onto a surface like the window's, by pixman, as the window's frames are.
  SDL_Surface* win = SDL_GetWindowSurface(window_);
  if (!win || !keepsPixels_) return false;
  if (!wholeSurface_ || wholeSurface_->w != win->w || wholeSurface_->h != win->h ||
      wholeSurface_->format->format != win->format->format) {
    if (wholeSurface_) SDL_FreeSurface(wholeSurface_);
    wholeSurface_ = SDL_CreateRGBSurfaceWithFormat(0, win->w, win->h, 32, win->format->format);
  }
  if (!wholeSurface_) return false;
  canvas_->paintOnto(wholeSurface_);
  canvas_->beginFrame(f.background());
  f.replay(*canvas_);
  canvas_->endFrame();
  ok = canvas_->paintOnto(nullptr);
  for (int y = 0; y < r.h; ++y)
    std::memcpy(&out[(size_t)y * r.w], (const uint8_t*)wholeSurface_->pixels + (size_t)(r.y + y) * wholeSurface_->pitch + (size_t)r.x * 4,
                (size_t)r.w * 4);
  return ok;
}

void Desktop::endFrame() {
  pf::DisplayList& now = frames_[cur_];
  if (stale_ || (!target_ && !keepsPixels_) || canvas_->drewPlaceholder() || canvas_->drewStale() || !now.sameAs(frames_[cur_ ^ 1])) {
    const uint64_t t0 = frameLogFile_.empty() ? 0 : SDL_GetPerformanceCounter();
    const bool drewStill = !canvas_->drewPlaceholder() && !canvas_->drewStale();
    if (!(drewStill && renderPart(now, frames_[cur_ ^ 1]))) {
      presentPart_.clear();
      render(now);
    }
    shown_ = !target_ && keepsPixels_;
    if (t0) renderTicks_ = SDL_GetPerformanceCounter() - t0;
    stale_ = false;
    rendered_ = true;
  } else if (shown_) {
    presentNothing_ = true;  // the same frame again, and the window keeps its pixels
  }
  cur_ ^= 1;
  drew_ = true;
}

// For VELKARO_TIMING=1 (the benchmarks): when the first frame was shown, on
// the wall clock (to set against the moment the process was started) and
// from the process's own start, printed once.
static const auto kProcessStart = std::chrono::steady_clock::now();

void Desktop::present() {
  if (!drew_) return;
  if (target_) {
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderSetViewport(renderer_, nullptr);
    paintBars(frames_[cur_ ^ 1].background());
    SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer_, target_, nullptr, &layout_.rect);
  }
  const uint64_t t0 = frameLogFile_.empty() ? 0 : SDL_GetPerformanceCounter();
  shownNothing_ = presentNothing_ && !target_ && !exposed_;
  if (shownNothing_) {
    // The window already shows this frame.
    shownPart_.clear();
  } else if (!presentPart_.empty() && !target_ && !exposed_) {
    // A frame painted in part: only its rectangles of the window's pixels.
    SDL_RenderFlush(renderer_);
    SDL_UpdateWindowSurfaceRects(window_, presentPart_.data(), (int)presentPart_.size());
    shownPart_.assign(presentPart_.begin(), presentPart_.end());
  } else {
    SDL_RenderPresent(renderer_);
    exposed_ = false;
    shownPart_.clear();
  }
  presentPart_.clear();
  presentNothing_ = false;
  if (t0) {
    presentedAt_ = SDL_GetPerformanceCounter();
    presentTicks_ = presentedAt_ - t0;
  }
  if (!presented_) {
    presented_ = true;
    if (const char* t = SDL_getenv("VELKARO_TIMING"); t && *t == '1') {
      auto now = std::chrono::steady_clock::now();
      double ms = std::chrono::duration<double, std::milli>(now - kProcessStart).count();
      long long wall = std::chrono::duration_cast<std::chrono::microseconds>(
                           std::chrono::system_clock::now().time_since_epoch()).count();
      std::fprintf(stderr, "velkaro: first frame shown after %.1f ms, at %lld us\n", ms, wall);
    }
  }
}

// Whether a press, a release or a key waits in the queue (a key let go is
// nothing to the game). The other events are taken out meanwhile and held
// for the frame's input (else they would end every wait at once).
bool Desktop::inputWaiting() {
  if (SDL_HasEvents(SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP) || SDL_HasEvents(SDL_FINGERDOWN, SDL_FINGERUP) ||
      SDL_HasEvent(SDL_QUIT))
    return true;
  // A held key's repeats are nothing to the game either (pollEvents drops them).
  SDL_Event keys[32];
  for (int n = SDL_PeepEvents(keys, 32, SDL_PEEKEVENT, SDL_KEYDOWN, SDL_KEYDOWN), i = 0; i < n; ++i)
    if (!keys[i].key.repeat) return true;
  SDL_Event ev;
  while (SDL_PeepEvents(&ev, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) held_.push_back(ev);
  return false;
}

// Sleeps to the next frame's deadline. Deadlines are a fixed step apart, so
// the rate holds at 30 even though a sleep may end a little early or late;
// after a long stall the clock starts afresh instead of racing to catch up.
// The user's press or key ends the sleep: the frame due runs at once, and
// the next deadline is still a step after the one it came before, but never
// more than a step from now: early frames run no deadline up ahead of time.
double Desktop::nextDeadline(double deadline, double now, double step) {
  if (deadline == 0) deadline = now;
  deadline = std::min(deadline + step, now + step);
  return deadline < now - step ? now : deadline;
}

void Desktop::pace() {
  const double freq = (double)SDL_GetPerformanceFrequency(), step = freq / kFps;
  double now = (double)SDL_GetPerformanceCounter();
  deadline_ = nextDeadline(deadline_, now, step);
  const double earliest = (double)frameStart_ + kEarliestMs * freq / 1000;
  for (;;) {
    now = (double)SDL_GetPerformanceCounter();
    const int ms = (int)((deadline_ - now) * 1000 / freq);
    if (ms <= 0) return;
    if (!wakes_) {
      SDL_Delay((Uint32)ms);
      return;
    }
    if (inputWaiting()) {
      if (now >= earliest) return;
      SDL_Delay((Uint32)std::ceil((earliest - now) * 1000 / freq));
      continue;
    }
    SDL_WaitEventTimeout(nullptr, ms);
  }
}

bool Desktop::shot(int fd, std::string& err) {
  if (!target_ && !keepsPixels_) {
    err = "the window keeps no frames (no script)";
    return false;
  }
  const SDL_Rect& r = layout_.rect;
  SDL_Surface* full = SDL_CreateRGBSurfaceWithFormat(0, r.w, r.h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, 32, SDL_PIXELFORMAT_ARGB8888);
  bool ok = full && out;
  if (ok) {
    if (target_) SDL_SetRenderTarget(renderer_, target_);
    SDL_RenderSetViewport(renderer_, nullptr);
    ok = SDL_RenderReadPixels(renderer_, target_ ? nullptr : &r, SDL_PIXELFORMAT_ARGB8888, full->pixels,
                              full->pitch) == 0;
    SDL_SetRenderTarget(renderer_, nullptr);
  }
  if (ok) {
    // The window shows the screen at its own scale; the picture is the screen's size.
    SDL_SetSurfaceBlendMode(full, SDL_BLENDMODE_NONE);
    if (r.w == kScreenW && r.h == kScreenH) ok = SDL_BlitSurface(full, nullptr, out, nullptr) == 0;
    else ok = SDL_SoftStretchLinear(full, nullptr, out, nullptr) == 0;
  }
  if (ok) {
    // Opaque, whatever the target's alpha says.
    SDL_LockSurface(out);
    for (int y = 0; y < out->h; ++y) {
      uint32_t* row = (uint32_t*)((uint8_t*)out->pixels + y * out->pitch);
      for (int x = 0; x < out->w; ++x) row[x] |= 0xFF000000u;
    }
    SDL_UnlockSurface(out);
    ok = writePng(out, fd, err);
  } else {
    err = std::string("cannot read the window back: ") + SDL_GetError();
  }
  if (full) SDL_FreeSurface(full);
  if (out) SDL_FreeSurface(out);
  return ok;
}

}  // namespace vk::sdl
