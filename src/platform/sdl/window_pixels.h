// Drawing straight onto the window's pixels with pixman, where SDL's
// software renderer draws into the window itself. SDL blends a picture with
// an alpha channel through its general per-pixel path and scales one through
// a temporary copy; pixman's own loops are four to ten times faster, which at
// a large window is the difference between a frame that keeps its budget and
// one that does not. Pictures drawn this way are premultiplied (those with
// an alpha channel) or opaque.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

union pixman_image;

namespace vk::sdl {

class WindowPixels {
 public:
  WindowPixels() = default;
  ~WindowPixels();
  WindowPixels(const WindowPixels&) = delete;
  WindowPixels& operator=(const WindowPixels&) = delete;

  // A picture's pixels (ARGB8888, premultiplied unless opaque) seen by pixman;
  // the pixels stay the caller's.
  static pixman_image* wrap(void* pixels, int w, int h, int pitch, bool opaque);
  static void release(pixman_image* picture);

  // The frame's target: the window's surface, drawn within clip. Returns
  // false when its pixels are not of a kind drawn here (then SDL draws).
  bool target(SDL_Surface* out, const SDL_Rect& clip);
  // The picture (pw x ph pixels) over dst, faded by alpha (0..255), its
  // colours multiplied by tint (0xRRGGBB, or all ones), bilinear when scaled.
  void draw(pixman_image* picture, int pw, int ph, const SDL_Rect& dst, uint8_t alpha, uint32_t tint);
  // A rectangle of one colour over what is there, faded by alpha.
  void fill(const SDL_Rect& r, uint32_t rgb, uint8_t alpha);

 private:
  pixman_image* solid(uint8_t alpha);
  pixman_image* out_ = nullptr;
  void* outPixels_ = nullptr;
  int outW_ = 0, outH_ = 0, outPitch_ = 0;
  SDL_Rect clip_{0, 0, 0, 0};
  pixman_image* solid_[256] = {};
  // A tinted picture is first scaled here, then tinted, then drawn.
  std::vector<uint32_t> scratch_;
};

}  // namespace vk::sdl
