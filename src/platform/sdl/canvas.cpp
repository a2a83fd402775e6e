#include "platform/sdl/canvas.h"

#include "platform/common/text_lines.h"
#include "platform/measure/text_measure.h"

#include <SDL_image.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vk::sdl {

namespace {

bool fileThere(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int px(double v) { return (int)std::lround(v); }

// A picture whose file is not there yet: a rounded card in a colour of its own,
// so that screens stay readable while the art is being made.
SDL_Surface* placeholder(const std::string& name, int w, int h, double scale) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  uint32_t hash = 2166136261u;
  for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
  // Hue from the name; a soft, light colour with a darker rim.
  double hue = (hash % 360) / 60.0;
  double f = hue - std::floor(hue), v = 0.86, lo = v * 0.55;
  double rgb[3];
  switch ((int)hue) {
    case 0: rgb[0] = v, rgb[1] = lo + (v - lo) * f, rgb[2] = lo; break;
    case 1: rgb[0] = v - (v - lo) * f, rgb[1] = v, rgb[2] = lo; break;
    case 2: rgb[0] = lo, rgb[1] = v, rgb[2] = lo + (v - lo) * f; break;
    case 3: rgb[0] = lo, rgb[1] = v - (v - lo) * f, rgb[2] = v; break;
    case 4: rgb[0] = lo + (v - lo) * f, rgb[1] = lo, rgb[2] = v; break;
    default: rgb[0] = v, rgb[1] = lo, rgb[2] = v - (v - lo) * f; break;
  }
  const double radius = std::min(w, h) * 0.18, rim = std::max(1.0, 2 * scale);
  SDL_LockSurface(s);
  for (int y = 0; y < h; ++y) {
    uint32_t* row = (uint32_t*)((uint8_t*)s->pixels + y * s->pitch);
    for (int x = 0; x < w; ++x) {
      // Distance inside the rounded rectangle's edge (negative outside).
      double cx = std::clamp(x + 0.5, radius, w - radius), cy = std::clamp(y + 0.5, radius, h - radius);
      double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      double inside = radius - std::sqrt(dx * dx + dy * dy);
      if (radius <= 0) inside = 1;
      double a = std::clamp(inside + 0.5, 0.0, 1.0);
      double shade = inside < rim ? 0.7 : 1.0;
      uint32_t A = (uint32_t)std::lround(a * 255), R = (uint32_t)std::lround(rgb[0] * shade * 255),
               G = (uint32_t)std::lround(rgb[1] * shade * 255), B = (uint32_t)std::lround(rgb[2] * shade * 255);
      row[x] = A << 24 | R << 16 | G << 8 | B;
    }
  }
  SDL_UnlockSurface(s);
  return s;
}

// Premultiplied ARGB8888 back to straight alpha, in place.
void unpremultiply(SDL_Surface* s) {
  for (int y = 0; y < s->h; ++y) {
    uint32_t* row = (uint32_t*)((uint8_t*)s->pixels + y * s->pitch);
    for (int x = 0; x < s->w; ++x) {
      const uint32_t c = row[x], a = c >> 24;
      if (a == 0 || a == 255) continue;
      auto ch = [&](int sh) { return std::min(255u, ((c >> sh & 0xFF) * 255 + a / 2) / a) << sh; };
      row[x] = a << 24 | ch(16) | ch(8) | ch(0);
    }
  }
}

// A text's coverage (its pixels' alpha, rows `stride` apart), when every
// pixel it covers is of the one colour rgb.
bool coverage(SDL_Surface* s, uint32_t rgb, std::vector<uint8_t>& out, int& stride) {
  stride = (s->w + 3) & ~3;  // pixman's rows are whole words
  out.assign((size_t)stride * s->h, 0);
  for (int y = 0; y < s->h; ++y) {
    const uint32_t* row = (const uint32_t*)((const uint8_t*)s->pixels + (size_t)y * s->pitch);
    uint8_t* to = out.data() + (size_t)y * stride;
    for (int x = 0; x < s->w; ++x) {
      const uint32_t c = row[x], a = c >> 24;
      if (a && (c & 0xFFFFFF) != (rgb & 0xFFFFFF)) return false;
      to[x] = (uint8_t)a;
    }
  }
  return true;
}

// The text's pixels again (straight alpha), from its coverage and colour.
SDL_Surface* fromCoverage(const std::vector<uint8_t>& mask, int stride, int w, int h, uint32_t rgb) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  for (int y = 0; y < h; ++y) {
    uint32_t* row = (uint32_t*)((uint8_t*)s->pixels + (size_t)y * s->pitch);
    const uint8_t* a = mask.data() + (size_t)y * stride;
    for (int x = 0; x < w; ++x) row[x] = a[x] ? (uint32_t)a[x] << 24 | (rgb & 0xFFFFFF) : 0;
  }
  return s;
}

SDL_Texture* toTexture(SDL_Renderer* r, SDL_Surface* s) {
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, s);
  if (t) {
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  }
  return t;
}

}  // namespace

Layout Layout::fit(int outW, int outH) {
  Layout l;
  outW = std::max(outW, 1);
  outH = std::max(outH, 1);
  l.scale = std::min(outW / (double)kScreenW, outH / (double)kScreenH);
  int w = std::clamp(px(kScreenW * l.scale), 1, outW), h = std::clamp(px(kScreenH * l.scale), 1, outH);
  l.rect = {(outW - w) / 2, (outH - h) / 2, w, h};
  return l;
}

size_t Canvas::TextKeyHash::operator()(const TextKey& k) const {
  size_t h = std::hash<std::string>{}(k.s);
  auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
  mix((size_t)k.font);
  mix(k.color);
  mix((size_t)k.align);
  mix(std::hash<double>{}(k.wrap));
  return h;
}

