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
  askedOnly_.assign(assets_.sprites().size(), false);
  fonts_.assign(assets_.fonts().size(), nullptr);
  fontTried_.assign(assets_.fonts().size(), false);
  probe_.s.reserve(256);
  lastDrawn_.reserve(256);
}

Canvas::~Canvas() {
  worker_.reset();
  dropPictures();
  dropTexts();
}

void Canvas::dropPictures() {
  for (Picture& p : pictures_) {
    if (p.tex) SDL_DestroyTexture(p.tex);
    p = Picture{};
  }
  pictureBytes_ = 0;
}

void Canvas::dropTexts() {
  for (TTF_Font*& m : measureFonts_) {
    if (m) TTF_CloseFont(m);
    m = nullptr;
  }
  for (size_t i = 0; i < fonts_.size(); ++i) {
    if (fonts_[i]) TTF_CloseFont(fonts_[i]);
    fonts_[i] = nullptr;
    fontTried_[i] = false;
  }
  for (auto& [key, t] : text_)
    if (t.tex) SDL_DestroyTexture(t.tex);
  text_.clear();
}

void Canvas::setLayout(double scale, const SDL_Rect& viewport) {
  viewport_ = viewport;
  if (scale == scale_) return;
  scale_ = scale;
  dropTexts();
  ++generation_;
  if (!worker_) {
    dropPictures();
    return;
  }
  // The old rasters stay, drawn stretched, until the worker has made new ones.
  worker_->clear();
  for (Picture& p : pictures_) p.asked = p.shed = false;
  askedBytes_ = 0;
  orderAhead();
}

std::string Canvas::path(const eng::SpriteInfo& info, int frame) const {
  return root_ + "/assets/sprites/" + info.name + "/" + std::to_string(frame) + ".svg";
}
int Canvas::pixelsW(const eng::SpriteInfo& info) const { return std::max(1, px(info.w * scale_)); }
int Canvas::pixelsH(const eng::SpriteInfo& info) const { return std::max(1, px(info.h * scale_)); }

size_t Canvas::allPictureBytes() const {
  size_t all = 0;
  for (const eng::SpriteInfo& s : assets_.sprites()) all += (size_t)s.frames * pixelsW(s) * pixelsH(s) * 4;
  return all;
}

bool Canvas::holds(int sprite, int frame) const {
  const eng::SpriteInfo* info = assets_.spriteInfo(sprite);
  if (!info || frame < 0 || frame >= info->frames) return false;
  const Picture& p = pictures_[firstFrame_[sprite] + frame];
  return p.tex && p.generation == generation_;
}

void Canvas::rasteriseAhead(size_t budget) {
  budget_ = budget;
  if (!worker_) {
    worker_ = std::make_unique<Rasteriser>();
    for (Picture& p : pictures_) p.shed = false;
    orderAhead();
  }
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
    for (size_t i = 0; i < pictures_.size(); ++i) {
      const eng::SpriteInfo& info = assets_.sprites()[(size_t)slotSprite_[i].first];
      bool full = info.w >= kScreenW && info.h >= kScreenH;
      if (full == (pass == 0)) order_.push_back(i);
    }
}

void Canvas::ask(size_t slot) {
  Picture& p = pictures_[slot];
  const eng::SpriteInfo& info = assets_.sprites()[(size_t)slotSprite_[slot].first];
  p.asked = true;
  askedBytes_ += (size_t)pixelsW(info) * pixelsH(info) * 4;
  worker_->want(slot, generation_, path(info, slotSprite_[slot].second), pixelsW(info), pixelsH(info));
}

void Canvas::rasteriseWhenAsked(int sprite) {
  if (sprite >= 0 && sprite < (int)askedOnly_.size()) askedOnly_[(size_t)sprite] = true;
}

void Canvas::prepare(int sprite, int frame) {
  const eng::SpriteInfo* info = assets_.spriteInfo(sprite);
  if (!worker_ || !info || frame < 0 || frame >= info->frames) return;
  size_t slot = firstFrame_[sprite] + frame;
  if (slot == prepared_ && (pictures_[slot].asked || holds(sprite, frame))) return;
  pictures_[slot].shed = false;
  prepared_ = slot;
  askAhead();
}

// Pictures drawn before but not for this many frames may make room for ones
// rasterised ahead.
constexpr uint64_t kAheadEvictsAfter = 10;

