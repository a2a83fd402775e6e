#include "engine/runtime.h"

#include <algorithm>
#include <cmath>

namespace eng {

// ---------------------------------------------------------------- Element

void Element::drawSelf() {
  // The fraction of `frame` is cut off, so an element at 2.75 shows picture 2.
  if (sprite < 0) return;
  rt_->drawSprite(sprite, (int)frame, x, y, scale, tint, alpha);
}

void Element::drawPressed() {
  if (sprite < 0) return;
  rt_->drawSprite(sprite, 0, x, y, scale * 1.1, 0xFF0000, 1);
}

// The unset mark has to be tested first: subtracting ~0 wraps round, and at frame 40 an element
// never touched would seem released 41 frames ago.
uint64_t Element::sinceRelease() const {
  return releasedAt_ == ~0ull ? ~0ull : rt_->frameNumber() - releasedAt_;
}

uint64_t Element::age() const { return rt_->frameNumber() - createdAt_; }

// The sprite's origin sits on (x, y), and scale grows the box about it. With x 100, origin 20,
// width 40 and scale 1.5, the box runs from 70 to 130. `out` is untouched on false.
bool Element::box(Box& out) const {
  const SpriteInfo* s = rt_->assets().spriteInfo(sprite);
  if (!s) return false;
  out.l = x - s->ox * scale;
  out.t = y - s->oy * scale;
  out.r = out.l + s->w * scale;
  out.b = out.t + s->h * scale;
  return true;
}

// ---------------------------------------------------------------- Runtime

Runtime::Runtime(pf::Platform& platform, const Assets& assets) : pf_(platform), assets_(assets) {}
Runtime::~Runtime() = default;

KindId Runtime::registerKind(std::string name, int sprite, Factory make) {
  KindId id = (KindId)kinds_.size();
  kindIds_[name] = id;
  kinds_.push_back({std::move(name), sprite, std::move(make), Takes::Nothing});
  return id;
}

KindId Runtime::kindId(std::string_view name) const {
  auto it = kindIds_.find(std::string(name));
  return it == kindIds_.end() ? -1 : it->second;
}

const std::string& Runtime::kindName(KindId k) const {
  return k >= 0 && k < (int)kinds_.size() ? kinds_[k].name : noName_;
}

int Runtime::addScreen(ScreenDef def) {
  int id = (int)screens_.size();
  screenIds_[def.name] = id;
  screens_.push_back(std::move(def));
  setScreenItems(id, std::move(screens_.back().items));
  return id;
}

void Runtime::setScreenItems(int id, std::vector<Placement> items) {
  for (Placement& p : items)
    if (!p.name.empty() && p.name == kindName(p.kind)) p.name.clear();
  screens_.at((size_t)id).items = std::move(items);
}

int Runtime::screenId(std::string_view name) const {
  auto it = screenIds_.find(std::string(name));
  return it == screenIds_.end() ? -1 : it->second;
}

// The id stays -1 until resolveNames fills it in through this same entry, so the entry must not
// move while a caller holds the pointer.
const Named* Runtime::kindNamed(std::string name) {
  kindNames_.push_back({std::move(name), -1});
  return &kindNames_.back();
}

const Named* Runtime::screenNamed(std::string name) {
  screenNames_.push_back({std::move(name), -1});
  return &screenNames_.back();
}

// Call it once all kinds and screens are registered. It stops at the first unknown name, leaving
// the names after it unresolved; an empty string means all were found.
std::string Runtime::resolveNames() {
  for (Named& n : kindNames_)
    if ((n.id = kindId(n.name)) < 0) return "no element kind '" + n.name + "'";
  for (Named& n : screenNames_)
    if ((n.id = screenId(n.name)) < 0) return "no screen '" + n.name + "'";
  return "";
}

const std::string& Runtime::currentScreenName() const {
  return current_ >= 0 ? screens_[current_].name : noName_;
}

const std::string& Runtime::modalText() const { return modals_.empty() ? noName_ : modals_.front().text; }

void Runtime::gotoScreen(std::string_view name) { gotoScreen(screenId(name)); }

// Only notes the wish: the last valid request wins, and a bad id leaves an earlier one standing.
// Asking for the current screen is a real switch too, which ends it and sets it up afresh.
void Runtime::gotoScreen(int id) {
  if (id >= 0 && id < (int)screens_.size()) pending_ = id;
}

// The two ends of the screen order hold: next from the last screen and
// previous from the first one stay where they are.
void Runtime::gotoNext() { gotoScreen(std::min(current_ + 1, (int)screens_.size() - 1)); }
void Runtime::gotoPrev() { gotoScreen(std::max(current_ - 1, 0)); }

void Runtime::endGame() { endRequested_ = true; }

Element* Runtime::create(KindId kind, double x, double y, int arg) {
  if (kind < 0 || kind >= (int)kinds_.size()) return nullptr;
  std::unique_ptr<Element> e = kinds_[kind].make();
  e->rt_ = this;
  e->kind_ = kind;
  e->arg_ = arg;
  e->sprite = kinds_[kind].sprite;
  e->x = x;
  e->y = y;
  e->createdAt_ = frameNo_;
  e->serial_ = serials_++;
  Element* raw = e.get();
  elems_.push_back(std::move(e));
  drawOrderDirty_ = true;
  call([&] { raw->onCreate(); });
  return raw;
}

void Runtime::destroy(Element* e) {
  if (!e || e->dead_) return;
  e->dead_ = true;
  e->active = false;
  e->held_ = false;
}

void Runtime::reap() {
  if (depth_ > 0) return;
  auto dead = [](const std::unique_ptr<Element>& e) { return e->dead_; };
  if (std::any_of(elems_.begin(), elems_.end(), dead)) {
    elems_.erase(std::remove_if(elems_.begin(), elems_.end(), dead), elems_.end());
    drawOrderDirty_ = true;
  }
  dead_.clear();
}

// The elements stay in elems_, so indices held by running loops remain good. Their timers stand
// still while they are inactive.
void Runtime::deactivateKind(KindId kind) {
  for (auto& e : elems_)
    if (e->kind_ == kind) e->active = false;
}

void Runtime::setFrameAll(double f) {
  for (auto& e : elems_)
    if (e->active) e->frame = f;
}

// Counts active elements of the kind in list order, from 0. The test short-circuits, so i drops
// only on a match: with i = 1 the first match brings it to 0 and the second is returned.
Element* Runtime::find(KindId kind, int i) const {
  for (const auto& e : elems_)
    if (e->active && e->kind_ == kind && i-- == 0) return e.get();
  return nullptr;
}

Element* Runtime::find(std::string_view name, int i) const {
  for (const auto& e : elems_)
    if (e->active && e->name() == name && i-- == 0) return e.get();
  return nullptr;
}

const std::string& Element::name() const { return name_ ? *name_ : rt_->kindName(kind_); }

void Runtime::showMessage(std::string_view text, bool modal, std::function<void()> then) {
  pf_.messageShown(text, modal);
  if (modal) {
    // A box queued behind an open one must not cancel a press already made on the open one's OK.
    if (modals_.empty()) okPressed_ = false;
    modals_.push_back({std::string(text), std::move(then)});
  } else {
    toast_.assign(text);
    toastLeft_ = style_.toastFrames;
  }
}

void Runtime::dismissMessage() {
  if (modals_.empty()) return;
  // Taken off the queue before its callback runs, since the callback may show another message and
  // change modals_.
  Message m = std::move(modals_.front());
  modals_.erase(modals_.begin());
  okPressed_ = false;
  pf_.messageDismissed();
  if (m.then) runAsHandler(m.then);
}

void Runtime::runAsHandler(const std::function<void()>& fn) {
  ++depth_;
  fn();
  --depth_;
  afterHandler();
}

template <class F> void Runtime::call(F&& f) {
  ++depth_;
  f();
  --depth_;
  afterHandler();
}

// What a handler asked for is done once the outermost handler has returned:
// no element whose handler is still running is let go under it.
void Runtime::afterHandler() {
  if (depth_ > 0) return;
  if (endRequested_ && !ended_) {
    ended_ = true;
    pf_.endGame();
  }
  if (pending_ < 0 || ended_) return;
  // A screen asked for while the new one is being set up is honoured
  // right after; a bounded number of times, so two screens that send the
  // game to each other at start cannot hang it.
  for (int hops = 0; pending_ >= 0 && hops < 16 && !ended_; ++hops) {
    int id = pending_;
    pending_ = -1;
    switchScreen(id);
  }
  pending_ = -1;
}

void Runtime::switchScreen(int id) {
  // The screen's own handlers run inside the switch: what they ask for waits for it.
  ++depth_;
  switchedThisPhase_ = true;
  // The frame last shown is what the new screen fades in over (once a frame,
  // however many screens pass in it).
  if (look_ && look_->fadeFrames() > 0 && current_ >= 0 && !fadeTaken_) {
    fadeFrom_.swap(shots_);
    shots_.clear();
    fadeBackground_ = background_;
    fadeAt_ = frameNo_;
    fading_ = true;
    fadeTaken_ = true;
  }
  screenStartedAt_ = frameNo_;
  touchedOnScreen_ = false;
  focus_ = 0;
  // Screen end for everyone, then the old screen's elements go, with their timers.
  for (size_t i = 0; i < elems_.size(); ++i)
    if (elems_[i]->active) elems_[i]->onEnd();
  // They leave the screen now and are freed when the phase ends.
  for (std::unique_ptr<Element>& e : elems_)
    if (!e->persistent || e->dead_) {
      e->dead_ = true;
      e->active = false;
      dead_.push_back(std::move(e));
    }
  elems_.erase(std::remove(elems_.begin(), elems_.end(), nullptr), elems_.end());
  drawOrderDirty_ = true;
  current_ = id;
  pf_.screenStarted(screens_[id].name);
  size_t first = elems_.size();
  for (const Placement& p : screens_[id].items) {
    Element* e = create(p.kind, p.x, p.y, p.arg);
    if (!e) continue;
    if (!p.name.empty()) e->name_ = &p.name;  // the screen's items stay put once it is added
    if (p.sprite >= 0) e->sprite = p.sprite;
    if (p.frame >= 0) e->frame = p.frame;
    if (p.frameSpeed >= 0) e->frameSpeed = p.frameSpeed;
    if (p.scale > 0) e->scale = p.scale;
  }
  for (size_t i = first; i < elems_.size(); ++i)
    if (elems_[i]->active) elems_[i]->onStart();
  --depth_;
}

void Runtime::dispatchPress(double x, double y) {
  size_t n = elems_.size();
  Box b;
  touchedOnScreen_ = true;
  for (auto& e : elems_)
    if (e->active && e->box(b) && b.holds(x, y)) e->held_ = true;
  for (size_t i = 0; i < n && !interrupted(); ++i) {
    Element* e = elems_[i].get();
    if (e->active && e->box(b) && b.holds(x, y)) call([&] { e->onPress(); });
  }
}

void Runtime::letGo() {
  for (auto& e : elems_)
    if (e->held_) {
      e->held_ = false;
      e->releasedAt_ = frameNo_;
    }
}

void Runtime::dispatchRelease(double x, double y) {
  letGo();
  size_t n = elems_.size();
  Box b;
  for (size_t i = 0; i < n && !interrupted(); ++i) {
    Element* e = elems_[i].get();
    if (e->active && e->box(b) && b.holds(x, y)) call([&] { e->onRelease(); });
  }
  n = std::min(n, elems_.size());
  for (size_t i = 0; i < n && !interrupted(); ++i) {
    Element* e = elems_[i].get();
    if (e->active) call([&] { e->onReleaseAnywhere(); });
  }
}

template <class F> void Runtime::dispatchAll(F&& handler) {
  size_t m = elems_.size();
  for (size_t i = 0; i < m && !interrupted(); ++i) {
    Element* e = elems_[i].get();
    if (e->active) call([&] { handler(*e); });
  }
}

void Runtime::tap(const Element& e) {
  Box b;
  if (!e.box(b)) return;
  double x = (b.l + b.r) / 2, y = (b.t + b.b) / 2;
  const pf::Input both[] = {{pf::Input::Press, x, y, 0}, {pf::Input::Release, x, y, 0}};
  // Goes in ahead of the input not yet taken. Since takeInput keeps a press and its release apart,
  // the release is handled a frame after the press.
  input_.insert(input_.begin() + (long)taken_, std::begin(both), std::end(both));
}

// A finger's press and its release are never handled in one frame: a
// release that follows a press taken in this frame waits for the next one,
// and so does everything behind it.
bool Runtime::takeInput(pf::Input& out) {
  if (taken_ >= input_.size()) return false;
  const pf::Input& in = input_[taken_];
  // With press, release, press, release queued, the first frame takes one press, the second takes
  // the release and the next press, and the third takes the last release.
  if (in.type == pf::Input::Release && pressTaken_) return false;
  if (in.type == pf::Input::Press) pressTaken_ = true;
  // Copied out, since a handler may call tap, which inserts into input_ and can move its entries.
  out = in;
  ++taken_;
  return true;
}

// Goes through takeInput, so a release held back for its press survives to the next frame.
void Runtime::dropFrameInput() {
  pf::Input in;
  while (takeInput(in)) {
  }
}

bool Runtime::overOk(double x, double y) const {
  const SpriteInfo* s = assets_.spriteInfo(style_.ok);
  if (!s) return false;
  Box b{kOkX - s->ox, kOkY - s->oy, kOkX - s->ox + s->w, kOkY - s->oy + s->h};
  return b.holds(x, y);
}

bool Runtime::answerMessage() {
  pf::Input in;
  while (takeInput(in)) {
    switch (in.type) {
      case pf::Input::Dismiss:
      case pf::Input::Back:
        return true;
      case pf::Input::KeyDown:
        if (in.code == (int)pf::Key::Escape || in.code == (int)pf::Key::Return || in.code == (int)pf::Key::Space)
          return true;
        break;
      // OK answers a touch that went down on it after the box appeared and
      // is released over it; the touch that opened the box does nothing here.
      case pf::Input::Press:
        okPressed_ = overOk(in.x, in.y);
        break;
      case pf::Input::Release:
        letGo();
        if (okPressed_ && overOk(in.x, in.y)) return true;
        okPressed_ = false;
        break;
      case pf::Input::Quit:
        endGame();
        afterHandler();
        return false;
      case pf::Input::Ads:
      case pf::Input::Shared:
        break;
    }
  }
  return false;
}

void Runtime::frame(const std::vector<pf::Input>& input) {
  if (ended_) return;
  input_.insert(input_.end(), input.begin(), input.end());
  pressTaken_ = false;
  if (!started_) {
    started_ = true;
    switchScreen(0);
    afterHandler();
    reap();
  }
  if (!modals_.empty()) {
    // Frozen: only the box can be answered. Its dismissal runs a whole frame.
    bool dismissed = answerMessage();
    if (!dismissed || ended_) {
      endInput();
      if (!ended_) drawFrame();
      return;
    }
    dismissMessage();
    reap();
    if (ended_) return;
    if (!modals_.empty()) {
      endInput();
      drawFrame();
      ++frameNo_;
      return;
    }
  }
  fireTimers();
  reap();
  handleInput();
  reap();
  if (ended_) return;
  stepAll();
  reap();
  if (ended_) return;
  moveAndAnimate();
  drawFrame();
  if (toastLeft_ > 0) --toastLeft_;
  ++frameNo_;
}

void Runtime::endInput() {
  dropFrameInput();
  input_.erase(input_.begin(), input_.begin() + (long)taken_);
  taken_ = 0;
}

// Timers that reach zero fire. A timer armed in frame k first counts down in
// frame k+1, so a timer of N frames fires in frame k+N.
void Runtime::fireTimers() {
  switchedThisPhase_ = false;
  size_t n = elems_.size();
  for (size_t i = 0; i < n && !interrupted() && !ended_; ++i) {
    Element* e = elems_[i].get();
    if (!e->active || e->createdAt_ == frameNo_) continue;
    for (int t = 0; t < Element::kTimers && !interrupted(); ++t) {
      if (e->timer[t] > 0 && --e->timer[t] == 0) {
        e->timer[t] = -1;
        call([&] { e->onTimer(t); });
      }
    }
  }
}

// Touches, keys, the back key and ads events, in the order they came. After a
// screen change or a box, the rest of this frame's input is dropped.
void Runtime::handleInput() {
  switchedThisPhase_ = false;
  if (!queued_.empty()) {
    std::vector<std::function<void()>> q;
    q.swap(queued_);
    for (auto& fn : q)
      if (!ended_) runAsHandler(fn);
    switchedThisPhase_ = false;
  }
  pf::Input in;
  while (!interrupted() && !ended_ && takeInput(in)) {
    switch (in.type) {
      case pf::Input::Press: dispatchPress(in.x, in.y); break;
      case pf::Input::Release: dispatchRelease(in.x, in.y); break;
      case pf::Input::Back: dispatchAll([](Element& e) { e.onBack(); }); break;
      case pf::Input::KeyDown: handleKey((pf::Key)in.code); break;
      case pf::Input::Ads: dispatchAll([&](Element& e) { e.onAds((pf::AdsEvent)in.code); }); break;
      case pf::Input::Shared: dispatchAll([&](Element& e) { e.onShared((pf::ShareOutcome)in.code); }); break;
      case pf::Input::Quit: endGame(); afterHandler(); break;
      case pf::Input::Dismiss: break;
    }
  }
  endInput();
}

// Escape is the back key; Tab, the arrows, Space and (with the focus shown)
// Enter work the keyboard's focus (access.cpp); the rest go to the elements.
void Runtime::handleKey(pf::Key k) {
  switch (k) {
    case pf::Key::Escape:  // the back key
      dispatchAll([](Element& e) { e.onBack(); });
      return;
    case pf::Key::Tab:
    case pf::Key::Right:
    case pf::Key::Down:
      focusMove(1);
      return;
    case pf::Key::BackTab:
    case pf::Key::Left:
    case pf::Key::Up:
      focusMove(-1);
      return;
    case pf::Key::Space:
      if (focusShown_) focusPress();
      return;
    case pf::Key::Return:
      if (focusShown_ && focusPress()) return;
      break;
    default:
      focusShown_ = false;  // typing: the letters go to the game, and so does Enter
      break;
  }
  dispatchAll([&](Element& e) { e.onKey(k); });
}

// Every element's every-frame handler; elements that join this frame
// (created, or brought by a new screen) take part too.
void Runtime::stepAll() {
  switchedThisPhase_ = false;
  for (bool again = true; again && !ended_;) {
    again = false;
    for (size_t i = 0; i < elems_.size(); ++i) {
      Element* e = elems_[i].get();
      if (!e->active || e->steppedAt_ == frameNo_) continue;
      e->steppedAt_ = frameNo_;
      switchedThisPhase_ = false;
      call([&] { e->onStep(); });
      if (switchedThisPhase_) {
        again = true;
        break;
      }
    }
  }
}

void Runtime::moveAndAnimate() {
  for (auto& e : elems_) {
    if (!e->active) continue;
    e->y += e->vspeed;
    if (e->frameSpeed != 0) {
      e->frame += e->frameSpeed;
      const SpriteInfo* s = assets_.spriteInfo(e->sprite);
      // Keeps the fraction, so the speed stays even over the wrap: with 4 frames, 3.75 + 0.5
      // becomes 0.25.
      if (s && e->frame >= s->frames) e->frame = std::fmod(e->frame, (double)s->frames);
    }
  }
}

const std::vector<Element*>& Runtime::drawOrder() const {
  if (drawOrderDirty_) {
    drawOrder_.clear();
    for (auto& e : elems_) drawOrder_.push_back(e.get());
    std::stable_sort(drawOrder_.begin(), drawOrder_.end(),
                     [](const Element* a, const Element* b) { return a->layer < b->layer; });
    drawOrderDirty_ = false;
  }
  return drawOrder_;
}

void Runtime::drawFrame() {
  drawOrder();
  drawnSprites_.clear();
  drawnTextCount_ = 0;
  shots_.clear();
  fadeTaken_ = false;
  background_ = current_ >= 0 ? screens_[current_].background : -1;
  const bool reduced = look_ && pf_.reducedMotion();
  pf_.beginFrame(background_);
  if (look_) look_->under(*this);
  for (Element* e : drawOrder_) {
    if (!e->active) continue;
    drawingKind_ = e->kind_;
    drawingName_ = &e->name();
    drawingSerial_ = e->serial_;
    drawingSprite_ = e->sprite;
    if (look_) {
      motion_ = look_->motion(*this, *e);
      if (reduced) {  // less motion: what moves or grows only fades
        motion_.dx = motion_.dy = 0;
        motion_.scale = 1;
      }
      moving_ = !motion_.still();
    }
    e->onDraw();
    moving_ = false;
  }
  drawingKind_ = -1;
  drawingName_ = nullptr;
  drawingSerial_ = 0;
  if (look_) look_->over(*this);
  if (reduced) fading_ = false;  // a cut
  drawFade();
  drawFocus();
  drawMessages();
  if (look_) look_->overMessages(*this);
  pf_.endFrame();
}

// The last screen's pictures over the new one, fainter each frame (its texts go at once).
void Runtime::drawFade() {
  if (!fading_) return;
  const int n = look_ ? look_->fadeFrames() : 0;
  uint64_t k = frameNo_ - fadeAt_;
  if (n <= 0 || k >= (uint64_t)n) {
    fading_ = false;
    return;
  }
  // With a fade of 4 frames the old pictures show at 0.8, 0.6, 0.4 and 0.2, then stop.
  double a = 1 - (double)(k + 1) / (n + 1);
  // Sent straight to the platform: through toPlatform, the fading pictures would be kept as part
  // of the new screen and come back in the next fade.
  if (fadeBackground_ >= 0) pf_.drawSprite(fadeBackground_, 0, 0, 0, 1, pf::kNoTint, a);
  for (const Shot& s : fadeFrom_) pf_.drawSprite(s.sprite, s.frame, s.x, s.y, s.scale, s.tint, s.alpha * a);
}

void Runtime::toPlatform(int sprite, int frame, double x, double y, double scale, uint32_t tint, double alpha) {
  // Kept as finally drawn, motion included, so a fade starts from what was on show.
  if (look_ && look_->fadeFrames() > 0) shots_.push_back({sprite, frame, x, y, scale, tint, alpha});
  pf_.drawSprite(sprite, frame, x, y, scale, tint, alpha);
}

static uint32_t shaded(uint32_t tint, double shade) {
  if (shade >= 1) return tint;
  // No tint counts as white. At shade 0.5, 0x804020 becomes 0x402010 and an untinted picture gets
  // 0x808080.
  auto ch = [&](int sh) { return (uint32_t)std::lround(((tint == pf::kNoTint ? 0xFFu : tint >> sh & 0xFF)) * shade) << sh; };
  return ch(16) | ch(8) | ch(0);
}

void Runtime::artSprite(int sprite, int frame, double x, double y, double scale, uint32_t tint, double alpha) {
  toPlatform(sprite, frame, x, y, scale, tint, alpha);
}

void Runtime::artText(int font, std::string_view s, double x, double y, uint32_t rgb, pf::Align align,
                      double wrap) {
  pf_.drawText(font, s, x, y, rgb, align, wrap);
}

void Runtime::artRect(double x, double y, double w, double h, uint32_t rgb, double alpha) {
  pf_.fillRect(x, y, w, h, rgb, alpha);
}

void Runtime::drawMessages() {
  pf_.noticeUp(toastLeft_ > 0 && style_.toast >= 0);
  if (toastLeft_ > 0 && style_.toast >= 0) {
    drawSprite(style_.toast, 0, 180, 560, 1, pf::kNoTint, 0.92);
    drawText(style_.font, toast_, 180, 548, style_.toastColor, pf::Align::Center, 300);
  }
  if (!modals_.empty()) {
    pf_.fillRect(0, 0, 360, 640, 0x000000, 0.55);
    if (style_.panel >= 0) drawSprite(style_.panel, 0, 180, 320, 1, pf::kNoTint);
    drawText(style_.font, modals_.front().text, 180, 276, style_.textColor, pf::Align::Center, 260);
    if (style_.ok >= 0) drawSprite(style_.ok, 0, kOkX, kOkY, 1, pf::kNoTint);
  }
}

void Runtime::drawSprite(int sprite, int frame, double x, double y, double scale, uint32_t tint,
                         double alpha) {
  if (record_) drawnSprites_.push_back({drawingKind_, drawingName_, sprite, frame, x, y, scale, tint});
  if (moving_ && (motion_.whole || sprite == drawingSprite_)) {
    const Motion& m = motion_;
    x = m.cx + (x - m.cx) * m.scale + m.dx;
    y = m.cy + (y - m.cy) * m.scale + m.dy;
    scale *= m.scale;
    tint = shaded(tint, m.shade);
    alpha *= m.alpha;
  }
  toPlatform(sprite, frame, x, y, scale, tint, alpha);
}

void Runtime::drawText(int font, std::string_view s, double x, double y, uint32_t rgb,
                       pf::Align align, double wrap) {
  if (record_ || recordTexts_) {
    if (drawnTextCount_ == drawnTexts_.size()) drawnTexts_.emplace_back();
    DrawnText& t = drawnTexts_[drawnTextCount_++];
    t.s.assign(s.data(), s.size());
    t.x = x;
    t.y = y;
    t.color = rgb;
    t.align = align;
    t.font = font;
    t.wrap = wrap;
    t.owner = drawingSerial_;
  }
  if (moving_ && !motion_.texts) return;
  if (moving_ && motion_.whole) {
    x = motion_.cx + (x - motion_.cx) * motion_.scale + motion_.dx;
    y = motion_.cy + (y - motion_.cy) * motion_.scale + motion_.dy;
    if (motion_.alpha <= 0) return;
  }
  pf_.drawText(font, s, x, y, rgb, align, wrap);
}

}  // namespace eng

namespace eng {

// Rises past 1 and settles back: with the default overshoot, t = 0.5 gives about 1.09, while 0 and
// 1 give 0 and 1. A t outside 0..1 is clamped.
double easeOutBack(double t, double overshoot) {
  t = std::clamp(t, 0.0, 1.0) - 1;
  return 1 + (overshoot + 1) * t * t * t + overshoot * t * t;
}

// Fast at first, then slowing: t = 0.5 already gives 0.875.
double easeOutCubic(double t) {
  t = 1 - std::clamp(t, 0.0, 1.0);
  return 1 - t * t * t;
}

}  // namespace eng
