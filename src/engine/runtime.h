// The frame loop, screens and elements. Knows nothing about any particular game.
#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/assets.h"
#include "engine/element.h"
#include "engine/look.h"
#include "platform/platform.h"

namespace eng {

using Factory = std::function<std::unique_ptr<Element>()>;

// What a kind makes of its placements' argument (Placement::arg): nothing,
// a number of its own (a level), or the id of the screen it leads to.
enum class Takes { Nothing, Number, Screen };

// Where a screen puts one element when it starts.
struct Placement {
  KindId kind = -1;
  double x = 0, y = 0;
  int frame = -1;           // -1: as the kind sets it
  double frameSpeed = -1;   // -1: as the kind sets it
  double scale = -1;        // -1: as the kind sets it
  int arg = 0;              // what the kind makes of it (a level, a screen): Element::arg
  std::string name{};       // the element's own name (traces, scripts); "": the kind's
  int sprite = -1;          // its picture; -1: the kind's
};

// A kind or screen that a handler names, taken at set-up; its id is filled
// in once, by Runtime::resolveNames, when every kind and screen is there.
struct Named {
  std::string name;
  int id = -1;
};

struct ScreenDef {
  std::string name;
  int background = -1;  // sprite drawn first, at (0, 0)
  std::vector<Placement> items;
  std::string says{};   // what a screen reader calls it; "": the game's own words
};

// How message boxes look. Sprites and fonts from the manifest; -1 to skip.
struct MessageStyle {
  int panel = -1, ok = -1, toast = -1, font = -1;
  uint32_t textColor = 0x333333, toastColor = 0xFFFFFF;
  int toastFrames = 60;
};

// What the last frame drew, kept only when asked for (the headless runner's dump).
struct DrawnSprite {
  KindId kind;
  const std::string* name;  // the drawing element's name (null: the runtime's own)
  int sprite, frame;
  double x, y, scale;
  uint32_t tint;
};
struct DrawnText {
  std::string s;
  double x, y;
  uint32_t color;
  pf::Align align;
  int font;
  double wrap;
  uint64_t owner = 0;  // the serial of the element that drew it; 0: the runtime (a message)
};

// One thing of the screen as a screen reader meets it (Runtime::describe).
struct AccessItem {
  enum Role { Button, Text, Status, Dialog };
  Role role = Text;
  std::string name;
  uint64_t id = 0;      // the element's serial; kOkId: the message box's OK; 0: a message
  Box box;              // a Button's place (at its own size)
  bool disabled = false;
  int pressed = -1;     // a toggle's state, -1: none
  bool focused = false;
  // A text as it is drawn (font >= 0): its point, alignment and wrap width.
  int font = -1;
  double x = 0, y = 0, wrap = 0;
  pf::Align align = pf::Align::Left;
  static constexpr uint64_t kOkId = 1;
};

class Runtime {
 public:
  Runtime(pf::Platform& platform, const Assets& assets);
  ~Runtime();

  // Set-up, before the first frame.
  KindId registerKind(std::string name, int sprite, Factory make);
  KindId kindId(std::string_view name) const;
  const std::string& kindName(KindId k) const;
  int kindCount() const { return (int)kinds_.size(); }
  int kindSprite(KindId k) const { return k >= 0 && k < (int)kinds_.size() ? kinds_[k].sprite : -1; }
  void setKindTakes(KindId k, Takes t) { kinds_.at((size_t)k).takes = t; }
  Takes kindTakes(KindId k) const { return k >= 0 && k < (int)kinds_.size() ? kinds_[k].takes : Takes::Nothing; }
  int addScreen(ScreenDef def);  // screens stand in the order they are added
  void setScreenItems(int id, std::vector<Placement> items);  // what stands on a screen added before
  int screenId(std::string_view name) const;
  const ScreenDef& screen(int id) const { return screens_[id]; }
  int screenCount() const { return (int)screens_.size(); }
  const Named* kindNamed(std::string name);
  const Named* screenNamed(std::string name);
  // Looks up every name taken so far. Returns "" or the first one missing.
  std::string resolveNames();
  void setMessageStyle(const MessageStyle& s) { style_ = s; }
  void recordDraws(bool on) { record_ = on; }
  // The game's look (pressed looks, motion, fades); none: drawn as the elements draw.
  void setLook(Look* look) { look_ = look; }
  const Look* look() const { return look_; }