Canvas::Canvas(SDL_Renderer* r, const eng::Assets& assets, std::string root)
    : r_(r), assets_(assets), root_(std::move(root)), clock_([] { return (uint64_t)SDL_GetTicks64(); }) {
  size_t slots = 0;
  for (const eng::SpriteInfo& s : assets_.sprites()) {
    firstFrame_.push_back(slots);
    for (int f = 0; f < s.frames; ++f) slotSprite_.push_back({(int)firstFrame_.size() - 1, f});
    slots += (size_t)s.frames;
  }
  pictures_.resize(slots);
  inTurn_.assign(assets_.sprites().size(), false);
  SDL_RendererInfo ri;
  // Where textures are plain memory (the software renderer), pictures are
  // unpacked straight into them.
  lockable_ = SDL_GetRendererInfo(r_, &ri) == 0 && (ri.flags & SDL_RENDERER_SOFTWARE);
  fonts_.assign(assets_.fonts().size(), nullptr);
  fontTried_.assign(assets_.fonts().size(), false);
  probe_.s.reserve(256);
  lastDrawn_.reserve(256);
}

Canvas::~Canvas() {
  worker_.reset();
  dropPictures();
  releaseSpares();
  dropTexts();
}

void Canvas::dropPictures() {
  landAhead(true);
  for (Picture& p : pictures_) {
    dropTexture(p);
    p = Picture{};
  }
  pictureBytes_ = packedBytes_ = 0;
}

void Canvas::dropTexts() {
  warmed_ = 0;
  for (TTF_Font*& m : measureFonts_) {
    if (m) TTF_CloseFont(m);
    m = nullptr;
  }
  for (size_t i = 0; i < fonts_.size(); ++i) {
    if (fonts_[i]) TTF_CloseFont(fonts_[i]);
    fonts_[i] = nullptr;
    fontTried_[i] = false;
  }
  for (auto& [key, t] : text_) dropText(t);
  text_.clear();
  textSizes_.clear();
}

void Canvas::setLayout(double scale, const SDL_Rect& viewport) {
  viewport_ = viewport;
  if (scale == scale_) return;
  scale_ = scale;
  dropTexts();
  landAhead(true);
  ++generation_;
  if (!worker_) {
    dropPictures();
    return;
  }
  // The old textures stay, drawn stretched, until the worker has made new ones.
  worker_->clear();
  for (Picture& p : pictures_) {
    p.asked = false;
    p.packed = Packed{};
  }
  packedBytes_ = 0;
  orderAhead();
}

std::string Canvas::path(const eng::SpriteInfo& info, int frame) const {
  return root_ + "/assets/sprites/" + info.name + "/" + std::to_string(frame) + ".svg";
}
int Canvas::pixelsW(const eng::SpriteInfo& info) const { return std::max(1, px(info.w * scale_)); }
int Canvas::pixelsH(const eng::SpriteInfo& info) const { return std::max(1, px(info.h * scale_)); }

bool Canvas::fullScreen(size_t slot) const {
  const eng::SpriteInfo& info = assets_.sprites()[(size_t)slotSprite_[slot].first];
  return info.w >= kScreenW && info.h >= kScreenH;
}

bool Canvas::holds(int sprite, int frame) const {
  const eng::SpriteInfo* info = assets_.spriteInfo(sprite);
  if (!info || frame < 0 || frame >= info->frames) return false;
  const Picture& p = pictures_[firstFrame_[sprite] + frame];
  return (fresh(p) && !p.placeholder) || p.packedGeneration == generation_;
}

bool Canvas::resident(int sprite, int frame) const {
  const eng::SpriteInfo* info = assets_.spriteInfo(sprite);
  if (!info || frame < 0 || frame >= info->frames) return false;
  return fresh(pictures_[firstFrame_[sprite] + frame]);
}

void Canvas::rasteriseAhead(size_t budget) {
  budget_ = budget;
  if (!worker_) {
    // Packed premultiplied where pixman draws them: nothing to do to a picture's pixels when it is unpacked.
    Rasteriser::FileOpener files;
    if (packDir_) files = [dir = *packDir_] { return PackFile::open(dir); };
    worker_ = std::make_unique<Rasteriser>(direct_ != nullptr, std::move(files));
    unpacker_ = std::make_unique<Unpacker>(3);
    if (lockable_) ahead_ = std::make_unique<Unpacker>(1);
    orderAhead();
  }
  keepWithinBudget();
  askAhead();
}

// The pictures the last frame drew (the screen on show, when the window was
// resized), then the full-screen ones (backgrounds), then the rest.
void Canvas::orderAhead() {
  order_.clear();
  orderPos_ = 0;
  for (size_t i = 0; i < pictures_.size(); ++i)
    if (pictures_[i].usedAt == frameNo_ && frameNo_ > 0) order_.push_back(i);
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < pictures_.size(); ++i)
      if (fullScreen(i) == (pass == 0)) order_.push_back(i);
}

void Canvas::ask(size_t slot) {
  Picture& p = pictures_[slot];
  const eng::SpriteInfo& info = assets_.sprites()[(size_t)slotSprite_[slot].first];
  p.asked = true;
  worker_->want(slot, generation_, path(info, slotSprite_[slot].second), pixelsW(info), pixelsH(info));
}

void Canvas::showsInTurn(int sprite) {
  if (sprite >= 0 && sprite < (int)inTurn_.size()) inTurn_[(size_t)sprite] = true;
}

void Canvas::prepare(int sprite, int frame) {
  const eng::SpriteInfo* info = assets_.spriteInfo(sprite);
  if (!worker_ || !info || frame < 0 || frame >= info->frames) return;
  const size_t slot = firstFrame_[sprite] + frame;
  if (slot == prepared_ && (fresh(pictures_[slot]) || slot == aheadSlot_)) return;
  prepared_ = slot;
  Picture& p = pictures_[slot];
  if (p.packedGeneration == generation_) unpackAhead(slot);
  else askAhead();
}

bool Canvas::wanted(size_t slot) const {
  const Picture& p = pictures_[slot];
  return !p.asked && p.packedGeneration != generation_ && p.missingGeneration != generation_;
}

void Canvas::askAhead() {
  if (!worker_) return;
  // The picture asked for by prepare comes first.
  if (prepared_ < pictures_.size() && wanted(prepared_)) ask(prepared_);
  // A few jobs at a time, so that a picture asked for now is not stuck behind many.
  while (worker_->pending() < 4 && orderPos_ < order_.size()) {
    size_t slot = order_[orderPos_++];
    if (wanted(slot)) ask(slot);
  }
}

