// An element is one placed thing on a screen. Its kind is a small class
// that overrides the handlers it cares about; every handler is optional.
#pragma once
#include <cstdint>
#include <string>

#include "platform/assets.h"
#include "platform/platform.h"

namespace eng {

class Runtime;
using KindId = int;

// What an element is to a player who cannot see the screen: a control with
// its name, a text, or news to say aloud once when it comes (a verdict).
struct Access {
  enum Role { None, Button, Text, Status };
  Role role = None;
  std::string name;
  bool disabled = false;  // a control that shows it does nothing now (a used tile)
  int pressed = -1;       // a toggle: 1 on, 0 off; -1 not a toggle
  bool texts = true;      // the texts it draws are read too (false: its name says them)
};

class Element {
 public:
  static constexpr int kTimers = 12;

  virtual ~Element() = default;

  // Event handlers.
  virtual void onCreate() {}
  virtual void onStart() {}  // the screen starts
  virtual void onEnd() {}    // the screen ends
  virtual void onStep() {}   // every frame
  virtual void onDraw() { drawSelf(); }
  virtual void onPress() {}            // a touch goes down on the element
  virtual void onRelease() {}          // a touch is released over the element
  virtual void onReleaseAnywhere() {}  // a touch is released anywhere on the screen
  virtual void onBack() {}             // the device back key
  virtual void onKey(pf::Key /*key*/) {}  // a key typed (Escape comes as the back key)
  virtual void onShared(pf::ShareOutcome /*outcome*/) {}  // what became of a share
  virtual void onTimer(int /*which*/) {}
  virtual void onAds(pf::AdsEvent /*event*/) {}  // the ads service reports
  // What the element is to a screen reader and the keyboard (a Button takes
  // the focus); nothing by default.
  virtual void describe(Access& /*out*/) const {}

  // Draws the current frame at the element's place, scale and tint.
  void drawSelf();
  // The press look: frame 0 at 1.1 times the size, tinted red.
  void drawPressed();
  // The element's hit box; false when it has no picture.
  bool box(Box& out) const;

  // For looks: whether a touch that went down on the element is still down,
  // frames since that touch was released (a large number when none was),
  // and frames since the element was made.
  bool held() const { return held_; }
  uint64_t sinceRelease() const;
  uint64_t age() const;

  Runtime& rt() const { return *rt_; }
  KindId kind() const { return kind_; }
  // The name it goes by: its placement's, or else its kind's.
  const std::string& name() const;
  // What its placement gave it (0 when none or made by create without one).
  int arg() const { return arg_; }
  // Unique in the run: tells the element from the one made after it in its place.
  uint64_t serial() const { return serial_; }
  // Where the element stands at its own size (its box before any scale or motion).
  bool restingBox(Box& out) const;

  // Shared element state.
  double x = 0, y = 0;
  double vspeed = 0;
  double scale = 1;
  double frame = 0;       // frame index; fractional while animating
  double frameSpeed = 0;  // frames advanced per game frame
  uint32_t tint = pf::kNoTint;
  double alpha = 1;
  int sprite = -1;
  int layer = 0;  // drawn above elements of lower layers
  bool active = true;
  bool persistent = false;  // survives screen changes
  int timer[kTimers] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

 private:
  friend class Runtime;
  Runtime* rt_ = nullptr;
  KindId kind_ = -1;
  int arg_ = 0;
  const std::string* name_ = nullptr;  // the placement's own, kept by the runtime
  uint64_t serial_ = 0;
  uint64_t steppedAt_ = ~0ull;
  uint64_t createdAt_ = 0;
  bool held_ = false;
  bool dead_ = false;
  uint64_t releasedAt_ = ~0ull;
};

}  // namespace eng