  // Runs one frame with the input that arrived since the last one.
  // The first call starts the game on the first screen.
  void frame(const std::vector<pf::Input>& input);
  uint64_t frameNumber() const { return frameNo_; }
  // Frames since the current screen started, and whether a touch went down on it since.
  uint64_t screenAge() const { return frameNo_ - screenStartedAt_; }
  bool touchedOnScreen() const { return touchedOnScreen_; }
  bool ended() const { return ended_; }
  bool modalOpen() const { return !modals_.empty(); }
  // The text of the modal box shown now ("" when none is).
  const std::string& modalText() const;
  int currentScreen() const { return current_; }
  const std::string& currentScreenName() const;

  // --- what handlers use ---
  // Takes effect once the handler that asks for it has returned, and every
  // handler it runs in (a handler may run others: create runs the new
  // element's creation handling, dismissMessage what waited for the box).
  void gotoScreen(std::string_view name);
  void gotoScreen(int id);
  void gotoNext();
  void gotoPrev();
  void endGame();
  Element* create(KindId kind, double x, double y, int arg = 0);
  // The element leaves the screen at once (no event reaches it any more)
  // and is freed once the phase of the frame that destroys it has ended,
  // as the elements a screen change leaves behind are.
  void destroy(Element* e);
  void deactivateKind(KindId kind);
  void setFrameAll(double frame);  // every active element
  // The i-th active element of a kind, in creation order, or nullptr.
  Element* find(KindId kind, int i = 0) const;
  // The i-th active element of that name (its placement's, or its kind's), or nullptr.
  Element* find(std::string_view name, int i = 0) const;
  // The i-th element of the screen in creation order, active or not; null past the last.
  const Element* elementAt(int i) const { return i >= 0 && (size_t)i < elems_.size() ? elems_[(size_t)i].get() : nullptr; }
  template <class F> void forEach(F&& f) const {
    for (const auto& e : elems_)
      if (!e->dead_) f(*e);
  }
  template <class F> void forEachActive(F&& f) const {
    for (const auto& e : elems_)
      if (e->active) f(*e);
  }
  // A finger's tap on the element: a press on its centre now (in the input
  // phase: right after the input being handled) and the release in the next frame.
  void tap(const Element& e);
  // Modal boxes freeze the game until dismissed; then `then` runs.
  void showMessage(std::string_view text, bool modal, std::function<void()> then = {});
  void dismissMessage();

  pf::Platform& platform() { return pf_; }
  const Assets& assets() const { return assets_; }

  // Drawing helpers for handlers; they keep the drawing log when asked.
  void drawSprite(int sprite, int frame, double x, double y, double scale, uint32_t tint,
                  double alpha = 1);
  void drawText(int font, std::string_view s, double x, double y, uint32_t rgb, pf::Align align,
                double wrap = 0);
  // The shared drawing state, kept from one drawing to the next, and text drawn with it.
  struct DrawState {
    int font = -1;
    uint32_t color = 0xFFFFFF;
    pf::Align align = pf::Align::Left;
  };
  DrawState& drawState() { return drawState_; }
  void drawText(std::string_view s, double x, double y, double wrap = 0) {
    drawText(drawState_.font, s, x, y, drawState_.color, drawState_.align, wrap);
  }
  // Art of the look: drawn like the rest of the frame, not in the drawing log.
  void artSprite(int sprite, int frame, double x, double y, double scale, uint32_t tint, double alpha = 1);
  void artText(int font, std::string_view s, double x, double y, uint32_t rgb, pf::Align align, double wrap = 0);
  void artRect(double x, double y, double w, double h, uint32_t rgb, double alpha);
  const std::vector<DrawnSprite>& drawnSprites() const { return drawnSprites_; }
  const std::vector<DrawnText>& drawnTexts() const { return drawnTexts_; }
  size_t drawnTextCount() const { return drawnTextCount_; }

  // --- a screen reader and the keyboard
  // The texts drawn are kept each frame (for describe), as recordDraws keeps them.
  void recordTexts(bool on) { recordTexts_ = on; }
  // The screen's controls, texts and news in reading order (top to bottom,
  // then left to right): every active element that describes itself, the
  // texts drawn in the last frame (those of elements whose name says them
  // left out), an open message box as a Dialog with its OK, a notice as Status.
  void describe(std::vector<AccessItem>& out) const;
  // The keyboard's focus is on one control (an element describing itself as
  // a Button): Tab, Right and Down move it on in reading order, Shift+Tab,
  // Left and Up back; Enter and Space tap it. It shows as a ring from the
  // first move until a letter or Backspace is typed; hidden, Enter goes to
  // the elements as before.
  const Element* focused() const;
  bool focusShown() const { return focusShown_; }
  void focusOn(uint64_t serial);  // a screen reader's cursor went there