bool Canvas::wanted(size_t slot) const {
  const Picture& p = pictures_[slot];
  return !p.asked && !p.shed && !(p.tex && p.generation == generation_) && !(p.tried && p.placeholder);
}

// Room for slot's picture within the budget, made by letting go of pictures
// shown in turn (the ones not due next), then of ones not drawn for a while.
bool Canvas::roomFor(size_t slot) {
  Picture& p = pictures_[slot];
  const eng::SpriteInfo& info = assets_.sprites()[(size_t)slotSprite_[slot].first];
  const size_t need = (size_t)pixelsW(info) * pixelsH(info) * 4;
  while (pictureBytes_ + askedBytes_ - (p.tex ? p.bytes() : 0) + need > budget_) {
    Picture* oldest = nullptr;
    uint64_t oldestKey = 0;
    for (size_t i = 0; i < pictures_.size(); ++i) {
      Picture& q = pictures_[i];
      if (!q.tex || i == slot || q.usedAt == frameNo_) continue;
      bool inTurn = askedOnly_[(size_t)slotSprite_[i].first] && i != prepared_;
      if (!inTurn && (q.usedAt == 0 || q.usedAt + kAheadEvictsAfter >= frameNo_)) continue;
      uint64_t key = inTurn ? 0 : q.usedAt;
      if (!oldest || key < oldestKey) oldest = &q, oldestKey = key;
    }
    if (!oldest) return false;  // full of pictures in use: the rest waits
    evict(*oldest);
  }
  return true;
}

void Canvas::askAhead() {
  if (!worker_) return;
  // The picture asked for by prepare comes first.
  if (prepared_ < pictures_.size() && wanted(prepared_) && roomFor(prepared_)) ask(prepared_);
  // A few jobs at a time, so that a picture asked for now is not stuck behind many.
  while (worker_->pending() < 6 && orderPos_ < order_.size()) {
    size_t slot = order_[orderPos_];
    if (!wanted(slot) || askedOnly_[(size_t)slotSprite_[slot].first]) {
      ++orderPos_;
      continue;
    }
    if (!roomFor(slot)) return;
    ask(slot);
    ++orderPos_;
  }
}

void Canvas::evict(Picture& q) {
  pictureBytes_ -= q.bytes();
  SDL_DestroyTexture(q.tex);
  q.tex = nullptr;
  q.w = q.h = 0;
  q.tried = false;
  q.shed = true;
}

void Canvas::unask(Picture& p) {
  if (!p.asked) return;
  p.asked = false;
  const eng::SpriteInfo& info = assets_.sprites()[(size_t)slotSprite_[(size_t)(&p - pictures_.data())].first];
  askedBytes_ -= std::min(askedBytes_, (size_t)pixelsW(info) * pixelsH(info) * 4);
}

void Canvas::accept(size_t slot, SDL_Surface* s, bool opaque) {
  Picture& p = pictures_[slot];
  unask(p);
  if (!s) {  // not readable (or not there): drawing it makes its card
    if (!p.tex) p.tried = false;
    return;
  }
  SDL_Texture* t = toTexture(r_, s);
  int w = s->w, h = s->h;
  SDL_FreeSurface(s);
  ++picturesMade_;
  if (!t) return;
  if (p.tex) {
    pictureBytes_ -= p.bytes();
    SDL_DestroyTexture(p.tex);
  }
  p.tex = t;
  p.w = w;
  p.h = h;
  p.generation = generation_;
  p.tried = true;
  p.placeholder = false;
  p.opaque = opaque;
  pictureBytes_ += p.bytes();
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
  done_.clear();
  worker_->collect(done_);
  for (const Rasteriser::Done& d : done_) {
    if (d.generation == generation_) accept(d.slot, d.surface, d.opaque);
    else if (d.surface) SDL_FreeSurface(d.surface);
  }
  if (!done_.empty()) keepWithinBudget();
  askAhead();

}

void Canvas::finishAhead() {
  if (!worker_) return;
  for (;;) {
    takeFinished();
    if (worker_->pending() == 0) return;
    SDL_Delay(1);
  }
}

