// One frame's drawing written down: to paint it again later (the headless
// runner's `shot`), to tell whether a frame differs from the last, and where.
#pragma once
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace pf {

// A box on the logical screen, left/top inclusive, right/bottom exclusive.
struct Rect {
  double l = 0, t = 0, r = 0, b = 0;
  bool empty() const { return !(r > l && b > t); }
  double area() const { return empty() ? 0 : (r - l) * (b - t); }
  void add(const Rect& o) {
    if (o.empty()) return;
    if (empty()) {
      *this = o;
      return;
    }
    l = std::min(l, o.l), t = std::min(t, o.t), r = std::max(r, o.r), b = std::max(b, o.b);
  }
  // The part of it within o (empty when they do not meet).
  Rect within(const Rect& o) const {
    Rect c{std::max(l, o.l), std::max(t, o.t), std::min(r, o.r), std::min(b, o.b)};
    return c.empty() ? Rect{} : c;
  }
  bool touches(const Rect& o) const { return !empty() && !o.empty() && l < o.r && o.l < r && t < o.b && o.t < b; }
  bool operator==(const Rect& o) const { return l == o.l && t == o.t && r == o.r && b == o.b; }
};

// The parts of the screen to paint again: a few boxes, each the union of the
// changed boxes near it. Boxes that overlap become one; past kMost, the two
// whose union grows the least become one.
class Damage {
 public:
  static constexpr size_t kMost = 4;
  void add(Rect r) {
    if (r.empty()) return;
    // What it overlaps it swallows, and again with the larger box.
    for (size_t i = 0; i < n_;) {
      if (rects_[i].touches(r)) {
        r.add(rects_[i]);
        rects_[i] = rects_[--n_];
        i = 0;
      } else {
        ++i;
      }
    }
    if (n_ == kMost) {
      size_t best = 0;
      double grow = 0;
      for (size_t i = 0; i < n_; ++i) {
        Rect u = rects_[i];
        u.add(r);
        double g = u.area() - rects_[i].area() - r.area();
        if (i == 0 || g < grow) best = i, grow = g;
      }
      r.add(rects_[best]);
      rects_[best] = rects_[--n_];
      add(r);
      return;
    }
    rects_[n_++] = r;
  }
  bool empty() const { return n_ == 0; }
  size_t count() const { return n_; }
  const Rect& operator[](size_t i) const { return rects_[i]; }
  double area() const {
    double a = 0;
    for (size_t i = 0; i < n_; ++i) a += rects_[i].area();
    return a;
  }
  Rect bounds() const {
    Rect b;
    for (size_t i = 0; i < n_; ++i) b.add(rects_[i]);
    return b;
  }
  bool touches(const Rect& r) const {
    for (size_t i = 0; i < n_; ++i)
      if (rects_[i].touches(r)) return true;
    return false;
  }

 private:
  Rect rects_[kMost];
  size_t n_ = 0;
};

// Where a backend's pictures and texts land, for the boxes of a display list's
// items: it knows its pictures' sizes and how its fonts measure.
struct ItemSizes {
  virtual ~ItemSizes() = default;
  virtual Rect sprite(int sprite, int frame, double x, double y, double scale) const = 0;
  virtual Rect text(int font, std::string_view s, double x, double y, Align align, double wrap) const = 0;
  // Whether a picture drawn at one place and scale lands on the very pixels
  // it lands on at another (a button that grew by less than a pixel): then
  // it has not changed.
  virtual bool spritesAlike(int sprite, int frame, double x0, double y0, double s0, double x1, double y1,
                            double s1) const {
    (void)sprite, (void)frame, (void)x0, (void)y0, (void)s0, (void)x1, (void)y1, (void)s1;
    return false;
  }
};

class DisplayList : public Drawing {
 public:
  void beginFrame(int background) override {
    background_ = background;
    count_ = 0;
  }
  void drawSprite(int sprite, int frame, double x, double y, double scale, uint32_t tint, double alpha) override {
    Op& o = next(Op::Sprite);
    o.id = sprite;
    o.frame = frame;
    o.x = x;
    o.y = y;
    o.a = scale;
    o.color = tint;
    o.alpha = alpha;
  }
  void drawText(int font, std::string_view s, double x, double y, uint32_t rgb, Align align, double wrap) override {
    Op& o = next(Op::Text);
    o.id = font;
    o.s.assign(s.data(), s.size());
    o.x = x;
    o.y = y;
    o.b = wrap;
    o.color = rgb;
    o.align = align;
  }
  void fillRect(double x, double y, double w, double h, uint32_t rgb, double alpha) override {
    Op& o = next(Op::Rect);
    o.x = x;
    o.y = y;
    o.a = w;
    o.b = h;
    o.color = rgb;
    o.alpha = alpha;
  }
  void endFrame() override {}
  bool sameAs(const DisplayList& other) const {
    if (background_ != other.background_ || count_ != other.count_) return false;
    for (size_t i = 0; i < count_; ++i)
      if (!(ops_[i] == other.ops_[i])) return false;
    return true;
  }
  // Draws it all again (beginFrame and endFrame are the caller's).
  void replay(Drawing& to) const {
    for (size_t i = 0; i < count_; ++i) replayOne(to, ops_[i]);
  }
  int background() const { return background_; }
  size_t size() const { return count_; }

  // The box item i covers: a rectangle its own, a picture or a text as the backend measures it.
  Rect box(size_t i, const ItemSizes& sizes) const {
    const Op& o = ops_[i];
    switch (o.type) {
      case Op::Sprite: return sizes.sprite(o.id, o.frame, o.x, o.y, o.a);
      case Op::Text: return sizes.text(o.id, o.s, o.x, o.y, o.align, o.b);
      case Op::Rect: break;
    }
    return Rect{o.x, o.y, o.x + o.a, o.y + o.b};
  }

  // What must be painted again to turn `last`'s picture into this one's: the
  // boxes of the items that differ, where they were and where they are, and
  // of those only one of the two has. Items are matched by their place in the
  // list; a new background is the whole screen. Empty when nothing changed.
  Damage damageSince(const DisplayList& last, const ItemSizes& sizes) const {
    Damage d;
    if (background_ != last.background_) {
      d.add(Rect{0, 0, 360, 640});
      return d;
    }
    size_t both = std::min(count_, last.count_);
    for (size_t i = 0; i < both; ++i) {
      if (ops_[i] == last.ops_[i] || landsAlike(ops_[i], last.ops_[i], sizes)) continue;
      d.add(box(i, sizes));
      d.add(last.box(i, sizes));
    }
    for (size_t i = both; i < count_; ++i) d.add(box(i, sizes));
    for (size_t i = both; i < last.count_; ++i) d.add(last.box(i, sizes));
    return d;
  }

  // Draws again, in order, only the items whose boxes touch `area` (the
  // caller paints the background there first).
  void replayTouching(Drawing& to, const Damage& area, const ItemSizes& sizes) const {
    for (size_t i = 0; i < count_; ++i)
      if (area.touches(box(i, sizes))) replayOne(to, ops_[i]);
  }

 private:
  struct Op {
    enum Type { Sprite, Text, Rect } type = Sprite;
    int id = 0, frame = 0;
    double x = 0, y = 0, a = 0, b = 0, alpha = 1;  // a, b: scale (sprite), wrap (text), size (rect)
    uint32_t color = 0;
    Align align = Align::Left;
    std::string s;
    bool operator==(const Op& o) const {
      return type == o.type && id == o.id && frame == o.frame && x == o.x && y == o.y && a == o.a && b == o.b &&
             alpha == o.alpha && color == o.color && align == o.align && s == o.s;
    }
  };
  // The same picture, tint and fading, on the same pixels.
  static bool landsAlike(const Op& n, const Op& o, const ItemSizes& sizes) {
    return n.type == Op::Sprite && o.type == Op::Sprite && n.id == o.id && n.frame == o.frame && n.color == o.color &&
           n.alpha == o.alpha && sizes.spritesAlike(n.id, n.frame, n.x, n.y, n.a, o.x, o.y, o.a);
  }
  static void replayOne(Drawing& to, const Op& o) {
    switch (o.type) {
      case Op::Sprite: to.drawSprite(o.id, o.frame, o.x, o.y, o.a, o.color, o.alpha); break;
      case Op::Text: to.drawText(o.id, o.s, o.x, o.y, o.color, o.align, o.b); break;
      case Op::Rect: to.fillRect(o.x, o.y, o.a, o.b, o.color, o.alpha); break;
    }
  }
  // The entries are kept from frame to frame, so a steady frame allocates nothing.
  Op& next(Op::Type t) {
    if (count_ == ops_.size()) ops_.emplace_back();
    Op& o = ops_[count_++];
    o.type = t;
    o.id = o.frame = 0;
    o.a = o.b = 0;
    o.alpha = 1;
    o.align = Align::Left;
    o.s.clear();
    return o;
  }
  int background_ = -1;
  std::vector<Op> ops_;
  size_t count_ = 0;
};

}  // namespace pf