// Textures that may go, first to last: those of an old scale, pictures shown
// in turn other than the one prepared, then the one drawn longest ago, the
// one prepared last of all.
bool Canvas::makeRoom(size_t slot, size_t need, uint64_t idle) {
  while (pictureBytes_ + need > budget_) {
    Picture* victim = nullptr;
    uint64_t best = 0;
    for (size_t i = 0; i < pictures_.size(); ++i) {
      Picture& q = pictures_[i];
      if (!q.tex || i == slot || (q.usedAt != 0 && q.usedAt + idle > frameNo_)) continue;
      if (q.usedAt == frameNo_ && frameNo_ > 0) continue;
      // The picture prepared goes after every other, drawn or not yet
      // (else, never drawn yet, it would go first of all).
      uint64_t key = q.generation != generation_                              ? 0
                     : inTurn_[(size_t)slotSprite_[i].first] && i != prepared_ ? 1
                     : i == prepared_                                         ? (1ull << 62)
                                                                              : 2 + q.usedAt;
      if (!victim || key < best) victim = &q, best = key;
    }
    if (!victim) return false;
    evict(*victim);
  }
  return true;
}

void Canvas::keepWithinBudget() {
  makeRoom(~(size_t)0, 0, 0);
  releaseSpares();
}

void Canvas::evict(Picture& q) {
  pictureBytes_ -= q.bytes();
  letGo_ = true;
  // Kept a while: the picture that needed the room may take it again.
  if (q.tex && q.generation == generation_ && !q.placeholder) {
    if (q.img && direct_) direct_->flush();
    WindowPixels::release(q.img);
    q.img = nullptr;
    spare_.push_back(q.tex);
    q.tex = nullptr;
  }
  dropTexture(q);
  q.w = q.h = 0;
  q.placeholder = false;
}

void Canvas::dropTexture(Picture& p) {
  // A picture the frame drew is composited before its pixels go.
  if (p.img && direct_) direct_->flush();
  WindowPixels::release(p.img);
  p.img = nullptr;
  if (p.tex) SDL_DestroyTexture(p.tex);
  p.tex = nullptr;
}

void Canvas::setTexture(Picture& p, SDL_Texture* t, int w, int h, bool opaque, bool threeBytes) {
  if (p.tex) {
    pictureBytes_ -= p.bytes();
    dropTexture(p);
  }
  p.tex = t;
  p.w = w;
  p.h = h;
  p.opaque = opaque;
  p.threeBytes = threeBytes;
  p.generation = generation_;
  pictureBytes_ += p.bytes();
}

// A texture for a packed picture: opaque ones without an alpha channel, which
// the software renderer copies and fades many times faster. One packed in
// three bytes a pixel (where pixman draws it: a quarter less to hold) is
// held in a texture of as many words as its rows' bytes, which is only its
// memory (SDL's software renderer has no three-byte textures of its own: it
// would keep a copy in four beside them); SDL draws it through a copy.
static Uint32 textureFormat(const Packed& k) { return k.opaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888; }
static int textureWidth(const Packed& k) { return k.threeBytes ? (int)(k.rowBytes() / 4) : k.w; }

SDL_Texture* Canvas::spareFor(const Packed& k) {
  for (size_t i = 0; i < spare_.size(); ++i) {
    Uint32 f = 0;
    int w = 0, h = 0;
    if (SDL_QueryTexture(spare_[i], &f, nullptr, &w, &h) == 0 && f == textureFormat(k) && w == textureWidth(k) &&
        h == k.h) {
      SDL_Texture* t = spare_[i];
      spare_[i] = spare_.back();
      spare_.pop_back();
      return t;
    }
  }
  return nullptr;
}

SDL_Texture* Canvas::newTexture(const Packed& k) {
  if (SDL_Texture* t = spareFor(k)) return t;
  // None of its size and kind: the others go before a texture is made, so
  // that the memory they held is there for it (not held beside it).
  releaseSpares();
  return SDL_CreateTexture(r_, textureFormat(k), lockable_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC,
                           textureWidth(k), k.h);
}

void Canvas::releaseSpares() {
  for (SDL_Texture* t : spare_) SDL_DestroyTexture(t);
  spare_.clear();
}

// The slot's packed picture is in t now (its pixels, when lockable, at
// pixels, rows pitch apart: drawn from there by pixman).
void Canvas::adopt(size_t slot, SDL_Texture* t, void* pixels, int pitch) {
  Picture& p = pictures_[slot];
  const Packed& k = p.packed;
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  setTexture(p, t, k.w, k.h, k.opaque, k.threeBytes);
  if (direct_ && pixels) p.img = WindowPixels::wrap(pixels, k.w, k.h, pitch, k.opaque, k.threeBytes);
  p.tried = true;
  p.placeholder = false;
  ++unpacked_;
}

// The packed picture made into a texture, here and now.
bool Canvas::unpack(size_t slot) {
  if (slot == aheadSlot_) {
    landAhead(true);
    if (fresh(pictures_[slot])) return true;
  }
  Picture& p = pictures_[slot];
  const Packed& k = p.packed;
  makeRoom(slot, k.pixelBytes() - (p.tex ? std::min(p.bytes(), k.pixelBytes()) : 0), 0);
  if (lockable_) {
    slots_.assign(1, slot);
    unpackSlots();
    return fresh(p);
  }
  SDL_Texture* t = newTexture(k);
  releaseSpares();
  if (!t) return false;
  std::vector<uint8_t>& pixels = staging_;
  pixels.resize(k.pixelBytes());
  bool ok = k.unpack(pixels.data(), (int)k.rowBytes(), scratch_) &&
            SDL_UpdateTexture(t, nullptr, pixels.data(), (int)k.rowBytes()) == 0;
  if (!ok) {
    SDL_DestroyTexture(t);
    return false;
  }
  adopt(slot, t, nullptr, 0);
  return true;
}

