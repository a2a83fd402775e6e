// A frame's damage against the last one: the boxes to paint again when items
// move, change, come or go, and which items a partial repaint draws again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/common/display_list.h"

namespace {

using pf::Align;
using pf::DisplayList;
using pf::Rect;

// Pictures 10 x 20 with their origin at (2, 4); a text is 5 units a letter, 8 high.
struct Sizes : pf::ItemSizes {
  // The offset to the origin and the size both scale, so the box grows about (x, y) and not from
  // its corner: at 100,100 scale 1 gives 98,96 - 108,116 and scale 2 gives 96,92 - 116,132.
  Rect sprite(int, int, double x, double y, double scale) const override {
    return Rect{x - 2 * scale, y - 4 * scale, x - 2 * scale + 10 * scale, y - 4 * scale + 20 * scale};
  }
  Rect text(int, std::string_view s, double x, double y, Align align, double) const override {
    // Width follows the letter count alone, and y is the top of the line. Centred at 50, "AB" is
    // 10 wide and spans 45 to 55, while "ABCD" is 20 wide and spans 40 to 60.
    double w = 5.0 * s.size();
    double l = align == Align::Center ? x - w / 2 : align == Align::Right ? x - w : x;
    return Rect{l, y, l + w, y + 8};
  }
};

// What a partial repaint draws again, in order.
struct Names : pf::Drawing {
  std::vector<std::string> seen;
  // The frame's begin and end leave no trace, so an empty list means that no item was drawn,
  // whether or not the replay calls these two.
  void beginFrame(int) override {}
  // Only the id goes into the name; frame, place and tint are dropped, as the repaint test asks
  // just which items come and in what order.
  void drawSprite(int id, int, double, double, double, uint32_t, double) override { seen.push_back("s" + std::to_string(id)); }
  void drawText(int, std::string_view s, double, double, uint32_t, Align, double) override { seen.emplace_back(s); }
  void fillRect(double, double, double, double, uint32_t, double) override { seen.push_back("rect"); }
  void endFrame() override {}
};

// Boxes as text, in a fixed order, to compare and to show.
std::string show(std::vector<Rect> rs) {
  // Sorted by top, then left, so a case doesn't depend on the order in which the damage keeps its
  // boxes. The list came by value, so the caller's own order stays as it was.
  std::sort(rs.begin(), rs.end(), [](const Rect& a, const Rect& b) { return a.t != b.t ? a.t < b.t : a.l < b.l; });
  std::string out;
  for (const Rect& r : rs) {
    // Four %g numbers and the punctuation fit well within 96 bytes. %g keeps six significant
    // digits, so a smaller difference between two boxes would not show in a comparison.
    char buf[96];
    std::snprintf(buf, sizeof buf, "[%g,%g - %g,%g]", r.l, r.t, r.r, r.b);
    out += buf;
  }
  // No boxes give an empty string, which is how a case that wants no damage compares equal.
  return out;
}

// The screen both frames share: a picture, a text, a bar.
void base(DisplayList& d, int bg = 1) {
  d.beginFrame(bg);
  d.drawSprite(7, 0, 100, 100, 1, pf::kNoTint, 1);  // 98,96 - 108,116
  d.drawText(0, "AB", 50, 300, 0xFFFFFF, Align::Center, 0);  // 45,300 - 55,308
  d.fillRect(0, 600, 360, 40, 0x000000, 0.5);  // 0,600 - 360,640
}

TEST(DisplayListDamage, BoxesOfWhatMovedChangedCameOrWent) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas below capture nothing; each one
    // records a whole frame from its background on.
    void (*now)(DisplayList&);
    std::vector<Rect> want;
  };
  const Case cases[] = {
      {"the same frame", [](DisplayList& d) { base(d); }, {}},
      {"a picture moved: where it was and where it is",
       [](DisplayList& d) {
         d.beginFrame(1);
         // Moved 30 to the right, the new box starts at 128, clear of the old one's right edge at
         // 108, so the two stay apart.
         d.drawSprite(7, 0, 130, 100, 1, pf::kNoTint, 1);
         d.drawText(0, "AB", 50, 300, 0xFFFFFF, Align::Center, 0);
         d.fillRect(0, 600, 360, 40, 0x000000, 0.5);
       },
       {Rect{98, 96, 108, 116}, Rect{128, 96, 138, 116}}},
      {"a picture moved a little: one box over where it was and is",
       [](DisplayList& d) {
         d.beginFrame(1);
         // Moved only 4, the new box 102 - 112 overlaps the old 98 - 108, and the two join as 98 -
         // 112.
         d.drawSprite(7, 0, 104, 100, 1, pf::kNoTint, 1);
         d.drawText(0, "AB", 50, 300, 0xFFFFFF, Align::Center, 0);
         d.fillRect(0, 600, 360, 40, 0x000000, 0.5);
       },
       {Rect{98, 96, 112, 116}}},
      {"a picture grew about its origin",
       [](DisplayList& d) {
         d.beginFrame(1);
         d.drawSprite(7, 0, 100, 100, 2, pf::kNoTint, 1);
         d.drawText(0, "AB", 50, 300, 0xFFFFFF, Align::Center, 0);
         d.fillRect(0, 600, 360, 40, 0x000000, 0.5);
       },
       {Rect{96, 92, 116, 132}}},
      {"a text changed in place, longer: its old and new boxes",
       [](DisplayList& d) {
         d.beginFrame(1);
         d.drawSprite(7, 0, 100, 100, 1, pf::kNoTint, 1);
         d.drawText(0, "ABCD", 50, 300, 0xFFFFFF, Align::Center, 0);
         d.fillRect(0, 600, 360, 40, 0x000000, 0.5);
       },
       {Rect{40, 300, 60, 308}}},
      {"only a colour changed: the same box",
       [](DisplayList& d) {
         d.beginFrame(1);
         d.drawSprite(7, 0, 100, 100, 1, 0xFF0000, 1);
         d.drawText(0, "AB", 50, 300, 0xFFFFFF, Align::Center, 0);
         d.fillRect(0, 600, 360, 40, 0x000000, 0.5);
       },
       {Rect{98, 96, 108, 116}}},
      {"an item came at the end",
       [](DisplayList& d) {
         base(d);
         // fillRect takes a corner and a size, while Rect holds two corners: 30 x 40 at 10,20 is
         // the box 10,20 - 40,60.
         d.fillRect(10, 20, 30, 40, 0xFF0000, 1);
       },
       {Rect{10, 20, 40, 60}}},
      {"the last item went",
       [](DisplayList& d) {
         // The bar is left out here, so the only box to expect is the one it had in the last
         // frame.
         d.beginFrame(1);
         d.drawSprite(7, 0, 100, 100, 1, pf::kNoTint, 1);
         d.drawText(0, "AB", 50, 300, 0xFFFFFF, Align::Center, 0);
       },
       {Rect{0, 600, 360, 640}}},
      {"an item went from the middle: the ones after it moved up a place too",
       [](DisplayList& d) {
         // The wanted boxes follow from comparing items place by place. Place 1 held the text and
         // now holds the bar, so both boxes count; place 2 held the bar and now holds nothing. The
         // bar's box is therefore damaged though the bar itself never moved.
         d.beginFrame(1);
         d.drawSprite(7, 0, 100, 100, 1, pf::kNoTint, 1);
         d.fillRect(0, 600, 360, 40, 0x000000, 0.5);
       },
       {Rect{45, 300, 55, 308}, Rect{0, 600, 360, 640}}},
      {"two far items changed: a box each",
       [](DisplayList& d) {
         d.beginFrame(1);
         // Another frame of the picture and, below, a stronger bar: neither box moves, so each is
         // expected once, and they are too far apart to join.
         d.drawSprite(7, 1, 100, 100, 1, pf::kNoTint, 1);
         d.drawText(0, "AB", 50, 300, 0xFFFFFF, Align::Center, 0);
         d.fillRect(0, 600, 360, 40, 0x000000, 0.6);
       },
       {Rect{98, 96, 108, 116}, Rect{0, 600, 360, 640}}},
      {"a new background: the whole screen", [](DisplayList& d) { base(d, 2); }, {Rect{0, 0, 360, 640}}},
  };
  Sizes sizes;
  for (const Case& c : cases) {
    DisplayList last, now;
    base(last);
    c.now(now);
    pf::Damage got = now.damageSince(last, sizes);
    std::vector<Rect> rects;
    for (size_t i = 0; i < got.count(); ++i) rects.push_back(got[i]);
    EXPECT_EQ(show(rects), show(c.want)) << c.what;
    // Ties the two answers together: damage is empty exactly when the lists are the same, so a
    // caller may rely on either one.
    EXPECT_EQ(got.empty(), now.sameAs(last)) << c.what;
  }
}