  // Runs fn as a handler at the start of the next frame's input (scripts, tools).
  void queueHandler(std::function<void()> fn) { queued_.push_back(std::move(fn)); }
  // Runs fn now as if it were a handler (a go-to it asks for takes effect after it).
  void runAsHandler(const std::function<void()>& fn);

 private:
  // Runs f as a handler: what it asks for is done once the outermost one returns.
  template <class F> void call(F&& f);
  void afterHandler();
  // Frees the elements that died in the phase that ended.
  void reap();
  void switchScreen(int id);
  void drawFrame();
  void drawMessages();
  void dispatchPress(double x, double y);
  void dispatchRelease(double x, double y);
  template <class F> void dispatchAll(F&& handler);
  // The frame's phases.
  bool answerMessage();  // true when the open box was dismissed
  void fireTimers();
  void handleInput();
  void stepAll();
  void moveAndAnimate();
  // The input of this frame, one at a time; false when the frame has no more.
  bool takeInput(pf::Input& out);
  void dropFrameInput();
  void endInput();
  bool overOk(double x, double y) const;
  static constexpr double kOkX = 180, kOkY = 390;  // the message box's OK button
  void letGo();  // a touch came up: nothing is held any more
  void toPlatform(int sprite, int frame, double x, double y, double scale, uint32_t tint, double alpha);
  void drawFade();
  bool interrupted() const { return switchedThisPhase_ || !modals_.empty(); }
  void handleKey(pf::Key k);
  void focusMove(int step);
  bool focusPress();
  void drawFocus();
  // The controls of the screen, in reading order.
  void controls(std::vector<const Element*>& out) const;

  pf::Platform& pf_;
  const Assets& assets_;
  struct Kind {
    std::string name;
    int sprite;
    Factory make;
    Takes takes = Takes::Nothing;
  };
  std::vector<Kind> kinds_;
  std::unordered_map<std::string, KindId> kindIds_;
  std::vector<ScreenDef> screens_;
  std::unordered_map<std::string, int> screenIds_;
  std::deque<Named> kindNames_, screenNames_;  // a deque: what was handed out stays put
  std::vector<std::unique_ptr<Element>> elems_;
  // Handlers running, one inside another: a screen change waits for the
  // outermost to return.
  int depth_ = 0;
  // Elements that died (destroyed, or left behind by a screen change), freed when their phase ends.
  std::vector<std::unique_ptr<Element>> dead_;
  // The elements by layer, sorted again when they change (drawing and
  // describing both read it, so it is never left holding one that went).
  const std::vector<Element*>& drawOrder() const;
  mutable std::vector<Element*> drawOrder_;
  mutable bool drawOrderDirty_ = true;
  int current_ = -1;
  int pending_ = -1;
  bool switchedThisPhase_ = false;
  bool started_ = false;
  bool ended_ = false;
  bool endRequested_ = false;
  uint64_t frameNo_ = 0;
  struct Message {
    std::string text;
    std::function<void()> then;
  };
  std::vector<Message> modals_;
  bool okPressed_ = false;  // a touch went down on OK after the box appeared
  std::vector<pf::Input> input_;  // arrived and not yet handled
  size_t taken_ = 0;              // of input_, handled this frame
  bool pressTaken_ = false;
  std::string toast_;
  int toastLeft_ = 0;
  MessageStyle style_;
  bool record_ = false;
  bool recordTexts_ = false;
  uint64_t serials_ = 16;  // below: the runtime's own (AccessItem::kOkId)
  uint64_t drawingSerial_ = 0;
  uint64_t focus_ = 0;     // the serial of the focused control; 0: none yet
  bool focusShown_ = false;
  mutable uint64_t focusControl_ = 0;  // the focus known to be on a control
  KindId drawingKind_ = -1;
  const std::string* drawingName_ = nullptr;
  std::vector<DrawnSprite> drawnSprites_;
  std::vector<DrawnText> drawnTexts_;
  size_t drawnTextCount_ = 0;
  std::string noName_;
  DrawState drawState_;
  std::vector<std::function<void()>> queued_;

  Look* look_ = nullptr;
  Motion motion_;
  int drawingSprite_ = -1;
  bool moving_ = false;
  uint64_t screenStartedAt_ = 0;
  bool touchedOnScreen_ = false;
  // The last frame's pictures as the platform got them, for the fade of the next screen.
  struct Shot {
    int sprite, frame;
    double x, y, scale;
    uint32_t tint;
    double alpha;
  };
  std::vector<Shot> shots_, fadeFrom_;
  int background_ = -1, fadeBackground_ = -1;
  uint64_t fadeAt_ = 0;
  bool fading_ = false, fadeTaken_ = false;
};

}  // namespace eng
