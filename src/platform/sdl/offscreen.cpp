/*
 * Draws frames into a surface in memory and hands them out as single pixels or a PNG. The first
 * beginFrame builds the surface, renderer and canvas; the drawing calls pass straight to the
 * canvas and do nothing without one. endFrame marks the picture finished, and only then do pixel
 * and savePng read it.
 */
#include "platform/sdl/offscreen.h"

#include <SDL_image.h>
#include <SDL_ttf.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vk::sdl {

OffscreenPainter::OffscreenPainter(const eng::Assets& assets, std::string root)
    : assets_(assets), root_(std::move(root)) {}

// Goes backwards through the setup: the canvas uses the renderer, and the renderer draws into the
// surface.
OffscreenPainter::~OffscreenPainter() {
  canvas_.reset();
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  if (ttf_) TTF_Quit();
}

// Sets up once only: a failure is remembered, so later frames are skipped without another try, and
// the destructor frees whatever was made.
bool OffscreenPainter::ready() {
  if (tried_) return canvas_ != nullptr;
  tried_ = true;
  if (TTF_Init() != 0) return false;
  ttf_ = true;
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, kScreenW, kScreenH, 32, SDL_PIXELFORMAT_RGB888);
  if (!surface_) return false;
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) return false;
  canvas_ = std::make_unique<Canvas>(renderer_, assets_, root_);
  canvas_->setLayout(1, SDL_Rect{0, 0, kScreenW, kScreenH});
  return true;
}

void OffscreenPainter::beginFrame(int background) {
  if (!ready()) return;
  done_ = false;
  canvas_->beginFrame(background);
}

void OffscreenPainter::drawSprite(int sprite, int frame, double x, double y, double scale, uint32_t tint,
                                  double alpha) {
  if (canvas_) canvas_->drawSprite(sprite, frame, x, y, scale, tint, alpha);
}

void OffscreenPainter::drawText(int font, std::string_view s, double x, double y, uint32_t rgb, pf::Align align,
                                double wrap) {
  if (canvas_) canvas_->drawText(font, s, x, y, rgb, align, wrap);
}

void OffscreenPainter::fillRect(double x, double y, double w, double h, uint32_t rgb, double alpha) {
  if (canvas_) canvas_->fillRect(x, y, w, h, rgb, alpha);
}

void OffscreenPainter::endFrame() {
  if (!canvas_) return;
  canvas_->endFrame();
  // SDL may hold drawing commands in a batch; the surface has them all only after this.
  SDL_RenderFlush(renderer_);
  done_ = true;
}

uint32_t OffscreenPainter::pixel(int x, int y) const {
  if (!done_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return 0;
  // Rows lie pitch bytes apart, so (2, 3) is the third 32-bit value after 3 * pitch bytes.
  const uint32_t* row = (const uint32_t*)((const uint8_t*)surface_->pixels + y * surface_->pitch);
  return row[x] & 0xFFFFFF;
}

bool writePng(SDL_Surface* s, int fd, std::string& err) {
  // The stream closes its descriptor with itself, so it gets a duplicate and the caller's stays
  // open.
  int own = ::dup(fd);
  std::FILE* f = own < 0 ? nullptr : ::fdopen(own, "wb");
  if (!f) {
    if (own >= 0) ::close(own);
    err = std::string("cannot write the picture: ") + std::strerror(errno);
    return false;
  }
  SDL_RWops* rw = SDL_RWFromFP(f, SDL_TRUE);
  if (!rw) {
    std::fclose(f);
    err = std::string("cannot write the picture: ") + SDL_GetError();
    return false;
  }
  // The 0 leaves rw open, so that the close below can report its own failure.
  bool ok = IMG_SavePNG_RW(s, rw, 0) == 0;
  if (!ok) err = std::string("cannot write the picture: ") + IMG_GetError();
  // Closing flushes: a full disk shows here.
  if (SDL_RWclose(rw) != 0 && ok) {
    ok = false;
    err = std::string("cannot write the picture: ") + SDL_GetError();
  }
  return ok;
}

bool OffscreenPainter::savePng(int fd, std::string& err) {
  if (!done_) {
    err = tried_ && !canvas_ ? std::string("no software renderer: ") + SDL_GetError() : "no frame drawn yet";
    return false;
  }
  return writePng(surface_, fd, err);
}

}  // namespace vk::sdl