Canvas::Picture* Canvas::picture(int sprite, int frame) {
  const eng::SpriteInfo* info = assets_.spriteInfo(sprite);
  if (!info) return nullptr;
  frame = std::clamp(frame, 0, info->frames - 1);
  const size_t slot = firstFrame_[sprite] + frame;
  Picture& p = pictures_[slot];
  if (p.listedAt != renders_) {
    p.listedAt = renders_;
    lastDrawn_.push_back(slot);
  }
  p.usedAt = frameNo_;
  p.shed = false;
  const bool fresh = p.tex && p.generation == generation_;
  if (fresh && !(p.placeholder && now_ >= p.retryAt)) return &p;
  if (!fresh && worker_) {
    // The worker may be at it now: wait for it rather than do it twice.
    Rasteriser::Done d;
    if (p.asked && worker_->await(slot, generation_, d)) accept(slot, d.surface, d.opaque);
    unask(p);
    if (p.tex && p.generation == generation_) {
      keepWithinBudget();
      return &p;
    }
    // Drawn at its old size, stretched, until the new one is made.
    if (p.tex) {
      prepare(sprite, frame);
      drewStale_ = true;
      return &p;
    }
  }
  size_t before = p.tex ? p.bytes() : 0;
  uint64_t made = picturesMade_;
  load(p, *info, frame);
  if (picturesMade_ != made && frameNo_ > 1) ++late_;
  pictureBytes_ = pictureBytes_ - before + (p.tex ? p.bytes() : 0);
  keepWithinBudget();
  return p.tex ? &p : nullptr;
}

void Canvas::keepWithinBudget() {
  while (pictureBytes_ > budget_) {
    // Pictures shown in turn go first, then the one drawn longest ago; ones
    // rasterised ahead and not yet drawn go last.
    Picture* oldest = nullptr;
    auto age = [this](const Picture& q) {
      size_t slot = (size_t)(&q - pictures_.data());
      if (askedOnly_[(size_t)slotSprite_[slot].first] && slot != prepared_) return (uint64_t)0;
      return q.usedAt ? q.usedAt : ~(uint64_t)0 - 1;
    };
    for (Picture& q : pictures_)
      if (q.tex && q.usedAt != frameNo_ && (!oldest || age(q) < age(*oldest))) oldest = &q;
    if (!oldest) return;  // everything is on the screen now
    evict(*oldest);
  }
}

void Canvas::load(Picture& p, const eng::SpriteInfo& info, int frame) {
  std::string file = path(info, frame);
  bool retry = p.tried && p.placeholder;
  p.tried = true;
  p.retryAt = now_ + 2000;
  // Looking again for a file that was missing: only when it has come.
  if (retry && !fileThere(file)) return;
  int w = pixelsW(info), h = pixelsH(info);
  SDL_Surface* s = rasteriseSvg(file, w, h);
  bool missing = !s;
  if (missing) {
    if (retry) return;  // there but not readable yet (still being written): keep the card
    s = placeholder(info.name, w, h, scale_);
  } else {
    ++picturesMade_;
  }
  if (!s) return;
  bool opaque = !missing && surfaceOpaque(s);
  SDL_Texture* t = toTexture(r_, s);
  SDL_FreeSurface(s);
  if (!t) return;
  if (p.tex) SDL_DestroyTexture(p.tex);
  p.tex = t;
  // Drawn at exactly the rasterised size when not scaled.
  SDL_QueryTexture(t, nullptr, nullptr, &p.w, &p.h);
  if (!missing) p.w = w, p.h = h;
  p.placeholder = missing;
  p.opaque = opaque;
  p.generation = generation_;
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

void Canvas::beginFrame(int background) {
  now_ = clock_();
  if (!ticked_) ++frameNo_;
  ticked_ = false;
  ++renders_;
  lastDrawn_.clear();
  drewPlaceholder_ = drewStale_ = false;
  takeFinished();
  // The screen's rectangle starts black (what is around it is the caller's).
  SDL_RenderSetViewport(r_, &viewport_);
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r_, 0, 0, 0, 255);
  SDL_Rect all{0, 0, viewport_.w, viewport_.h};
  SDL_RenderFillRect(r_, &all);
  if (background >= 0) drawSprite(background, 0, 0, 0, 1, pf::kNoTint, 1);
}

