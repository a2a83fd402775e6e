// Frames drawn off screen with SDL's software renderer, for the headless
// runner's `shot`: no window and no display needed (SDL_VIDEODRIVER=dummy).
#pragma once
#include <SDL.h>

#include <memory>
#include <string>

#include "platform/assets.h"
#include "platform/platform.h"
#include "platform/sdl/canvas.h"

namespace vk::sdl {

// Writes a picture as PNG to an open file (the descriptor stays open).
bool writePng(SDL_Surface* s, int fd, std::string& err);

// Paints at scale 1: the picture is the 360 x 640 screen pixel for pixel,
// as a phone of that size would show it.
class OffscreenPainter : public pf::Painter {
 public:
  OffscreenPainter(const eng::Assets& assets, std::string root);
  ~OffscreenPainter() override;

  void beginFrame(int background) override;
  void drawSprite(int sprite, int frame, double x, double y, double scale, uint32_t tint, double alpha) override;
  void drawText(int font, std::string_view s, double x, double y, uint32_t rgb, pf::Align align, double wrap) override;
  void fillRect(double x, double y, double w, double h, uint32_t rgb, double alpha) override;
  void endFrame() override;
  bool savePng(int fd, std::string& err) override;

  // The last finished frame (null before the first), 0xRRGGBB at a pixel.
  const SDL_Surface* frame() const { return done_ ? surface_ : nullptr; }
  uint32_t pixel(int x, int y) const;
  // Null until the first frame is begun: a run that takes no shot pays nothing.
  Canvas* canvas() { return canvas_.get(); }

 private:
  bool ready();
  const eng::Assets& assets_;
  std::string root_;
  bool tried_ = false, done_ = false, ttf_ = false;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<Canvas> canvas_;
};

}  // namespace vk::sdl