// A texture for the slot's packed picture, locked, and the job that unpacks
// into it (premultiplied where pixman draws it).
SDL_Texture* Canvas::lockedTexture(size_t slot, Unpacker::Job& job, SDL_Texture* t) {
  const Packed& k = pictures_[slot].packed;
  if (!t) t = newTexture(k);
  if (!t) return nullptr;
  job.picture = &k;
  job.premultiply = direct_ && !k.opaque;
  if (SDL_LockTexture(t, nullptr, &job.pixels, &job.pitch) != 0) {
    SDL_DestroyTexture(t);
    return nullptr;
  }
  return t;
}

// The pictures of slots_ unpacked straight into their textures, part by
// part on the unpacker's threads; premultiplied where pixman draws them.
void Canvas::unpackSlots() {
  jobs_.clear();
  made_.clear();
  // The textures let go that a picture of the list takes again are taken
  // first; the rest go before any is made.
  taken_.clear();
  for (size_t slot : slots_) taken_.push_back(spareFor(pictures_[slot].packed));
  releaseSpares();
  for (size_t i = 0; i < slots_.size(); ++i) {
    const size_t slot = slots_[i];
    Unpacker::Job job;
    SDL_Texture* t = lockedTexture(slot, job, taken_[i]);
    if (!t) continue;
    made_.push_back({slot, t, jobs_.size()});
    for (job.part = 0; job.part < job.picture->parts(); ++job.part) jobs_.push_back(job);
  }
  releaseSpares();
  if (unpacker_) unpacker_->run(jobs_);
  else
    for (Unpacker::Job& job : jobs_) job.run(scratch_);
  for (size_t i = 0; i < made_.size(); ++i) {
    const Made& m = made_[i];
    const size_t last = i + 1 < made_.size() ? made_[i + 1].firstJob : jobs_.size();
    bool ok = last > m.firstJob;
    for (size_t j = m.firstJob; j < last; ++j) ok = ok && jobs_[j].ok;
    SDL_UnlockTexture(m.texture);
    if (!ok) {
      SDL_DestroyTexture(m.texture);
      continue;
    }
    adopt(m.slot, m.texture, jobs_[m.firstJob].pixels, jobs_[m.firstJob].pitch);
  }
}

// The prepared picture unpacked on the ahead thread, into a texture taken
// in by a later frame (landAhead).
void Canvas::unpackAhead(size_t slot) {
  if (!ahead_) {
    unpack(slot);
    return;
  }
  if (slot == aheadSlot_) return;
  landAhead(true);
  makeRoom(slot, pictures_[slot].packed.pixelBytes(), 0);
  Unpacker::Job job;
  SDL_Texture* t = lockedTexture(slot, job);
  releaseSpares();
  if (!t) return;
  aheadJobs_.clear();
  for (job.part = 0; job.part < job.picture->parts(); ++job.part) aheadJobs_.push_back(job);
  aheadSlot_ = slot;
  aheadTexture_ = t;
  ahead_->begin(aheadJobs_);
}

// Takes the picture unpacked ahead in once it is done (or when it is, waiting).
void Canvas::landAhead(bool wait) {
  if (!aheadTexture_ || (!wait && !ahead_->done())) return;
  ahead_->finish();
  bool ok = !aheadJobs_.empty();
  for (const Unpacker::Job& j : aheadJobs_) ok = ok && j.ok;
  SDL_Texture* t = aheadTexture_;
  const size_t slot = aheadSlot_;
  aheadTexture_ = nullptr;
  aheadSlot_ = ~(size_t)0;
  SDL_UnlockTexture(t);
  if (!ok) {
    SDL_DestroyTexture(t);
    return;
  }
  makeRoom(slot, pictures_[slot].packed.pixelBytes(), 0);
  releaseSpares();
  adopt(slot, t, aheadJobs_[0].pixels, aheadJobs_[0].pitch);
}

void Canvas::unpackAll(const std::vector<std::pair<int, int>>& pictures) {
  if (!unpacker_ || !lockable_) return;
  slots_.clear();
  size_t need = 0;
  for (auto [sprite, frame] : pictures) {
    const eng::SpriteInfo* info = assets_.spriteInfo(sprite);
    if (!info) continue;
    const size_t slot = firstFrame_[sprite] + (size_t)std::clamp(frame, 0, info->frames - 1);
    if (slot == aheadSlot_) landAhead(true);
    Picture& p = pictures_[slot];
    if (fresh(p) || p.packedGeneration != generation_ || p.usedAt == frameNo_ + 1) continue;
    p.usedAt = frameNo_ + 1;  // listed (and kept from making room for the others)
    need += p.packed.pixelBytes();
    slots_.push_back(slot);
  }
  for (size_t slot : slots_) pictures_[slot].usedAt = frameNo_;
  if (slots_.empty()) return;
  makeRoom(~(size_t)0, need, 0);
  unpackSlots();
}

// Pictures drawn before but not for this many frames may make room for ones
// unpacked ahead.
constexpr uint64_t kAheadEvictsAfter = 10;

void Canvas::accept(Rasteriser::Done& d) {
  Picture& p = pictures_[d.slot];
  p.asked = false;
  if (!d.ok) {  // not readable (or not there): drawing it makes its card
    p.missingGeneration = generation_;
    return;
  }
  ++picturesMade_;
  packedBytes_ += d.picture.size();
  p.packed = std::move(d.picture);
  p.packedGeneration = generation_;
  // Unpacked ahead: the one prepared (on the ahead thread), and one drawn
  // stretched at an old scale.
  const bool stale = p.tex && p.generation != generation_;
  const bool recent = p.usedAt != 0 && p.usedAt + kAheadEvictsAfter > frameNo_;
  if (d.slot == prepared_) {
    unpackAhead(d.slot);
  } else if (stale && recent) {
    if (makeRoom(d.slot, p.packed.pixelBytes(), kAheadEvictsAfter)) unpack(d.slot);
  } else if (stale) {
    evict(p);
  }
  releaseSpares();
}

void Canvas::nextFrame() {
  ++frameNo_;
  ticked_ = true;
  // A frame shown again as it was still shows the pictures of the last one drawn.
  for (size_t slot : lastDrawn_) pictures_[slot].usedAt = frameNo_;
  takeFinished();
}