// Where the backend draws a picture on whole units (its box rounded), one
// moved or grown by less than makes it land elsewhere has not changed; one
// whose frame, tint or fading changed has.
TEST(DisplayListDamage, APictureOnTheSamePixelsHasNotChanged) {
  struct WholeUnits : Sizes {
    bool spritesAlike(int, int, double x0, double y0, double s0, double x1, double y1, double s1) const override {
      // Id and frame are passed as 0 because these sizes ignore them; a changed frame has to be
      // noticed by the caller of this method.
      const Rect a = sprite(0, 0, x0, y0, s0), b = sprite(0, 0, x1, y1, s1);
      // All four edges are rounded, not just the origin. At scale 1.01 they are 97.98, 95.96,
      // 108.08 and 116.16, which round to the same units as at scale 1. At 1.06 only the bottom
      // differs: 116.96 rounds to 117, not 116, and that alone makes it a change.
      return std::lround(a.l) == std::lround(b.l) && std::lround(a.t) == std::lround(b.t) &&
             std::lround(a.r) == std::lround(b.r) && std::lround(a.b) == std::lround(b.b);
    }
  };
  struct Case {
    const char* what;
    double x, y, scale;
    int frame;
    uint32_t tint;
    double alpha;
    bool changed;
  } cases[] = {
      {"moved by a fifth of a unit", 100.2, 99.9, 1, 0, pf::kNoTint, 1, false},
      {"grown a hundredth", 100, 100, 1.01, 0, pf::kNoTint, 1, false},
      {"grown enough to reach another unit", 100, 100, 1.06, 0, pf::kNoTint, 1, true},
      {"moved by more than half a unit", 100.6, 100, 1, 0, pf::kNoTint, 1, true},
      {"on the same units, another frame", 100.2, 100, 1, 1, pf::kNoTint, 1, true},
      {"on the same units, tinted", 100.2, 100, 1, 0, 0x808080, 1, true},
      {"on the same units, faded", 100.2, 100, 1, 0, pf::kNoTint, 0.5, true},
  };
  WholeUnits sizes;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DisplayList last, now;
    base(last);
    now.beginFrame(1);
    now.drawSprite(7, c.frame, c.x, c.y, c.scale, c.tint, c.alpha);
    // The text and the bar repeat the base frame exactly, so any damage found can come only from
    // the picture.
    now.drawText(0, "AB", 50, 300, 0xFFFFFF, Align::Center, 0);
    now.fillRect(0, 600, 360, 40, 0x000000, 0.5);
    EXPECT_EQ(!now.damageSince(last, sizes).empty(), c.changed);
    // A backend that does not say so: every move is a change.
    EXPECT_FALSE(now.damageSince(last, Sizes{}).empty());
  }
}

