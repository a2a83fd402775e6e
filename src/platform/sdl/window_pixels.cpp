#include "platform/sdl/window_pixels.h"

#include <pixman.h>

#include <algorithm>
#include <cstring>

namespace vk::sdl {

namespace {

// Gives the image its views, one a band, of `bits` in `format`; null (and
// the image let go) when pixman cannot make one.
WindowPixels::Image* withViews(WindowPixels::Image* img, pixman_format_code_t format, int w, int h, void* bits,
                               int stride) {
  for (pixman_image*& v : img->view) {
    v = pixman_image_create_bits(format, w, h, (uint32_t*)bits, stride);
    if (!v) {
      WindowPixels::release(img);
      return nullptr;
    }
  }
  return img;
}

}  // namespace

WindowPixels::Image* WindowPixels::wrap(void* pixels, int w, int h, int pitch, bool opaque, bool threeBytes) {
  auto* img = new Image;
  const pixman_format_code_t format = threeBytes ? PIXMAN_r8g8b8 : opaque ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8;
  if (threeBytes) {
    img->rgb = (const uint8_t*)pixels;
    img->pitch = pitch;
  }
  return withViews(img, format, w, h, pixels, pitch);
}

WindowPixels::Image* WindowPixels::wrapCoverage(void* coverage, int w, int h, int stride) {
  auto* img = new Image;
  img->coverage = true;
  return withViews(img, PIXMAN_a8, w, h, coverage, stride);
}

void WindowPixels::release(Image* picture) {
  if (!picture) return;
  for (pixman_image* v : picture->view)
    if (v) pixman_image_unref(v);
  delete picture;
}

int WindowPixels::defaultBands() {
  const unsigned n = std::thread::hardware_concurrency();
  return (int)std::clamp(n / 2, 1u, (unsigned)kMaxBands);
}

WindowPixels::WindowPixels(int bands) : bands_(std::clamp(bands, 1, kMaxBands)) {
  ops_.reserve(256);
  for (int i = 1; i < bands_; ++i) threads_.emplace_back([this, i] { work(i); });
}

WindowPixels::~WindowPixels() {
  {
    std::lock_guard<std::mutex> l(mu_);
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
  releaseTarget();
  for (Band& b : band_) {
    for (pixman_image* s : b.solid)
      if (s) pixman_image_unref(s);
    for (pixman_image* c : b.colour)
      if (c) pixman_image_unref(c);
    if (b.fourView) pixman_image_unref(b.fourView);
  }
}

void WindowPixels::releaseTarget() {
  for (Band& b : band_) {
    if (b.out) pixman_image_unref(b.out);
    b.out = nullptr;
  }
}

bool WindowPixels::target(SDL_Surface* out, const SDL_Rect& clip) {
  if (!out || (out->format->format != SDL_PIXELFORMAT_RGB888 && out->format->format != SDL_PIXELFORMAT_ARGB8888))
    return false;
  const bool same = band_[0].out && out->pixels == outPixels_ && out->w == outW_ && out->h == outH_ &&
                    out->pitch == outPitch_ && clip.x == clip_.x && clip.y == clip_.y && clip.w == clip_.w &&
                    clip.h == clip_.h;
  if (same) return true;
  flush();
  releaseTarget();
  outPixels_ = out->pixels;
  outW_ = out->w, outH_ = out->h, outPitch_ = out->pitch;
  clip_ = clip;
  // The clip cut into bands of rows, as even as they come.
  const int h = std::max(clip.h, 0);
  for (int i = 0; i < bands_; ++i) {
    Band& b = band_[i];
    const int top = clip.y + h * i / bands_, bottom = clip.y + h * (i + 1) / bands_;
    b.rows = SDL_Rect{clip.x, top, std::max(clip.w, 0), bottom - top};
    b.out = pixman_image_create_bits(PIXMAN_x8r8g8b8, out->w, out->h, (uint32_t*)out->pixels, out->pitch);
    if (!b.out) {
      releaseTarget();
      return false;
    }
    setClip(b, nullptr, 0, true);
  }
  inPart_ = false;
  return true;
}

void WindowPixels::setClip(Band& b, const SDL_Rect* rects, int n, bool whole) {
  pixman_region32_t region;
  pixman_region32_init_rect(&region, b.rows.x, b.rows.y, (unsigned)b.rows.w, (unsigned)b.rows.h);
  if (!whole) {
    pixman_box32_t boxes[kMaxRects];
    n = std::clamp(n, 0, kMaxRects);
    for (int i = 0; i < n; ++i) boxes[i] = {rects[i].x, rects[i].y, rects[i].x + rects[i].w, rects[i].y + rects[i].h};
    pixman_region32_t part;
    // No rectangles: an empty region, and nothing lands.
    pixman_region32_init_rects(&part, boxes, n);
    pixman_region32_intersect(&region, &region, &part);
    pixman_region32_fini(&part);
  }
  pixman_image_set_clip_region32(b.out, &region);
  int count = 0;
  const pixman_box32_t* box = pixman_region32_rectangles(&region, &count);
  b.reach.clear();
  for (int i = 0; i < count; ++i) b.reach.push_back(SDL_Rect{box[i].x1, box[i].y1, box[i].x2 - box[i].x1, box[i].y2 - box[i].y1});
  pixman_region32_fini(&region);
}

void WindowPixels::clipTo(const SDL_Rect* rects, int n) {
  if (!band_[0].out) return;
  flush();
  for (int i = 0; i < bands_; ++i) setClip(band_[i], rects, n, false);
  inPart_ = true;
  partArea_ = 0;
  for (int i = 0; i < std::clamp(n, 0, kMaxRects); ++i) {
    SDL_Rect in;
    if (SDL_IntersectRect(&rects[i], &clip_, &in)) partArea_ += (long)in.w * in.h;
  }
}

void WindowPixels::clipWhole() {
  if (!band_[0].out || !inPart_) return;
  flush();
  for (int i = 0; i < bands_; ++i) setClip(band_[i], nullptr, 0, true);
  inPart_ = false;
}

pixman_image* WindowPixels::solid(Band& b, uint8_t alpha) {
  if (!b.solid[alpha]) {
    pixman_color_t c{0, 0, 0, (uint16_t)(alpha * 257)};
    b.solid[alpha] = pixman_image_create_solid_fill(&c);
  }
  return b.solid[alpha];
}

void WindowPixels::draw(const Image* picture, int pw, int ph, const SDL_Rect& dst, uint8_t alpha, uint32_t tint) {
  if (!band_[0].out || !picture || dst.w <= 0 || dst.h <= 0 || alpha == 0) return;
  ops_.push_back(Op{picture, pw, ph, dst, alpha, tint});
}

void WindowPixels::fill(const SDL_Rect& r, uint32_t rgb, uint8_t alpha) {
  if (!band_[0].out || r.w <= 0 || r.h <= 0 || alpha == 0) return;
  ops_.push_back(Op{nullptr, 0, 0, r, alpha, rgb});
}

void WindowPixels::flush() {
  if (ops_.empty()) return;
  // A frame painted in a small part is composited here, band after band:
  // waking the helpers and waiting for them costs more than they save.
  if (bands_ > 1 && inPart_ && partArea_ * kInlineShare <= (long)clip_.w * clip_.h) {
    for (int i = 0; i < bands_; ++i) composite(i);
    ops_.clear();
    return;
  }
  if (bands_ > 1) {
    {
      std::lock_guard<std::mutex> l(mu_);
      ++round_;
      busy_ = bands_ - 1;
    }
    wake_.notify_all();
  }
  composite(0);
  if (bands_ > 1) {
    std::unique_lock<std::mutex> l(mu_);
    done_.wait(l, [this] { return busy_ == 0; });
  }
  ops_.clear();
}

void WindowPixels::work(int band) {
  uint64_t seen = 0;
  std::unique_lock<std::mutex> l(mu_);
  for (;;) {
    wake_.wait(l, [&] { return stop_ || round_ != seen; });
    if (stop_) return;
    seen = round_;
    l.unlock();
    composite(band);
    l.lock();
    if (--busy_ == 0) done_.notify_one();
  }
}

void WindowPixels::composite(int band) {
  Band& b = band_[band];
  if (!b.out || b.rows.h <= 0) return;
  for (const Op& op : ops_) {
    // Only what reaches the band's rows.
    if (op.dst.y >= b.rows.y + b.rows.h || op.dst.y + op.dst.h <= b.rows.y) continue;
    if (!op.picture) fillOp(b, op);
    else if (op.picture->coverage) shapeOp(b, op.picture->view[band], op);
    else if (!op.picture->rgb || !threeByteOp(b, op, op.alpha == 255 ? nullptr : solid(b, op.alpha)))
      drawOp(b, op.picture->view[band], op);
  }
}

void WindowPixels::drawOp(Band& b, pixman_image* picture, const Op& op) {
  const SDL_Rect& dst = op.dst;
  if (dst.w != op.pw || dst.h != op.ph) {
    pixman_transform_t t;
    pixman_transform_init_scale(&t, pixman_int_to_fixed(op.pw) / dst.w, pixman_int_to_fixed(op.ph) / dst.h);
    pixman_image_set_transform(picture, &t);
    pixman_image_set_filter(picture, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(picture, PIXMAN_REPEAT_PAD);
  } else {
    pixman_image_set_transform(picture, nullptr);
    pixman_image_set_filter(picture, PIXMAN_FILTER_NEAREST, nullptr, 0);
    pixman_image_set_repeat(picture, PIXMAN_REPEAT_NONE);
  }
  pixman_image* mask = op.alpha == 255 ? nullptr : solid(b, op.alpha);
  if ((op.rgb & 0xFFFFFF) == 0xFFFFFF) {
    pixman_image_composite32(PIXMAN_OP_OVER, picture, mask, b.out, 0, 0, 0, 0, dst.x, dst.y, dst.w, dst.h);
    return;
  }
  // Tinted: the part within the band's rows at its size on the side, its
  // colours multiplied (premultiplied, so the alpha stays), then drawn.
  const int top = std::max(dst.y, b.rows.y), bottom = std::min(dst.y + dst.h, b.rows.y + b.rows.h);
  const int h = bottom - top;
  if (h <= 0) return;
  b.scratch.resize((size_t)dst.w * h);
  pixman_image* side = pixman_image_create_bits(PIXMAN_a8r8g8b8, dst.w, h, b.scratch.data(), dst.w * 4);
  if (!side) return;
  pixman_image_composite32(PIXMAN_OP_SRC, picture, nullptr, side, 0, top - dst.y, 0, 0, 0, 0, dst.w, h);
  const uint32_t tr = (op.rgb >> 16 & 0xFF) + 1, tg = (op.rgb >> 8 & 0xFF) + 1, tb = (op.rgb & 0xFF) + 1;
  for (uint32_t& c : b.scratch)
    c = (c & 0xFF000000u) | ((c >> 16 & 0xFF) * tr >> 8) << 16 | ((c >> 8 & 0xFF) * tg >> 8) << 8 | (c & 0xFF) * tb >> 8;
  pixman_image_composite32(PIXMAN_OP_OVER, side, mask, b.out, 0, 0, 0, 0, dst.x, top, dst.w, h);
  pixman_image_unref(side);
}

pixman_image* WindowPixels::colour(Band& b, uint32_t rgb) {
  rgb &= 0xFFFFFF;
  for (int i = 0; i < Band::kColours; ++i)
    if (b.colour[i] && b.colourOf[i] == rgb) return b.colour[i];
  const int i = b.nextColour;
  b.nextColour = (i + 1) % Band::kColours;
  if (b.colour[i]) pixman_image_unref(b.colour[i]);
  pixman_color_t c{(uint16_t)((rgb >> 16 & 0xFF) * 257), (uint16_t)((rgb >> 8 & 0xFF) * 257), (uint16_t)((rgb & 0xFF) * 257),
                   0xFFFF};
  b.colour[i] = pixman_image_create_solid_fill(&c);
  b.colourOf[i] = rgb;
  return b.colour[i];
}

// The colour through the shape's coverage: the very pixels of its
// premultiplied picture of that colour drawn over (pixman's product of two
// bytes is rounded as premultiplying rounds it).
void WindowPixels::shapeOp(Band& b, pixman_image* coverage, const Op& op) {
  pixman_image* c = colour(b, op.rgb);
  if (!c) return;
  pixman_image_composite32(PIXMAN_OP_OVER, c, coverage, b.out, 0, 0, 0, 0, op.dst.x, op.dst.y, op.dst.w, op.dst.h);
}

namespace {
constexpr int kRowsAtOnce = 32;

// A row of w three-byte pixels (blue, green, red) as four-byte ones: four
// at a time from three words where words are little-endian.
void fourBytes(const uint8_t* from, uint32_t* to, int w) {
  int x = 0;
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
  for (; x + 4 <= w; x += 4, from += 12) {
    uint32_t a, b, c;
    std::memcpy(&a, from, 4);
    std::memcpy(&b, from + 4, 4);
    std::memcpy(&c, from + 8, 4);
    to[x] = 0xFF000000u | (a & 0xFFFFFF);
    to[x + 1] = 0xFF000000u | a >> 24 | (b & 0xFFFF) << 8;
    to[x + 2] = 0xFF000000u | b >> 16 | (c & 0xFF) << 16;
    to[x + 3] = 0xFF000000u | c >> 8;
  }
#endif
  for (; x < w; ++x, from += 3) to[x] = 0xFF000000u | (uint32_t)from[2] << 16 | (uint32_t)from[1] << 8 | from[0];
}
}  // namespace

// A three-byte picture drawn at its size, untinted: the rows of it that
// reach the band's clip made into four-byte ones a few at a time, and each
// few drawn as a four-byte picture is (the same pixels, pixman's own fast
// loops). False: drawn otherwise.
bool WindowPixels::threeByteOp(Band& b, const Op& op, pixman_image* mask) {
  const Image& img = *op.picture;
  const SDL_Rect& dst = op.dst;
  if (dst.w != op.pw || dst.h != op.ph || (op.rgb & 0xFFFFFF) != 0xFFFFFF) return false;
  // Rows as wide as the window's (what lands is within it).
  if (!b.fourView || b.fourW < outW_) {
    if (b.fourView) pixman_image_unref(b.fourView);
    b.fourW = outW_;
    b.four.assign((size_t)b.fourW * kRowsAtOnce, 0);
    b.fourView = pixman_image_create_bits(PIXMAN_x8r8g8b8, b.fourW, kRowsAtOnce, b.four.data(), b.fourW * 4);
    if (!b.fourView) return false;
  }
  // What of it can land: the band's clip, rectangle by rectangle (they do
  // not overlap: each pixel is drawn once).
  for (const SDL_Rect& r : b.reach) {
    SDL_Rect in;
    if (!SDL_IntersectRect(&r, &dst, &in) || in.w > b.fourW) continue;
    const int sx = in.x - dst.x;
    for (int y0 = in.y; y0 < in.y + in.h; y0 += kRowsAtOnce) {
      const int n = std::min(kRowsAtOnce, in.y + in.h - y0);
      for (int row = 0; row < n; ++row)
        fourBytes(img.rgb + (size_t)img.pitch * (y0 + row - dst.y) + (size_t)sx * 3, &b.four[(size_t)row * b.fourW], in.w);
      pixman_image_composite32(PIXMAN_OP_OVER, b.fourView, mask, b.out, 0, 0, 0, 0, in.x, y0, in.w, n);
    }
  }
  return true;
}

void WindowPixels::fillOp(Band& b, const Op& op) {
  // pixman's colours are premultiplied, in 16 bits a channel.
  auto ch = [&](int sh) { return (uint16_t)((op.rgb >> sh & 0xFF) * op.alpha * 257 / 255); };
  pixman_color_t c{ch(16), ch(8), ch(0), (uint16_t)(op.alpha * 257)};
  pixman_rectangle16_t box{(int16_t)op.dst.x, (int16_t)op.dst.y, (uint16_t)op.dst.w, (uint16_t)op.dst.h};
  pixman_image_fill_rectangles(op.alpha == 255 ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, b.out, &c, 1, &box);
}

}  // namespace vk::sdl
