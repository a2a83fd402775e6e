#include "platform/sdl/window_pixels.h"

#include <pixman.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace vk::sdl {

namespace {

std::atomic<uint64_t> gImages{0};

// Gives the image its views, one a band, of `bits` in `format`; null (and
// the image let go) when pixman cannot make one.
WindowPixels::Image* withViews(WindowPixels::Image* img, pixman_format_code_t format, int w, int h, void* bits,
                               int stride) {
  img->id = ++gImages;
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
  img->opaque = opaque || threeBytes;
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
  // This may be 0, which the clamp makes 1 band; 6 threads give 3, and 16 give 4.
  const unsigned n = std::thread::hardware_concurrency();
  return (int)std::clamp(n / 2, 1u, (unsigned)kMaxBands);
}

WindowPixels::WindowPixels(int bands) : bands_(std::clamp(bands, 1, kMaxBands)), cuts_(2 * bands_) {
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
  for (Copy& c : copies_) dropCopy(c);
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
  // A frame begins: the copies not drawn for a while go, and soon those of
  // a picture drawn at another size since.
  flush();
  ++frame_;
  for (Copy& c : copies_) {
    if (!c.id || c.usedAt + 2 >= frame_) continue;
    bool since = c.usedAt + kCopyFrames < frame_;
    for (const Copy& o : copies_) since = since || (o.id == c.id && o.usedAt > c.usedAt);
    if (since) dropCopy(c);
  }
  const bool same = band_[0].out && out->pixels == outPixels_ && out->w == outW_ && out->h == outH_ &&
                    out->pitch == outPitch_ && clip.x == clip_.x && clip.y == clip_.y && clip.w == clip_.w &&
                    clip.h == clip_.h;
  if (same) return true;
  flush();
  releaseTarget();
  outPixels_ = out->pixels;
  outW_ = out->w, outH_ = out->h, outPitch_ = out->pitch;
  clip_ = clip;
  cutBands(nullptr, 0);
  for (int i = 0; i < bands_; ++i) {
    Band& b = band_[i];
    b.out = pixman_image_create_bits(PIXMAN_x8r8g8b8, out->w, out->h, (uint32_t*)out->pixels, out->pitch);
    if (!b.out) {
      releaseTarget();
      return false;
    }
  }
  for (int i = 0; i < cuts_; ++i) setClip(cut_[i], nullptr, 0, true);
  inPart_ = false;
  return true;
}

// The clip cut into bands of rows, each with as much of the part as the
// others (or of the clip, when there is no part).
void WindowPixels::cutBands(const SDL_Rect* rects, int n) {
  const int top = clip_.y, h = std::max(clip_.h, 0);
  SDL_Rect in[kMaxRects];
  int m = 0;
  for (int i = 0; i < std::clamp(n, 0, kMaxRects); ++i)
    if (SDL_IntersectRect(&rects[i], &clip_, &in[m])) ++m;
  // The part's pixels in the rows above y.
  auto above = [&](int y) {
    long a = 0;
    for (int i = 0; i < m; ++i) a += (long)in[i].w * std::clamp(y - in[i].y, 0, in[i].h);
    return a;
  };
  const long all = above(top + h);
  int cut[2 * kMaxBands + 1];
  cut[0] = top;
  cut[cuts_] = top + h;
  for (int i = 1; i < cuts_; ++i) {
    if (all == 0) {
      cut[i] = top + h * i / cuts_;
      continue;
    }
    // The first row with a share of the part above it.
    const long want = all * i / cuts_;
    int lo = cut[i - 1], hi = top + h;
    while (lo < hi) {
      const int mid = lo + (hi - lo) / 2;
      if (above(mid) >= want) hi = mid;
      else lo = mid + 1;
    }
    cut[i] = lo;
  }
  for (int i = 0; i < cuts_; ++i) cut_[i].rows = SDL_Rect{clip_.x, cut[i], std::max(clip_.w, 0), cut[i + 1] - cut[i]};
}

void WindowPixels::setClip(Rows& b, const SDL_Rect* rects, int n, bool whole) {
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
  int count = 0;
  const pixman_box32_t* box = pixman_region32_rectangles(&region, &count);
  b.reach.clear();
  for (int i = 0; i < count; ++i) b.reach.push_back(SDL_Rect{box[i].x1, box[i].y1, box[i].x2 - box[i].x1, box[i].y2 - box[i].y1});
  pixman_region32_fini(&region);
}

void WindowPixels::clipTo(const SDL_Rect* rects, int n) {
  if (!band_[0].out) return;
  flush();
  cutBands(rects, n);
  for (int i = 0; i < cuts_; ++i) setClip(cut_[i], rects, n, false);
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
  cutBands(nullptr, 0);
  for (int i = 0; i < cuts_; ++i) setClip(cut_[i], nullptr, 0, true);
  inPart_ = false;
}

pixman_image* WindowPixels::solid(Band& b, uint8_t alpha) {
  if (!b.solid[alpha]) {
    // 257 spreads 8 bits over 16: 255 becomes 65535, 128 becomes 32896.
    pixman_color_t c{0, 0, 0, (uint16_t)(alpha * 257)};
    b.solid[alpha] = pixman_image_create_solid_fill(&c);
  }
  return b.solid[alpha];
}

void WindowPixels::draw(const Image* picture, int pw, int ph, const SDL_Rect& dst, uint8_t alpha, uint32_t tint) {
  if (!band_[0].out || !picture || dst.w <= 0 || dst.h <= 0 || alpha == 0) return;
  if (picture->opaque && alpha == 255) hideUnder(dst);
  ops_.push_back(Op{picture, pw, ph, dst, alpha, tint, nullptr, false});
  if (dst.w != pw || dst.h != ph || (tint & 0xFFFFFF) != 0xFFFFFF) copyFor(ops_.back());
}

void WindowPixels::fill(const SDL_Rect& r, uint32_t rgb, uint8_t alpha) {
  if (!band_[0].out || r.w <= 0 || r.h <= 0 || alpha == 0) return;
  if (alpha == 255) hideUnder(r);
  ops_.push_back(Op{nullptr, 0, 0, r, alpha, rgb, nullptr, false});
}

// What was written down within dst, which is about to be painted over
// wholly, is not drawn.
void WindowPixels::hideUnder(const SDL_Rect& dst) {
  auto within = [&](const Op& o) {
    const bool in = o.dst.x >= dst.x && o.dst.y >= dst.y && o.dst.x + o.dst.w <= dst.x + dst.w &&
                    o.dst.y + o.dst.h <= dst.y + dst.h;
    if (in && o.makes) o.copy->making = false;
    return in;
  };
  ops_.erase(std::remove_if(ops_.begin(), ops_.end(), within), ops_.end());
}

// The op is drawn from a copy of its picture at its size and tint where
// there is one. A picture drawn so is drawn straight and its sightings
// counted; drawn so in frames two apart at most kSightings times (a button
// held pressed; not one that breathes, drawn again only as its size
// changes), a copy is made as it is drawn, where it fits (every row of it
// within the clip, so that the bands make them all).
void WindowPixels::copyFor(Op& op) {
  const Image* p = op.picture;
  const SDL_Rect& d = op.dst;
  // Three bytes a pixel: a full-screen picture drawn at an old scale for a frame or two.
  if (p->coverage || p->rgb || (size_t)d.w * d.h * 4 > kCopyBytes / 4) return;
  // A slot for a new one: a free one, else the one drawn longest ago (not
  // one drawn in this frame or the last, which the next may draw again).
  Copy* c = nullptr;
  for (Copy& o : copies_) {
    if (o.id == p->id && o.w == d.w && o.h == d.h && o.tint == (op.rgb & 0xFFFFFF)) {
      if (o.made) {
        o.usedAt = frame_;
        op.copy = &o;
        return;
      }
      if (o.making) return;  // made by another op of these
      // Seen again: a copy once it was drawn so in turn, two frames apart at most.
      o.seen = o.usedAt + 2 >= frame_ ? o.seen + (o.usedAt != frame_) : 1;
      o.usedAt = frame_;
      if (o.seen < kSightings) return;
      c = &o;
      break;
    }
    if (!o.making && o.usedAt + 1 < frame_ && (!c || o.usedAt < c->usedAt)) c = &o;
  }
  if (!c) return;
  if (c->id != p->id || c->w != d.w || c->h != d.h || c->tint != (op.rgb & 0xFFFFFF)) {
    // Seen for the first time.
    dropCopy(*c);
    c->id = p->id;
    c->w = d.w;
    c->h = d.h;
    c->tint = op.rgb & 0xFFFFFF;
    c->usedAt = frame_;
    c->seen = 1;
    return;
  }
  if (d.y < clip_.y || d.y + d.h > clip_.y + clip_.h) return;
  // Within the bytes the copies may hold: those drawn longest ago go (not
  // those drawn in this frame or the last).
  const size_t need = (size_t)d.w * d.h * 4;
  while (copyBytes_ + need > kCopyBytes) {
    Copy* old = nullptr;
    for (Copy& o : copies_)
      if (&o != c && !o.pixels.empty() && !o.making && o.usedAt + 1 < frame_ && (!old || o.usedAt < old->usedAt)) old = &o;
    if (!old) return;
    dropCopy(*old);
  }
  if (!claim(*c, p, d.w, d.h)) return;
  op.copy = c;
  op.makes = true;
}

bool WindowPixels::claim(Copy& c, const Image* picture, int w, int h) {
  if (c.w != w || c.h != h || c.opaque != picture->opaque || !c.view[0]) {
    for (pixman_image*& v : c.view) {
      if (v) pixman_image_unref(v);
      v = nullptr;
    }
    copyBytes_ -= c.bytes();
    c.pixels.resize((size_t)w * h);
    copyBytes_ += c.bytes();
    c.w = w;
    c.h = h;
    c.opaque = picture->opaque;
    for (pixman_image*& v : c.view)
      if (!(v = pixman_image_create_bits(c.opaque ? PIXMAN_x8r8g8b8 : PIXMAN_a8r8g8b8, w, h, c.pixels.data(), w * 4))) {
        dropCopy(c);
        return false;
      }
  }
  c.id = picture->id;
  c.usedAt = frame_;
  c.made = false;
  c.making = true;
  return true;
}

void WindowPixels::dropCopy(Copy& c) {
  for (pixman_image*& v : c.view) {
    if (v) pixman_image_unref(v);
    v = nullptr;
  }
  copyBytes_ -= c.bytes();
  std::vector<uint32_t>().swap(c.pixels);
  c = Copy{};
}

// The ops' copies made as they were drawn are there.
void WindowPixels::finishOps() {
  for (Op& op : ops_)
    if (op.makes) {
      op.copy->made = true;
      op.copy->making = false;
    }
  ops_.clear();
}

void WindowPixels::flush() {
  if (ops_.empty()) return;
  // A frame painted in a small part is composited here, band after band:
  // waking the helpers and waiting for them costs more than they save.
  if (bands_ == 1 || (inPart_ && partArea_ * kInlineShare <= (long)clip_.w * clip_.h)) {
    for (int i = 0; i < cuts_; ++i) composite(0, i);
    finishOps();
    return;
  }
  // Else the bands go to whichever thread is free, this one too (the
  // helpers are woken with the lock let go, not to wait on it at once).
  std::unique_lock<std::mutex> l(mu_);
  ++round_;
  next_ = done_cuts_ = 0;
  l.unlock();
  wake_.notify_all();
  l.lock();
  take(0, l);
  done_.wait(l, [this] { return done_cuts_ == cuts_; });
  l.unlock();
  finishOps();
}

// Composites the frame's bands not taken yet, one after another.
void WindowPixels::take(int band, std::unique_lock<std::mutex>& l) {
  while (next_ < cuts_) {
    const int rows = next_++;
    l.unlock();
    composite(band, rows);
    l.lock();
    if (++done_cuts_ == cuts_) done_.notify_one();
  }
}

void WindowPixels::work(int band) {
  uint64_t seen = 0;
  std::unique_lock<std::mutex> l(mu_);
  for (;;) {
    wake_.wait(l, [&] { return stop_ || round_ != seen; });
    if (stop_) return;
    seen = round_;
    take(band, l);
  }
}

// The band of rows cut_[rows], by thread `band` (with its own views).
void WindowPixels::composite(int band, int rows) {
  Band& b = band_[band];
  const Rows& cut = cut_[rows];
  if (!b.out || cut.rows.h <= 0) return;
  b.rows = cut.rows;
  b.reach = &cut.reach;
  pixman_region32_t region;
  pixman_region32_init(&region);
  for (const SDL_Rect& r : cut.reach) pixman_region32_union_rect(&region, &region, r.x, r.y, (unsigned)r.w, (unsigned)r.h);
  pixman_image_set_clip_region32(b.out, &region);
  pixman_region32_fini(&region);
  for (const Op& op : ops_) {
    // Only what reaches the band's rows.
    if (op.dst.y >= b.rows.y + b.rows.h || op.dst.y + op.dst.h <= b.rows.y) continue;
    if (!op.picture) fillOp(b, op);
    else if (op.picture->coverage) shapeOp(b, op.picture->view[band], op);
    else if (op.copy) {
      if (op.makes) makeCopy(b, band, op);
      // Its pixels are the picture's at the op's size and tint.
      Op asCopy = op;
      asCopy.pw = op.dst.w;
      asCopy.ph = op.dst.h;
      asCopy.rgb = 0xFFFFFF;
      drawOp(b, op.copy->view[band], asCopy);
    }
    else if (!op.picture->rgb || !threeByteOp(b, op, op.alpha == 255 ? nullptr : solid(b, op.alpha)))
      drawOp(b, op.picture->view[band], op);
  }
}

namespace {
// The picture's view (pw x ph pixels) drawn at w x h: bilinear when scaled.
void atSize(pixman_image* picture, int pw, int ph, int w, int h) {
  if (w != pw || h != ph) {
    pixman_transform_t t;
    pixman_transform_init_scale(&t, pixman_int_to_fixed(pw) / w, pixman_int_to_fixed(ph) / h);
    pixman_image_set_transform(picture, &t);
    pixman_image_set_filter(picture, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(picture, PIXMAN_REPEAT_PAD);
  } else {
    pixman_image_set_transform(picture, nullptr);
    pixman_image_set_filter(picture, PIXMAN_FILTER_NEAREST, nullptr, 0);
    pixman_image_set_repeat(picture, PIXMAN_REPEAT_NONE);
  }
}

// Premultiplied pixels' colours multiplied by rgb's (the alpha stays).
void tinted(uint32_t* px, size_t n, uint32_t rgb) {
  const uint32_t tr = (rgb >> 16 & 0xFF) + 1, tg = (rgb >> 8 & 0xFF) + 1, tb = (rgb & 0xFF) + 1;
  for (size_t i = 0; i < n; ++i) {
    const uint32_t c = px[i];
    px[i] = (c & 0xFF000000u) | ((c >> 16 & 0xFF) * tr >> 8) << 16 | ((c >> 8 & 0xFF) * tg >> 8) << 8 | (c & 0xFF) * tb >> 8;
  }
}
}  // namespace

// The rows of the op's copy within the band's, scaled from its picture
// (whatever of them the clip lets land).
void WindowPixels::makeCopy(Band& b, int band, const Op& op) {
  const SDL_Rect& dst = op.dst;
  const int top = std::max(dst.y, b.rows.y), bottom = std::min(dst.y + dst.h, b.rows.y + b.rows.h);
  if (bottom <= top) return;
  pixman_image* picture = op.picture->view[band];
  atSize(picture, op.pw, op.ph, dst.w, dst.h);
  pixman_image_composite32(PIXMAN_OP_SRC, picture, nullptr, op.copy->view[band], 0, top - dst.y, 0, 0, 0, top - dst.y,
                           dst.w, bottom - top);
  if ((op.rgb & 0xFFFFFF) != 0xFFFFFF)
    tinted(&op.copy->pixels[(size_t)(top - dst.y) * dst.w], (size_t)dst.w * (bottom - top), op.rgb);
}

void WindowPixels::drawOp(Band& b, pixman_image* picture, const Op& op) {
  const SDL_Rect& dst = op.dst;
  atSize(picture, op.pw, op.ph, dst.w, dst.h);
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
  tinted(b.scratch.data(), b.scratch.size(), op.rgb);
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

#if defined(__x86_64__) || defined(__i386__)
// Four pixels at a time by a byte shuffle, where the processor has one
// (reading 16 bytes for 12: stopping where those run past the row).
__attribute__((target("ssse3"))) int fourBytesShuffled(const uint8_t* from, uint32_t* to, int w) {
  const __m128i order = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i opaque = _mm_set1_epi32((int)0xFF000000u);
  int x = 0;
  for (; x + 6 <= w; x += 4, from += 12)
    _mm_storeu_si128((__m128i*)(to + x), _mm_or_si128(_mm_shuffle_epi8(_mm_loadu_si128((const __m128i*)from), order), opaque));
  return x;
}
const bool kShuffles = (__builtin_cpu_init(), __builtin_cpu_supports("ssse3"));
#endif

// A row of w three-byte pixels (blue, green, red) as four-byte ones: four
// at a time from three words where words are little-endian.
void fourBytes(const uint8_t* from, uint32_t* to, int w) {
  int x = 0;
#if defined(__x86_64__) || defined(__i386__)
  if (kShuffles) {
    x = fourBytesShuffled(from, to, w);
    from += (size_t)x * 3;
  }
#endif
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
  // not overlap: each pixel is drawn once). Not faded, it takes the place
  // of what is there: its rows are made straight into the target's.
  for (const SDL_Rect& r : *b.reach) {
    SDL_Rect in;
    if (!SDL_IntersectRect(&r, &dst, &in) || in.w > b.fourW) continue;
    const int sx = in.x - dst.x;
    if (!mask) {
      for (int y = in.y; y < in.y + in.h; ++y)
        fourBytes(img.rgb + (size_t)img.pitch * (y - dst.y) + (size_t)sx * 3,
                  (uint32_t*)((uint8_t*)outPixels_ + (size_t)outPitch_ * y) + in.x, in.w);
      continue;
    }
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
  // At alpha 128 a channel of 255 becomes 255 * 128 * 257 / 255 = 32896, the same as the alpha, as
  // premultiplied white must be.
  pixman_color_t c{ch(16), ch(8), ch(0), (uint16_t)(op.alpha * 257)};
  pixman_rectangle16_t box{(int16_t)op.dst.x, (int16_t)op.dst.y, (uint16_t)op.dst.w, (uint16_t)op.dst.h};
  pixman_image_fill_rectangles(op.alpha == 255 ? PIXMAN_OP_SRC : PIXMAN_OP_OVER, b.out, &c, 1, &box);
}

}  // namespace vk::sdl