void Canvas::takeFinished() {
  if (!worker_) return;
  landAhead(false);
  done_.clear();
  worker_->collect(done_);
  for (Rasteriser::Done& d : done_) {
    if (d.generation != generation_) continue;
    packedBytes_ -= pictures_[d.slot].packed.size();
    accept(d);
  }
  done_.clear();
  askAhead();
}

void Canvas::finishAhead() {
  if (!worker_) return;
  for (;;) {
    takeFinished();
    if (worker_->pending() == 0 && orderPos_ >= order_.size()) return;
    SDL_Delay(1);
  }
}

Canvas::Picture* Canvas::picture(int sprite, int frame) {
  const eng::SpriteInfo* info = assets_.spriteInfo(sprite);
  if (!info) return nullptr;
  frame = std::clamp(frame, 0, info->frames - 1);
  const size_t slot = firstFrame_[sprite] + frame;
  if (slot == aheadSlot_) landAhead(true);
  Picture& p = pictures_[slot];
  if (p.listedAt != renders_) {
    p.listedAt = renders_;
    lastDrawn_.push_back(slot);
  }
  p.usedAt = frameNo_;
  if (fresh(p) && !(p.placeholder && now_ >= p.retryAt)) return &p;
  if (worker_ && !fresh(p)) {
    // The worker may be at it now: wait for it rather than do it twice.
    if (p.asked) {
      Rasteriser::Done d;
      if (worker_->await(slot, generation_, d)) {
        packedBytes_ -= p.packed.size();
        accept(d);
      }
      p.asked = false;
    }
    if (fresh(p)) return &p;
    if (p.packedGeneration == generation_ && unpack(slot)) return &p;
    // Drawn at its old size, stretched, until the new one is made.
    if (p.tex && p.missingGeneration != generation_) {
      prepare(sprite, frame);
      drewStale_ = true;
      return &p;
    }
  }
  uint64_t made = picturesMade_;
  load(p, *info, frame);
  if (picturesMade_ != made && frameNo_ > 1) ++late_;
  // Rasterised here: the worker packs it too, so that it need not be again.
  if (worker_ && picturesMade_ != made && wanted(slot)) ask(slot);
  keepWithinBudget();
  return p.tex ? &p : nullptr;
}

void Canvas::load(Picture& p, const eng::SpriteInfo& info, int frame) {
  std::string file = path(info, frame);
  bool retry = p.tried && p.placeholder;
  p.tried = true;
  p.retryAt = now_ + 2000;
  // Looking again for a file that was missing: only when it has come.
  if (retry && !fileThere(file)) return;
  int w = pixelsW(info), h = pixelsH(info);
  SDL_Surface* s = rasteriseSvg(file, w, h, bandsFor(w, h));
  bool missing = !s;
  if (missing) {
    if (retry) return;  // there but not readable yet (still being written): keep the card
    s = placeholder(info.name, w, h, scale_);
  } else {
    ++picturesMade_;
    p.missingGeneration = 0;
  }
  if (!s) return;
  bool opaque = !missing && surfaceOpaque(s);
  // Held as the worker's pictures are, for pixman to draw (else SDL would,
  // many times slower: a faded background, 12 ms at 1413x2512).
  if (!missing && holdForPixman(p, s, opaque)) {
    SDL_FreeSurface(s);
    p.placeholder = false;
    return;
  }
  SDL_Texture* t = toTexture(r_, s);
  SDL_FreeSurface(s);
  if (!t) return;
  int tw = 0, th = 0;
  SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
  setTexture(p, t, tw, th, opaque);
  p.placeholder = missing;
}

// A picture rasterised here, held as one unpacked from the worker's is
// (where pixman draws the window): premultiplied, or opaque in three bytes.
bool Canvas::holdForPixman(Picture& p, SDL_Surface* s, bool opaque) {
  if (!lockable_ || !direct_ || s->format->format != SDL_PIXELFORMAT_ARGB8888) return false;
  Packed shape;
  shape.w = s->w;
  shape.h = s->h;
  shape.opaque = shape.threeBytes = opaque;
  SDL_Texture* t = newTexture(shape);
  void* pixels = nullptr;
  int pitch = 0;
  if (!t || SDL_LockTexture(t, nullptr, &pixels, &pitch) != 0) {
    if (t) SDL_DestroyTexture(t);
    return false;
  }
  if (opaque) {
    threeBytePixels(s, pixels, (size_t)pitch);
  } else {
    premultiplyPixels(s->pixels, s->w, s->h, s->pitch);
    for (int y = 0; y < s->h; ++y)
      SDL_memcpy((uint8_t*)pixels + (size_t)pitch * y, (const uint8_t*)s->pixels + (size_t)s->pitch * y, (size_t)s->w * 4);
  }
  SDL_UnlockTexture(t);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  setTexture(p, t, s->w, s->h, opaque, opaque);
  p.img = WindowPixels::wrap(pixels, s->w, s->h, pitch, opaque, opaque);
  return true;
}

TTF_Font* Canvas::font(int id) {
  if (id < 0 || id >= (int)fonts_.size()) return nullptr;
  if (!fontTried_[id]) {
    fontTried_[id] = true;
    const eng::FontInfo& f = assets_.fonts()[id];
    auto it = fontFiles_.find(f.face);
    if (it == fontFiles_.end()) {
      it = fontFiles_.emplace(f.face, pf::findFontFile(f.face, root_)).first;
      if (it->second.empty()) std::fprintf(stderr, "velkaro: font %s not found; its texts are not drawn\n", f.face.c_str());
    }
    if (!it->second.empty()) {
      fonts_[id] = TTF_OpenFont(it->second.c_str(), std::max(1, px(f.size * scale_)));
      if (!fonts_[id]) std::fprintf(stderr, "velkaro: cannot open font %s: %s\n", it->second.c_str(), TTF_GetError());
    }
  }
  return fonts_[id];
}

// Every letter the game's texts use, in the order a text needs them most.
constexpr const char* kWarmGlyphs =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 .,:;!?'\"-()/_&%+*=<>@#";