TEST(DisplayListDamage, RepaintDrawsInOrderOnlyWhatTouchesTheDamage) {
  DisplayList d;
  base(d);
  // Added last, so it is drawn over the picture and must also be replayed after it.
  d.drawText(0, "C", 100, 110, 0xFFFFFF, Align::Left, 0);  // 100,110 - 105,118: over the picture
  Sizes sizes;
  struct Case {
    std::vector<Rect> area;
    std::vector<std::string> want;
  };
  // The wanted names follow the list's order, not the order of the boxes: in the row with two, the
  // first box touches the bar and the second the text, yet "AB" comes first.
  const Case cases[] = {
      {{Rect{101, 111, 103, 113}}, {"s7", "C"}},    // under both: the picture first, then the text over it
      {{Rect{44, 299, 46, 301}}, {"AB"}},
      {{Rect{108, 96, 120, 100}}, {}},              // touching the picture's right edge is not touching it
      {{Rect{0, 0, 360, 640}}, {"s7", "AB", "rect", "C"}},
      {{Rect{0, 630, 5, 640}, Rect{44, 299, 46, 301}}, {"AB", "rect"}},  // two boxes: what touches either
      {{}, {}},
  };
  for (const Case& c : cases) {
    pf::Damage area;
    for (const Rect& r : c.area) area.add(r);
    // A fresh recorder for each case, since the names pile up in it.
    Names n;
    d.replayTouching(n, area, sizes);
    EXPECT_EQ(n.seen, c.want) << show(c.area);
  }
}

// Boxes that overlap become one; past the most kept, the nearest two merge.
TEST(DisplayListDamage, BoxesMergeWhenTheyOverlapOrAreTooMany) {
  struct Case {
    const char* what;
    std::vector<Rect> added;
    std::vector<Rect> want;
  };
  // In the third row the last box joins the first as 0,0 - 25,25, and only that union reaches the
  // box at 20,20, so a grown box must be tested against the others again. In the fourth, four
  // boxes are kept, and the gap of 2 between 310 and 312 is the smallest. The box without width
  // would stretch the first down to 20 if it were joined.
  const Case cases[] = {
      {"apart", {Rect{0, 0, 10, 10}, Rect{20, 0, 30, 10}}, {Rect{0, 0, 10, 10}, Rect{20, 0, 30, 10}}},
      {"overlapping", {Rect{0, 0, 10, 10}, Rect{5, 5, 15, 15}}, {Rect{0, 0, 15, 15}}},
      {"a third joins the first two through their union",
       {Rect{0, 0, 10, 10}, Rect{20, 20, 30, 30}, Rect{5, 5, 25, 25}}, {Rect{0, 0, 30, 30}}},
      {"a fifth far box: the two nearest merge",
       {Rect{0, 0, 10, 10}, Rect{0, 100, 10, 110}, Rect{0, 200, 10, 210}, Rect{0, 300, 10, 310}, Rect{0, 312, 10, 320}},
       {Rect{0, 0, 10, 10}, Rect{0, 100, 10, 110}, Rect{0, 200, 10, 210}, Rect{0, 300, 10, 320}}},
      {"an empty box adds nothing", {Rect{0, 0, 10, 10}, Rect{5, 5, 5, 20}}, {Rect{0, 0, 10, 10}}},
  };
  for (const Case& c : cases) {
    pf::Damage d;
    for (const Rect& r : c.added) d.add(r);
    std::vector<Rect> got;
    for (size_t i = 0; i < d.count(); ++i) got.push_back(d[i]);
    EXPECT_EQ(show(got), show(c.want)) << c.what;
  }
}

}  // namespace
