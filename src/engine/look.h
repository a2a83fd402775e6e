// How the screen answers the finger and moves, beyond what the elements
// draw: a pressed look, springs, pop-ins, shakes, cross-fades, art under
// and over the elements. Drawn only: nothing here changes an element's
// place, box, frame or scale, and the drawing log (the headless dump)
// keeps what the elements themselves drew.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace eng {

class Runtime;
class Element;

// One element's drawing, moved and scaled about a point, faded, darkened.
struct Motion {
  double dx = 0, dy = 0;
  double scale = 1, cx = 0, cy = 0;  // scale about (cx, cy)
  double alpha = 1;
  double shade = 1;  // 1 as drawn; below 1 darker
  // Only the element's own picture moves, unless whole: then everything it draws.
  bool whole = false;
  // False: the element's texts are left to the look, which draws them itself.
  bool texts = true;
  bool still() const { return dx == 0 && dy == 0 && scale == 1 && alpha == 1 && shade == 1 && texts; }
};

// A game's look, asked by the runtime while it draws a frame. Its art
// (Runtime::artSprite and the like) is not in the drawing log.
class Look {
 public:
  virtual ~Look() = default;
  // Frames over which a new screen fades in over the last one (0: a cut).
  virtual int fadeFrames() const { return 0; }
  // After the background, before the elements.
  virtual void under(Runtime&) {}
  // How an element is drawn this frame.
  virtual Motion motion(const Runtime&, const Element&) { return {}; }
  // After the elements, before the message boxes.
  virtual void over(Runtime&) {}
  // Over the message boxes.
  virtual void overMessages(Runtime&) {}
  // The pictures it may draw on a screen with this background, for a
  // backend that makes pictures ready before a screen needs them.
  virtual void pictures(int /*background*/, std::vector<int>& /*out*/) const {}
};

// Easing helpers for looks: t runs 0..1.
double easeOutBack(double t, double overshoot = 1.70158);
double easeOutCubic(double t);

}  // namespace eng