bool Canvas::warmNextFont() {
  if (warmed_ >= fonts_.size()) return false;
  const int id = (int)warmed_++;
  // Opened, and every letter rendered once at this size and measured at the
  // logical one: a font's first texts cost several times more than the rest.
  if (TTF_Font* f = font(id)) {
    SDL_Color white{255, 255, 255, 255};
    if (SDL_Surface* s = TTF_RenderUTF8_Blended(f, kWarmGlyphs, white)) SDL_FreeSurface(s);
  }
  if (TTF_Font* m = measureFont(id)) {
    int w = 0, h = 0;
    TTF_SizeUTF8(m, kWarmGlyphs, &w, &h);
  }
  return warmed_ < fonts_.size();
}

void Canvas::beginFrame(int background) {
  now_ = clock_();
  if (!ticked_) ++frameNo_;
  ticked_ = false;
  ++renders_;
  lastDrawn_.clear();
  drewPlaceholder_ = drewStale_ = false;
  takeFinished();
  // Straight onto the window's pixels, where they are there to draw on.
  drawingDirect_ = false;
  if (direct_ && onto_) drawingDirect_ = direct_->target(onto_, viewport_);
  else if (direct_ && !SDL_GetRenderTarget(r_))
    if (SDL_Window* w = SDL_RenderGetWindow(r_)) drawingDirect_ = direct_->target(SDL_GetWindowSurface(w), viewport_);
  if (onto_ && !drawingDirect_) leftOut_ = true;
  if (!drawingDirect_) paintWhole();
  if (drawingDirect_ && inPart_) direct_->clipTo(part_.data(), (int)part_.size());
  else if (drawingDirect_) direct_->clipWhole();
  // The screen's rectangle starts black (what is around it is the caller's).
  SDL_RenderSetViewport(r_, &viewport_);
  if (drawingDirect_) {
    direct_->fill(viewport_, 0, 255);
  } else if (!onto_) {
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
    SDL_Rect all{0, 0, viewport_.w, viewport_.h};
    SDL_RenderFillRect(r_, &all);
  }
  if (background >= 0) drawSprite(background, 0, 0, 0, 1, pf::kNoTint, 1);
}

void Canvas::drawSprite(int sprite, int frame, double x, double y, double scale, uint32_t tint, double alpha) {
  if (alpha <= 0 || scale <= 0) return;
  const eng::SpriteInfo* info = assets_.spriteInfo(sprite);
  Picture* p = info ? picture(sprite, frame) : nullptr;
  if (!p) return;
  drewPlaceholder_ |= p->placeholder;
  const SDL_Rect dst = landsOn(*info, *p, x, y, scale);
  const Uint8 a = (Uint8)std::lround(std::min(alpha, 1.0) * 255);
  if (drawingDirect_ && p->img) {
    direct_->draw(p->img, p->w, p->h, SDL_Rect{dst.x + viewport_.x, dst.y + viewport_.y, dst.w, dst.h}, a,
                  tint == pf::kNoTint ? 0xFFFFFF : tint);
    return;
  }
  if (onto_) {
    leftOut_ = true;
    return;
  }
  flushDirect();
  SDL_Texture* tex = p->threeBytes ? copyForSdl(*p) : p->tex;
  if (!tex) return;
  if (tint == pf::kNoTint) SDL_SetTextureColorMod(tex, 255, 255, 255);
  else SDL_SetTextureColorMod(tex, tint >> 16 & 0xFF, tint >> 8 & 0xFF, tint & 0xFF);
  SDL_SetTextureAlphaMod(tex, a);
  // An opaque picture drawn whole is copied, not blended.
  SDL_SetTextureBlendMode(tex, p->opaque && a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_RenderCopy(r_, tex, nullptr, &dst);
  if (tex != p->tex) dropCopy(tex);
}

// A picture held in three bytes a pixel, as a texture SDL draws (for the
// drawing pixman does not do: the bars, a frame into a texture).
SDL_Rect Canvas::landsOn(const eng::SpriteInfo& info, const Picture& p, double x, double y, double scale) const {
  const double l = (x - info.ox * scale) * scale_, t = (y - info.oy * scale) * scale_;
  SDL_Rect dst{px(l), px(t), 0, 0};
  if (scale == 1 && p.generation == generation_) {
    dst.w = p.w;
    dst.h = p.h;
  } else {
    dst.w = px(l + info.w * scale * scale_) - dst.x;
    dst.h = px(t + info.h * scale * scale_) - dst.y;
  }
  return dst;
}

bool Canvas::spritesAlike(int sprite, int frame, double x0, double y0, double s0, double x1, double y1, double s1) const {
  const eng::SpriteInfo* info = assets_.spriteInfo(sprite);
  if (!info || (size_t)sprite >= firstFrame_.size()) return false;
  const Picture& p = pictures_[firstFrame_[sprite] + (size_t)std::clamp(frame, 0, info->frames - 1)];
  const SDL_Rect a = landsOn(*info, p, x0, y0, s0), b = landsOn(*info, p, x1, y1, s1);
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

SDL_Texture* Canvas::copyForSdl(const Picture& p) {
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(p.tex, nullptr, &pixels, &pitch) != 0) return nullptr;
  SDL_Texture* t = nullptr;
  if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, p.w, p.h, 32, SDL_PIXELFORMAT_RGB888)) {
    for (int y = 0; y < p.h; ++y) {
      const uint8_t* from = (const uint8_t*)pixels + (size_t)pitch * y;
      uint32_t* to = (uint32_t*)((uint8_t*)s->pixels + (size_t)s->pitch * y);
      for (int x = 0; x < p.w; ++x) to[x] = 0xFF000000u | (uint32_t)from[3 * x + 2] << 16 | (uint32_t)from[3 * x + 1] << 8 | from[3 * x];
    }
    t = toTexture(r_, s);
    SDL_FreeSurface(s);
  }
  SDL_UnlockTexture(p.tex);
  return t;
}

void Canvas::dropCopy(SDL_Texture* t) {
  // What SDL was asked to draw with it is drawn before it goes.
  SDL_RenderFlush(r_);
  SDL_DestroyTexture(t);
}