void Canvas::drawSprite(int sprite, int frame, double x, double y, double scale, uint32_t tint, double alpha) {
  if (alpha <= 0 || scale <= 0) return;
  const eng::SpriteInfo* info = assets_.spriteInfo(sprite);
  Picture* p = info ? picture(sprite, frame) : nullptr;
  if (!p) return;
  drewPlaceholder_ |= p->placeholder;
  double l = (x - info->ox * scale) * scale_, t = (y - info->oy * scale) * scale_;
  SDL_Rect dst;
  dst.x = px(l);
  dst.y = px(t);
  if (scale == 1 && p->generation == generation_) {
    dst.w = p->w;
    dst.h = p->h;
  } else {
    dst.w = px(l + info->w * scale * scale_) - dst.x;
    dst.h = px(t + info->h * scale * scale_) - dst.y;
  }
  if (tint == pf::kNoTint) SDL_SetTextureColorMod(p->tex, 255, 255, 255);
  else SDL_SetTextureColorMod(p->tex, tint >> 16 & 0xFF, tint >> 8 & 0xFF, tint & 0xFF);
  const Uint8 a = (Uint8)std::lround(std::min(alpha, 1.0) * 255);
  SDL_SetTextureAlphaMod(p->tex, a);
  // An opaque picture drawn whole is copied, not blended.
  SDL_SetTextureBlendMode(p->tex, p->opaque && a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_RenderCopy(r_, p->tex, nullptr, &dst);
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
  out.tex = toTexture(r_, surf);
  out.w = surf->w;
  out.h = surf->h;
  SDL_FreeSurface(surf);
  if (out.tex) ++textMade_;
  return out;
}

void Canvas::drawText(int font, std::string_view s, double x, double y, uint32_t rgb, pf::Align align,
                      double wrap) {
  // Nothing to draw: a text of blanks and breaks only still has no ink.
  if (s.empty() || font < 0 || font >= (int)fonts_.size()) return;
  probe_.font = font;
  probe_.color = rgb & 0xFFFFFF;
  probe_.align = (int)align;
  probe_.wrap = wrap > 0 ? wrap : 0;
  probe_.s.assign(s.data(), s.size());
  auto it = text_.find(probe_);
  if (it == text_.end()) it = text_.emplace(probe_, makeText(probe_)).first;
  TextTex& t = it->second;
  t.used = now_;
  if (!t.tex) return;
  int left = px(x * scale_);
  if (align == pf::Align::Center) left -= t.w / 2;
  else if (align == pf::Align::Right) left -= t.w;
  SDL_Rect dst{left, px(y * scale_), t.w, t.h};
  SDL_RenderCopy(r_, t.tex, nullptr, &dst);
}

void Canvas::fillRect(double x, double y, double w, double h, uint32_t rgb, double alpha) {
  if (alpha <= 0) return;
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(r_, rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF,
                         (Uint8)std::lround(std::min(alpha, 1.0) * 255));
  int l = px(x * scale_), t = px(y * scale_);
  SDL_Rect r{l, t, px((x + w) * scale_) - l, px((y + h) * scale_) - t};
  SDL_RenderFillRect(r_, &r);
}

void Canvas::drawCover(int sprite, int outW, int outH, uint8_t shade) {
  const eng::SpriteInfo* info = assets_.spriteInfo(sprite);
  Picture* p = info ? picture(sprite, 0) : nullptr;
  if (!p || p->w <= 0 || p->h <= 0) return;
  double s = std::max(outW / (double)p->w, outH / (double)p->h);
  int w = (int)std::ceil(p->w * s), h = (int)std::ceil(p->h * s);
  SDL_Rect dst{(outW - w) / 2, (outH - h) / 2, w, h};
  SDL_RenderSetViewport(r_, nullptr);
  SDL_SetTextureColorMod(p->tex, shade, shade, shade);
  SDL_SetTextureAlphaMod(p->tex, 255);
  SDL_RenderCopy(r_, p->tex, nullptr, &dst);
  SDL_SetTextureColorMod(p->tex, 255, 255, 255);
}

void Canvas::endFrame() {
  // Once a second, texts that were not drawn for a while go.
  if (now_ - lastSweep_ < 1000) return;
  lastSweep_ = now_;
  for (auto it = text_.begin(); it != text_.end();) {
    if (now_ - it->second.used > kTextKeepMs) {
      if (it->second.tex) SDL_DestroyTexture(it->second.tex);
      it = text_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace vk::sdl
