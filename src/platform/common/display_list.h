// One frame's drawing written down: to paint it again later (the headless
// runner's `shot`), or to tell whether a frame differs from the last.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace pf {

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
    for (size_t i = 0; i < count_; ++i) {
      const Op& o = ops_[i];
      switch (o.type) {
        case Op::Sprite: to.drawSprite(o.id, o.frame, o.x, o.y, o.a, o.color, o.alpha); break;
        case Op::Text: to.drawText(o.id, o.s, o.x, o.y, o.color, o.align, o.b); break;
        case Op::Rect: to.fillRect(o.x, o.y, o.a, o.b, o.color, o.alpha); break;
      }
    }
  }
  int background() const { return background_; }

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