TTF_Font* Canvas::measureFont(int id) {
  if (id < 0 || id >= (int)fonts_.size()) return nullptr;
  if (measureFonts_.empty()) measureFonts_.assign(fonts_.size(), nullptr);
  if (!measureFonts_[id]) {
    const eng::FontInfo& f = assets_.fonts()[id];
    auto it = fontFiles_.find(f.face);
    if (it == fontFiles_.end() || it->second.empty()) return nullptr;
    measureFonts_[id] = TTF_OpenFont(it->second.c_str(), std::max(1, px(f.size)));
  }
  return measureFonts_[id];
}

Canvas::TextTex Canvas::makeText(const TextKey& k) {
  TextTex out;
  TTF_Font* f = font(k.font);
  if (!f) return out;
  // Lines are broken where the font at its logical size says, so a text
  // wraps alike at every window size.
  TTF_Font* m = measureFont(k.font);
  auto width = [m](const std::string& line) {
    int w = 0, h = 0;
    if (m && !line.empty()) TTF_SizeUTF8(m, line.c_str(), &w, &h);
    return (double)w;
  };
  std::vector<std::string> lines = pf::breakLines(k.s, k.wrap, width);
  std::vector<SDL_Surface*> rows(lines.size(), nullptr);
  SDL_Color c{(Uint8)(k.color >> 16), (Uint8)(k.color >> 8), (Uint8)k.color, 255};
  int w = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].empty()) rows[i] = TTF_RenderUTF8_Blended(f, lines[i].c_str(), c);
    if (rows[i]) w = std::max(w, rows[i]->w);
  }
  const int skip = TTF_FontLineSkip(f), h = skip * (int)lines.size();
  SDL_Surface* surf = w > 0 ? SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888) : nullptr;
  if (surf) {
    SDL_FillRect(surf, nullptr, 0);
    for (size_t i = 0; i < rows.size(); ++i) {
      if (!rows[i]) continue;
      int x = k.align == (int)pf::Align::Center  ? (w - rows[i]->w) / 2
              : k.align == (int)pf::Align::Right ? w - rows[i]->w
                                                 : 0;
      SDL_Rect dst{x, (int)i * skip, rows[i]->w, rows[i]->h};
      SDL_SetSurfaceBlendMode(rows[i], SDL_BLENDMODE_NONE);
      SDL_BlitSurface(rows[i], nullptr, surf, &dst);
    }
  }
  for (SDL_Surface* r : rows)
    if (r) SDL_FreeSurface(r);
  if (!surf) return out;
  out.w = surf->w;
  out.h = surf->h;
  if (direct_) {
    // Drawn by pixman: kept as its coverage alone, a quarter of its pixels,
    // where every pixel it covers is of the text's colour (else as its
    // pixels, premultiplied).
    if (coverage(surf, k.color, out.mask, out.stride) &&
        (out.img = WindowPixels::wrapCoverage(out.mask.data(), out.w, out.h, out.stride))) {
      SDL_FreeSurface(surf);
      ++textMade_;
      return out;
    }
    out.mask = {};
    premultiplyPixels(surf->pixels, surf->w, surf->h, surf->pitch);
    out.img = WindowPixels::wrap(surf->pixels, surf->w, surf->h, surf->pitch, false);
    if (out.img) {
      out.pixels = surf;
      ++textMade_;
      return out;
    }
    unpremultiply(surf);
  }
  out.tex = toTexture(r_, surf);
  SDL_FreeSurface(surf);
  if (out.tex) ++textMade_;
  return out;
}

void Canvas::setKey(TextKey& k, int font, std::string_view s, uint32_t rgb, pf::Align align, double wrap) {
  k.font = font;
  k.color = rgb & 0xFFFFFF;
  k.align = (int)align;
  k.wrap = wrap > 0 ? wrap : 0;
  k.s.assign(s.data(), s.size());
}

Canvas::TextTex* Canvas::text(int font, std::string_view s, uint32_t rgb, pf::Align align, double wrap) {
  // Nothing to draw: a text of blanks and breaks only still has no ink.
  if (s.empty() || font < 0 || font >= (int)fonts_.size()) return nullptr;
  setKey(probe_, font, s, rgb, align, wrap);
  auto it = text_.find(probe_);
  if (it == text_.end()) {
    it = text_.emplace(probe_, makeText(probe_)).first;
    probe_.color = 0;
    textSizes_[probe_] = {it->second.w, it->second.h};
  }
  it->second.used = now_;
  return &it->second;
}

void Canvas::prepareText(int font, std::string_view s, uint32_t rgb, pf::Align align, double wrap) {
  now_ = clock_();
  text(font, s, rgb, align, wrap);
}

bool Canvas::holdsText(int font, std::string_view s, uint32_t rgb, pf::Align align, double wrap) const {
  TextKey k;
  setKey(k, font, s, rgb, align, wrap);
  auto it = text_.find(k);
  return it != text_.end() && (it->second.tex || it->second.img);
}

void Canvas::drawText(int font, std::string_view s, double x, double y, uint32_t rgb, pf::Align align,
                      double wrap) {
  TextTex* t = text(font, s, rgb, align, wrap);
  if (!t || (!t->tex && !t->img)) return;
  int left = px(x * scale_);
  if (align == pf::Align::Center) left -= t->w / 2;
  else if (align == pf::Align::Right) left -= t->w;
  SDL_Rect dst{left, px(y * scale_), t->w, t->h};
  if (t->img && drawingDirect_) {
    // A text kept as its coverage is drawn in its colour.
    direct_->draw(t->img, t->w, t->h, SDL_Rect{dst.x + viewport_.x, dst.y + viewport_.y, dst.w, dst.h}, 255,
                  t->mask.empty() ? 0xFFFFFF : rgb & 0xFFFFFF);
    return;
  }
  if (onto_) {
    leftOut_ = true;
    return;
  }
  if (!t->tex && t->pixels) {
    // Kept for pixman, drawn by SDL this once (the window's pixels were not there to draw on).
    unpremultiply(t->pixels);
    t->tex = toTexture(r_, t->pixels);
    premultiplyPixels(t->pixels->pixels, t->w, t->h, t->pixels->pitch);
    if (!t->tex) return;
  } else if (!t->tex && !t->mask.empty()) {
    if (SDL_Surface* s = fromCoverage(t->mask, t->stride, t->w, t->h, rgb)) {
      t->tex = toTexture(r_, s);
      SDL_FreeSurface(s);
    }
    if (!t->tex) return;
  }
  flushDirect();
  SDL_RenderCopy(r_, t->tex, nullptr, &dst);
}

