#include "platform/sdl/window_pixels.h"

#include <pixman.h>

#include <algorithm>

namespace vk::sdl {

WindowPixels::~WindowPixels() {
  if (out_) pixman_image_unref(out_);
  for (pixman_image* s : solid_)
    if (s) pixman_image_unref(s);
}

pixman_image* WindowPixels::wrap(void* pixels, int w, int h, int pitch, bool opaque) {
  return pixman_image_create_bits(opaque ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, w, h, (uint32_t*)pixels, pitch);
}

void WindowPixels::release(pixman_image* picture) {
  if (picture) pixman_image_unref(picture);
}

bool WindowPixels::target(SDL_Surface* out, const SDL_Rect& clip) {
  if (!out || (out->format->format != SDL_PIXELFORMAT_RGB888 && out->format->format != SDL_PIXELFORMAT_ARGB8888))
    return false;
  if (!out_ || out->pixels != outPixels_ || out->w != outW_ || out->h != outH_ || out->pitch != outPitch_) {
    if (out_) pixman_image_unref(out_);
    out_ = pixman_image_create_bits(PIXMAN_x8r8g8b8, out->w, out->h, (uint32_t*)out->pixels, out->pitch);
    outPixels_ = out->pixels;
    outW_ = out->w, outH_ = out->h, outPitch_ = out->pitch;
    clip_ = {0, 0, 0, 0};
  }
  if (!out_) return false;
  if (clip.x != clip_.x || clip.y != clip_.y || clip.w != clip_.w || clip.h != clip_.h) {
    clip_ = clip;
    pixman_region32_t region;
    pixman_region32_init_rect(&region, clip.x, clip.y, (unsigned)std::max(clip.w, 0), (unsigned)std::max(clip.h, 0));
    pixman_image_set_clip_region32(out_, &region);
    pixman_region32_fini(&region);
  }
  return true;
}

pixman_image* WindowPixels::solid(uint8_t alpha) {
  if (!solid_[alpha]) {
    pixman_color_t c{0, 0, 0, (uint16_t)(alpha * 257)};
    solid_[alpha] = pixman_image_create_solid_fill(&c);
  }
  return solid_[alpha];
}

void WindowPixels::draw(pixman_image* picture, int pw, int ph, const SDL_Rect& dst, uint8_t alpha, uint32_t tint) {
  if (!out_ || !picture || dst.w <= 0 || dst.h <= 0 || alpha == 0) return;
  const bool scaled = dst.w != pw || dst.h != ph;
  if (scaled) {
    pixman_transform_t t;
    pixman_transform_init_scale(&t, pixman_int_to_fixed(pw) / dst.w, pixman_int_to_fixed(ph) / dst.h);
    pixman_image_set_transform(picture, &t);
    pixman_image_set_filter(picture, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(picture, PIXMAN_REPEAT_PAD);
  } else {
    pixman_image_set_transform(picture, nullptr);
    pixman_image_set_filter(picture, PIXMAN_FILTER_NEAREST, nullptr, 0);
    pixman_image_set_repeat(picture, PIXMAN_REPEAT_NONE);
  }
  pixman_image* mask = alpha == 255 ? nullptr : solid(alpha);
  if ((tint & 0xFFFFFF) == 0xFFFFFF) {
    pixman_image_composite32(PIXMAN_OP_OVER, picture, mask, out_, 0, 0, 0, 0, dst.x, dst.y, dst.w, dst.h);
    return;
  }
  // Tinted: the picture at its size on the side, its colours multiplied
  // (premultiplied, so the alpha stays), then drawn.
  scratch_.resize((size_t)dst.w * dst.h);
  pixman_image* side = pixman_image_create_bits(PIXMAN_a8r8g8b8, dst.w, dst.h, scratch_.data(), dst.w * 4);
  if (!side) return;
  pixman_image_composite32(PIXMAN_OP_SRC, picture, nullptr, side, 0, 0, 0, 0, 0, 0, dst.w, dst.h);
  const uint32_t tr = (tint >> 16 & 0xFF) + 1, tg = (tint >> 8 & 0xFF) + 1, tb = (tint & 0xFF) + 1;
  for (uint32_t& c : scratch_)
    c = (c & 0xFF000000u) | ((c >> 16 & 0xFF) * tr >> 8) << 16 | ((c >> 8 & 0xFF) * tg >> 8) << 8 | (c & 0xFF) * tb >> 8;
  pixman_image_composite32(PIXMAN_OP_OVER, side, mask, out_, 0, 0, 0, 0, dst.x, dst.y, dst.w, dst.h);
  pixman_image_unref(side);
}

void WindowPixels::fill(const SDL_Rect& r, uint32_t rgb, uint8_t alpha) {
  if (!out_ || r.w <= 0 || r.h <= 0 || alpha == 0) return;
  // pixman's colours are premultiplied, in 16 bits a channel.
  auto ch = [&](int sh) { return (uint16_t)((rgb >> sh & 0xFF) * alpha * 257 / 255); };
  pixman_color_t c{ch(16), ch(8), ch(0), (uint16_t)(alpha * 257)};
  pixman_rectangle16_t box{(int16_t)r.x, (int16_t)r.y, (uint16_t)r.w, (uint16_t)r.h};
  pixman_image_fill_rectangles(alpha == 255 ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, out_, &c, 1, &box);
}

}  // namespace vk::sdl
