// The screen as a screen reader meets it, and the keyboard's focus: both
// read from what the elements say they are, never from a game's rules.
#include <algorithm>
#include <cmath>

#include "engine/runtime.h"

namespace eng {

bool Element::restingBox(Box& out) const {
  const SpriteInfo* s = rt_->assets().spriteInfo(sprite);
  if (!s) return false;
  out = {x - s->ox, y - s->oy, x - s->ox + s->w, y - s->oy + s->h};
  return true;
}

namespace {

// Reading order: rows from the top (things within a few units of one
// another's top stand in one row), then from the left.
double rowOf(double top) { return std::floor(top / 12); }
template <class T, class Top, class Left>
void readingOrder(std::vector<T>& v, Top top, Left left) {
  std::stable_sort(v.begin(), v.end(), [&](const T& a, const T& b) {
    double ra = rowOf(top(a)), rb = rowOf(top(b));
    return ra != rb ? ra < rb : left(a) < left(b);
  });
}

}  // namespace

void Runtime::describe(std::vector<AccessItem>& out) const {
  out.clear();
  Access a;
  auto element = [&](uint64_t serial) -> const Element* {
    for (const auto& e : elems_)
      if (e->serial_ == serial) return e.get();
    return nullptr;
  };
  for (const Element* e : drawOrder()) {
    if (!e->active) continue;
    a = Access{};
    e->describe(a);
    if (a.role == Access::None) continue;
    AccessItem it;
    it.role = a.role == Access::Button ? AccessItem::Button : a.role == Access::Status ? AccessItem::Status
                                                                                       : AccessItem::Text;
    it.name = a.name;
    it.id = e->serial_;
    it.disabled = a.disabled;
    it.pressed = a.pressed;
    it.focused = focusShown_ && e->serial_ == focus_;
    if (!e->restingBox(it.box)) {
      // Without a picture, it stands where it draws its first text.
      it.box = {e->x, e->y, e->x, e->y};
      for (size_t i = 0; i < drawnTextCount_; ++i)
        if (drawnTexts_[i].owner == e->serial_) {
          it.box = {drawnTexts_[i].x, drawnTexts_[i].y, drawnTexts_[i].x, drawnTexts_[i].y};
          break;
        }
    }
    out.push_back(std::move(it));
  }
  const std::string* modal = modals_.empty() ? nullptr : &modals_.front().text;
  for (size_t i = 0; i < drawnTextCount_; ++i) {
    const DrawnText& d = drawnTexts_[i];
    if (d.owner == 0 && modal && d.s == *modal) continue;  // said by the dialog
    if (d.owner != 0) {
      const Element* e = element(d.owner);
      if (!e || !e->active) continue;
      a = Access{};
      e->describe(a);
      if (!a.texts) continue;
    }
    AccessItem it;
    it.role = d.owner == 0 ? AccessItem::Status : AccessItem::Text;  // the runtime's own: a notice
    it.name = d.s;
    it.id = d.owner;
    it.font = d.font;
    it.x = d.x;
    it.y = d.y;
    it.wrap = d.wrap;
    it.align = d.align;
    it.box = {d.x, d.y, d.x, d.y};
    out.push_back(std::move(it));
  }
  readingOrder(out, [](const AccessItem& i) { return i.box.t; }, [](const AccessItem& i) { return i.box.l; });
  if (modal) {
    // A box over everything: it alone is read, with its OK.
    out.clear();
    AccessItem d;
    d.role = AccessItem::Dialog;
    d.name = *modal;
    out.push_back(d);
    AccessItem ok;
    ok.role = AccessItem::Button;
    ok.name = "OK";
    ok.id = AccessItem::kOkId;
    ok.focused = true;
    if (const SpriteInfo* s = assets_.spriteInfo(style_.ok))
      ok.box = {kOkX - s->ox, kOkY - s->oy, kOkX - s->ox + s->w, kOkY - s->oy + s->h};
    out.push_back(ok);
  }
}

void Runtime::controls(std::vector<const Element*>& out) const {
  out.clear();
  Access a;
  for (const auto& e : elems_) {
    if (!e->active) continue;
    a = Access{};
    e->describe(a);
    if (a.role == Access::Button) out.push_back(e.get());
  }
  auto box = [](const Element* e) {
    Box b{e->x, e->y, e->x, e->y};
    e->restingBox(b);
    return b;
  };
  readingOrder(out, [&](const Element* e) { return box(e).t; }, [&](const Element* e) { return box(e).l; });
}

const Element* Runtime::focused() const {
  if (focus_ == 0) return nullptr;
  for (const auto& e : elems_)
    if (e->serial_ == focus_) {
      if (!e->active) return nullptr;
      // Whether it is a control is asked once per focus, not every frame
      // the ring is drawn: describing builds its name.
      if (focusControl_ != focus_) {
        Access a;
        e->describe(a);
        if (a.role != Access::Button) return nullptr;
        focusControl_ = focus_;
      }
      return e.get();
    }
  return nullptr;
}

void Runtime::focusOn(uint64_t serial) {
  focus_ = serial;
  focusShown_ = focused() != nullptr;
}

void Runtime::focusMove(int step) {
  std::vector<const Element*> c;
  controls(c);
  focusShown_ = true;
  if (c.empty()) {
    focus_ = 0;
    return;
  }
  auto at = std::find_if(c.begin(), c.end(), [&](const Element* e) { return e->serial_ == focus_; });
  long n = (long)c.size(), i;
  if (at == c.end()) i = step > 0 ? 0 : n - 1;  // none yet, or it went: from the first (or last)
  else i = ((at - c.begin()) + step % n + n) % n;
  focus_ = focusControl_ = c[(size_t)i]->serial_;
}

bool Runtime::focusPress() {
  const Element* e = focused();
  if (!e) return false;
  tap(*e);
  return true;
}

// The ring around the focused control, over the screen and under a message box.
void Runtime::drawFocus() {
  if (!focusShown_ || !modals_.empty()) return;
  const Element* e = focused();
  if (!e) {
    // A new screen, or the control went: the first in reading order.
    std::vector<const Element*> c;
    controls(c);
    if (c.empty()) return;
    focus_ = focusControl_ = c.front()->serial_;
    e = c.front();
  }
  Box b;
  if (!e || !e->box(b)) return;
  auto ring = [&](double d, double w, uint32_t rgb) {
    double l = b.l - d, t = b.t - d, r = b.r + d, bo = b.b + d;
    pf_.fillRect(l - w, t - w, r - l + 2 * w, w, rgb, 1);
    pf_.fillRect(l - w, bo, r - l + 2 * w, w, rgb, 1);
    pf_.fillRect(l - w, t, w, bo - t, rgb, 1);
    pf_.fillRect(r, t, w, bo - t, rgb, 1);
  };
  ring(2, 3, 0xFFD23F);
  ring(5, 1.5, 0x1A1D4E);
}

}  // namespace eng