void Canvas::fillRect(double x, double y, double w, double h, uint32_t rgb, double alpha) {
  if (alpha <= 0) return;
  const Uint8 a = (Uint8)std::lround(std::min(alpha, 1.0) * 255);
  int l = px(x * scale_), t = px(y * scale_);
  SDL_Rect r{l, t, px((x + w) * scale_) - l, px((y + h) * scale_) - t};
  if (drawingDirect_) {
    direct_->fill(SDL_Rect{r.x + viewport_.x, r.y + viewport_.y, r.w, r.h}, rgb, a);
    return;
  }
  if (onto_) {
    leftOut_ = true;
    return;
  }
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r_, rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF, a);
  SDL_RenderFillRect(r_, &r);
}

pf::Rect Canvas::spriteBox(int sprite, int frame, double x, double y, double scale) const {
  (void)frame;
  const eng::SpriteInfo* info = assets_.spriteInfo(sprite);
  if (!info) return pf::Rect{};
  const double l = x - info->ox * scale, t = y - info->oy * scale;
  return pf::Rect{l, t, l + info->w * scale, t + info->h * scale};
}

pf::Rect Canvas::textBox(int font, std::string_view s, double x, double y, pf::Align align, double wrap) {
  if (s.empty() || font < 0 || font >= (int)fonts_.size()) return pf::Rect{};
  setKey(probe_, font, s, 0, align, wrap);
  auto it = textSizes_.find(probe_);
  if (it == textSizes_.end()) return pf::Rect{0, 0, kScreenW, kScreenH};
  const auto [w, h] = it->second;
  // As drawText places it, in pixels, then back in logical units.
  int left = px(x * scale_);
  if (align == pf::Align::Center) left -= w / 2;
  else if (align == pf::Align::Right) left -= w;
  const int top = px(y * scale_);
  return pf::Rect{left / scale_, top / scale_, (left + w) / scale_, (top + h) / scale_};
}

bool Canvas::drawnByPixman(const std::vector<std::pair<int, int>>& pictures) const {
  for (auto [sprite, frame] : pictures) {
    const eng::SpriteInfo* info = assets_.spriteInfo(sprite);
    if (!info) continue;
    const Picture& p = pictures_[firstFrame_[sprite] + (size_t)std::clamp(frame, 0, info->frames - 1)];
    if (!fresh(p) || !p.img || p.placeholder) return false;
  }
  return true;
}

pf::Rect Canvas::partBox(const pf::Rect& b, int margin) const {
  return pf::Rect{(std::floor(b.l * scale_) - margin) / scale_, (std::floor(b.t * scale_) - margin) / scale_,
                  (std::ceil(b.r * scale_) + margin) / scale_, (std::ceil(b.b * scale_) + margin) / scale_};
}

bool Canvas::paintOnto(SDL_Surface* s) {
  flushDirect();
  onto_ = s;
  const bool all = !leftOut_;
  leftOut_ = false;
  return all;
}

void Canvas::paintWhole() {
  part_.clear();
  inPart_ = false;
}

void Canvas::paintPart(const pf::Rect* boxes, int n) {
  part_.clear();
  inPart_ = true;
  for (int i = 0; i < std::min(n, WindowPixels::kMaxRects); ++i) {
    const pf::Rect& b = boxes[i];
    const int l = std::max(0, px(b.l * scale_)), t = std::max(0, px(b.t * scale_));
    const int r = std::min(viewport_.w, px(b.r * scale_)), bt = std::min(viewport_.h, px(b.b * scale_));
    if (r > l && bt > t) part_.push_back(SDL_Rect{viewport_.x + l, viewport_.y + t, r - l, bt - t});
  }
}

void Canvas::drawCover(int sprite, int outW, int outH, uint8_t shade) {
  const eng::SpriteInfo* info = assets_.spriteInfo(sprite);
  Picture* p = info ? picture(sprite, 0) : nullptr;
  if (!p || p->w <= 0 || p->h <= 0) return;
  double s = std::max(outW / (double)p->w, outH / (double)p->h);
  int w = (int)std::ceil(p->w * s), h = (int)std::ceil(p->h * s);
  SDL_Rect dst{(outW - w) / 2, (outH - h) / 2, w, h};
  flushDirect();
  SDL_RenderSetViewport(r_, nullptr);
  SDL_Texture* tex = p->threeBytes ? copyForSdl(*p) : p->tex;
  if (!tex) return;
  SDL_SetTextureColorMod(tex, shade, shade, shade);
  SDL_SetTextureAlphaMod(tex, 255);
  SDL_RenderCopy(r_, tex, nullptr, &dst);
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  if (tex != p->tex) dropCopy(tex);
}

void Canvas::flushDirect() {
  if (!direct_ || !direct_->pending()) return;
  // What the renderer was asked to draw before goes first.
  SDL_RenderFlush(r_);
  direct_->flush();
}

void Canvas::dropText(TextTex& t) {
  if (t.tex) SDL_DestroyTexture(t.tex);
  WindowPixels::release(t.img);
  if (t.pixels) SDL_FreeSurface(t.pixels);
  t = TextTex{};
}

void Canvas::endFrame() {
  flushDirect();
  // Once a second, texts that were not drawn for a while go.
  if (now_ - lastSweep_ < 1000) return;
  lastSweep_ = now_;
  for (auto it = text_.begin(); it != text_.end();) {
    if (now_ - it->second.used > kTextKeepMs) {
      dropText(it->second);
      it = text_.erase(it);
      letGo_ = true;
    } else {
      ++it;
    }
  }
  // What went leaves holes in the heap: their pages go back to the system.
  if (letGo_ && worker_) worker_->trimSoon();
  letGo_ = false;
}

}  // namespace vk::sdl
