// Velkaro in the browser: the page's canvas, touches and keys, and a frame
// loop at the game's 30 frames a second on the display's refresh.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/host.h"
#include "engine/runtime.h"
#include "game/game.h"
#include "platform/common/json.h"
#include "platform/web/web_js.h"
#include "platform/web/web_platform.h"

namespace {

constexpr const char* kRoot = "/velkaro";   // the game's files, packed with the build
constexpr const char* kDataDir = "/data";   // the progress files, kept in IndexedDB
constexpr const char* kCanvas = "#canvas";
constexpr double kFrameMs = 1000.0 / 30.0;
// The least time between a frame and the frame a touch or key runs at once.
constexpr double kSoonestMs = kFrameMs / 8;
// A screen that has painted nothing for a second wakes the page three times
// less often and runs the game frames that came due since; a touch, a key or
// a frame that paints brings back one wake-up a frame.
constexpr int kStillAfter = 30;
constexpr int kStillFrames = 3;
// Under the start-up chain, whose three seconds are the game's own, a hold-up
// of up to this long is caught up (work under the splash may hold a slow,
// busy phone that long); elsewhere one of more than a few frames is not.
constexpr double kChainCatchUpMs = 500;

struct App {
  pf::WebPlatform platform{pf::GameFolder(kRoot), kDataDir};
  // The game, with the house ads over it. It waits while the page is not
  // shown, and while the phone is held sideways (behind the page's card).
  vk::Game game;  // outlives the host, which runs it
  vk::Host host{platform};
  eng::Runtime* rt = nullptr;
  bool pending = false;  // input arrived since the last game frame
  double nextFrameAt = 0;
  double lastFrameAt = 0;
  bool running = false;
  bool soonAsked = false;  // a frame for input that came too soon is on its way
  int screen = -1;      // the screen whose pictures were asked for
  int stillFor = 0;     // frames in a row that painted nothing
  bool slow = false;    // waking once every kStillFrames frames
  std::vector<int> wanted;
  // The page's copy of the screen for a screen reader (vk_mirror): brought up
  // to date after frames that painted, a few times a second at most.
  std::vector<eng::AccessItem> access, mirroredItems;
  pf::JsonLine mirror;
  std::string mirrored;
  bool mirrorDue = false;
  double mirroredAt = -1e9;
  bool linkTaken = false;    // a link's ?level=N, opened once the menu is first up
  // Until the menu first shows, the start-up chain runs: each of its frames
  // on its own wake-up (its timings are the game's, and every frame is shown),
  // with the pictures of every screen up to the menu and the one after it
  // wanted from its start (decoded under the splash, not as the menu shows).
  bool inChain = true;
  int timerMs = (int)kFrameMs;  // what the loop's timer waits, from its last wake-up
  bool persistAsked = false;
};
App* app = nullptr;

// Canvas coordinates in CSS pixels to the 360 x 640 logical screen.
void toLogical(double cx, double cy, double& x, double& y) {
  double w = 0, h = 0;
  emscripten_get_element_css_size(kCanvas, &w, &h);
  x = w > 0 ? cx * 360.0 / w : cx;
  y = h > 0 ? cy * 640.0 / h : cy;
}

bool paused() { return app->host.paused(); }
void tick();

// The frame of input that came too soon after the last frame.
void tickSoon(void*) {
  app->soonAsked = false;
  if (!app->running || paused() || !app->pending) return;
  app->nextFrameAt = emscripten_get_now();
  tick();
}

void push(const pf::Input& in) {
  // (The house ads take theirs first: the host.)
  if (!app || !app->running || !app->host.event(in)) return;
  app->pending = true;
  app->stillFor = 0;
  if (in.type == pf::Input::KeyDown) app->mirroredAt = -1e9;  // the focus moves in the page's copy at once
  // A touch or key does not wait for the next 30th of a second: its frame
  // runs now, unless the last one ran a moment ago (a release at once: what
  // a tap does happens there), and the game's clock goes on from here. (So a
  // touch moves the game's clock on by less than a frame, and what it does
  // shows on the next display frame: waiting half a game frame, as this did,
  // cost half the taps up to 17 ms on a slow phone.)
  double now = emscripten_get_now();
  double due = app->lastFrameAt + (in.type == pf::Input::Release ? 0 : kSoonestMs);
  if (now >= due) {
    app->nextFrameAt = now;
    tick();
  } else if (!app->soonAsked && due < app->nextFrameAt) {
    // Too soon after the last (a release right after its press): then.
    app->soonAsked = true;
    emscripten_async_call(tickSoon, nullptr, (int)std::ceil(due - now));
  }
}

void push(pf::Input::Type type, double x, double y) { push(pf::Input{type, x, y, 0}); }

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void*) {
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    double x, y;
    toLogical((double)t.targetX, (double)t.targetY, x, y);
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) push(pf::Input::Press, x, y);
    else if (type == EMSCRIPTEN_EVENT_TOUCHEND) push(pf::Input::Release, x, y);
    // A cancelled touch lets go of what it held but lands on nothing.
    else push(pf::Input::Release, -1, -1);
  }
  return EM_TRUE;  // no scrolling, zooming or mouse events made up from the touch
}

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void*) {
  if (e->button != 0) return EM_FALSE;
  double x, y;
  toLogical((double)e->targetX, (double)e->targetY, x, y);
  push(type == EMSCRIPTEN_EVENT_MOUSEDOWN ? pf::Input::Press : pf::Input::Release, x, y);
  return EM_TRUE;
}

// Keyboard play: letters, Backspace and Enter; Escape is the back key; Tab,
// the arrows, Enter and Space move and press the focus.
EM_BOOL onKey(int, const EmscriptenKeyboardEvent* e, void*) {
  if (e->ctrlKey || e->metaKey || e->altKey) return EM_FALSE;
  const std::string key = e->key;
  static const struct {
    const char* name;
    pf::Key key;
  } kKeys[] = {{"Escape", pf::Key::Escape}, {"Backspace", pf::Key::Backspace}, {"Enter", pf::Key::Return},
               {" ", pf::Key::Space},       {"ArrowLeft", pf::Key::Left},      {"ArrowUp", pf::Key::Up},
               {"ArrowRight", pf::Key::Right}, {"ArrowDown", pf::Key::Down}};
  pf::Key k = pf::Key::A;
  bool known = false;
  if (key == "Tab") k = e->shiftKey ? pf::Key::BackTab : pf::Key::Tab, known = true;
  for (const auto& n : kKeys)
    if (key == n.name) k = n.key, known = true;
  if (!known && key.size() == 1 && std::isalpha((unsigned char)key[0])) k = pf::letterKey(key[0]), known = true;
  if (!known) return EM_FALSE;
  // The page's offer to reload stands in the Tab order after the last
  // control (before the first, going back): Tab there goes to it, and from
  // it back to the game's controls.
  if ((k == pf::Key::Tab || k == pf::Key::BackTab) && !e->repeat &&
      vk_reload_tab(k == pf::Key::BackTab ? 1 : 0))
    return EM_TRUE;
  // (A held key's repeats are swallowed: no scrolling, no second press.)
  if (!e->repeat) push(pf::Input::key(k));
  return EM_TRUE;
}

// What a screen reader meets: the host's description of the screen, with
// the house ads over it, as JSON for the page (library_velkaro.js builds the
// DOM from it): [role, name, id, l, t, r, b, disabled, pressed, focused, font, x, y, wrap, align].
void mirror(double now) {
  if (!app->mirrorDue || now - app->mirroredAt < 200) return;
  app->mirrorDue = false;
  app->mirroredAt = now;
  std::vector<eng::AccessItem>& items = app->access;
  app->host.describe(items);
  // The same screen as last sent (a button breathing, a sprite's frame): no
  // text is made of it.
  auto same = [](const eng::AccessItem& a, const eng::AccessItem& b) {
    return a.role == b.role && a.name == b.name && a.id == b.id && a.box.l == b.box.l && a.box.t == b.box.t &&
           a.box.r == b.box.r && a.box.b == b.box.b && a.disabled == b.disabled && a.pressed == b.pressed &&
           a.focused == b.focused && a.font == b.font && a.x == b.x && a.y == b.y && a.wrap == b.wrap &&
           a.align == b.align;
  };
  if (std::equal(items.begin(), items.end(), app->mirroredItems.begin(), app->mirroredItems.end(), same)) return;
  app->mirroredItems = items;
  pf::JsonLine& j = app->mirror;
  j.clear();
  j.open('[');
  for (const eng::AccessItem& it : items) {
    j.open('[').num(it.role).str(it.name).num((double)it.id).num(it.box.l).num(it.box.t).num(it.box.r).num(it.box.b);
    j.boolean(it.disabled).num(it.pressed).boolean(it.focused).num(it.font).num(it.x).num(it.y).num(it.wrap);
    j.num((int)it.align).close(']');
  }
  j.close(']');
  if (j.text() == app->mirrored) return;
  app->mirrored = j.text();
  vk_mirror(app->mirrored.c_str());
}

// The pictures of the screen just started, then of the next one in the
// screen order, for the page to decode in that order (before they are drawn).
void wantPictures(int screen) {
  std::vector<int>& w = app->wanted;
  w.clear();
  int last = screen + 1;
  if (app->inChain) last = std::max(last, app->rt->screenId("rmmain") + 1);
  for (int s = screen; s <= last && s < app->rt->screenCount(); ++s) {
    const eng::ScreenDef& def = app->rt->screen(s);
    if (def.background >= 0) w.push_back(def.background);
    for (const eng::Placement& p : def.items) {
      int sp = p.sprite >= 0 ? p.sprite : app->rt->kindSprite(p.kind);
      if (sp >= 0) w.push_back(sp);
    }
    if (const eng::Look* look = app->rt->look()) look->pictures(def.background, w);
    w.push_back(-1);  // the end of one screen's pictures
  }
  vk_want(w.data(), (int)w.size(), app->rt->screen(screen).background);
}

void runFrame(double now);

// A link to a level (?level=N): the level opens as its tile opens it when it
// has been reached; otherwise the level map, with a notice.
void openLinkedLevel(int L) {
  if (L < 1 || L > vk::kLevels) return;
  eng::Runtime& rt = *app->rt;
  rt.queueHandler([&rt, L] {
    if (L == 1 || app->game.state.high >= L) {
      app->game.state.skor = L;
      rt.gotoScreen(app->game.levelScreen(L));
    } else {
      rt.gotoScreen("rmain");
      rt.showMessage("Level " + std::to_string(L) + " belum terbuka", false);
    }
  });
}

void tick() {
  double now = emscripten_get_now();
  if (app->nextFrameAt == 0) app->nextFrameAt = now;
  // A timer calls 30 times a second (no display frame is asked for while
  // nothing changes); a touch may call sooner, see push().
  if (now + 2.0 < app->nextFrameAt) return;
  // On a still screen the timer calls less often: the frames due since run now.
  for (int n = 0; n < kStillFrames && app->running; ++n) {
    runFrame(now);
    if (!app->slow || now + 2.0 < app->nextFrameAt) break;
  }
  bool slow = !app->inChain && app->stillFor >= kStillAfter;
  if (slow != app->slow && app->running) {
    app->slow = slow;
    app->timerMs = (int)(kFrameMs * (slow ? kStillFrames : 1));
    emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, app->timerMs);
  }
}

// The loop's timer: the game's frame when one is due; then it wakes for the
// next at that frame's time. A frame that ran late (the page was busy) brings
// the next one sooner, by up to two fifths of a frame, so that each frame still
// has a display frame of its own and the game's clock keeps to the wall clock (the
// start-up chain's three seconds stay three seconds); one that woke early
// wakes again when its frame is due.
void onTimer() {
  const double start = emscripten_get_now();  // (the timer counts its wait from here)
  const uint64_t before = app->rt->frameNumber();
  tick();
  if (!app->running || app->slow) return;
  const bool ran = app->rt->frameNumber() != before;
  double ms = app->nextFrameAt - start;
  if (ms > kFrameMs - 1.5) ms = kFrameMs;  // on time (the timer's own jitter is no lateness)
  ms = std::clamp(ms, ran ? kFrameMs * 0.6 : 1.0, kFrameMs);
  const int wait = (int)std::lround(ms);
  if (wait == app->timerMs) return;
  app->timerMs = wait;
  emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, wait);
}

void runFrame(double now) {
  app->lastFrameAt = now;
  app->nextFrameAt += kFrameMs;
  // Back from a hidden tab, or held up for more than a few frames: carry on
  // from now rather than catch up. (Up to that, the next frames come sooner,
  // see onTimer; a still screen runs the frames due since its last wake-up.)
  const double catchUp = app->inChain ? kChainCatchUpMs : kStillFrames * kFrameMs;
  if (app->nextFrameAt < now - catchUp) app->nextFrameAt = now + kFrameMs;
  // What the ads said comes first (the host). The runtime takes a press and
  // its release in two frames, as on a phone.
  uint64_t painted = app->platform.paintedFrames();
  app->host.iterate();
  app->pending = false;
  app->stillFor = app->platform.paintedFrames() == painted ? app->stillFor + 1 : 0;
  if (app->stillFor == 0) app->mirrorDue = true;
  int screen = app->rt->currentScreen();
  if (screen != app->screen && screen >= 0) {
    app->screen = screen;
    const std::string& name = app->rt->currentScreenName();
    if (name == "rmmain") app->inChain = false;
    wantPictures(screen);
    vk_screen(name.c_str(), app->game.spokenScreen(name).c_str(), name == "rmmain");
    app->mirroredAt = -1e9;  // a new screen is read at once
    if (!app->linkTaken && name == "rmmain") {
      app->linkTaken = true;
      openLinkedLevel(vk_level_link());
    }
  }
  // After the first level solved, the browser is asked to keep the progress.
  if (!app->persistAsked && app->game.state.high > 1) {
    app->persistAsked = true;
    vk_persist();
  }
  if (!app->rt->ended()) mirror(now);
  if (app->rt->ended()) {
    app->running = false;
    emscripten_cancel_main_loop();
    app->host.quit();
  }
}

}  // namespace

extern "C" {

// The saved progress, the fonts and the pictures are in: the game starts.
EMSCRIPTEN_KEEPALIVE void vk_ready() {
  if (!app || app->running) return;
  app->running = true;
  emscripten_set_main_loop(onTimer, 0, 0);
  emscripten_set_main_loop_timing(EM_TIMING_SETTIMEOUT, (int)kFrameMs);
  if (paused()) {
    emscripten_pause_main_loop();
    return;
  }
  // The first frame now, not on the next display frame the loop waits for.
  tick();
}

// The level data is in the game's folder (the page fetched it once the first
// frame was painted; the splash and the logo need none of it), or could not
// be had: read and checked, or the game stops with what went wrong.
EMSCRIPTEN_KEEPALIVE void vk_levels_in() {
  if (!app || !app->rt) return;
  const std::string err = vk::finishStart(app->game, app->host.platform());
  if (err.empty()) return;
  app->running = false;
  emscripten_cancel_main_loop();
  vk_fail(err.c_str());
}

// `goes`: the game goes on again from now (the host's word).
void pauseOrGo(bool goes) {
  if (!app->running) return;
  if (paused()) {
    emscripten_pause_main_loop();
  } else if (goes) {
    app->nextFrameAt = 0;  // on from now, no catching up
    emscripten_resume_main_loop();
  }
}

// The page is hidden (another tab, the phone locked) or shown again.
EMSCRIPTEN_KEEPALIVE void vk_hidden(int hidden) {
  if (!app) return;
  pauseOrGo(app->host.setHidden(hidden != 0));
}

// The phone is turned sideways (the page shows its card) or upright again.
EMSCRIPTEN_KEEPALIVE void vk_turned(int turned) {
  if (!app) return;
  const bool goes = app->host.setTurned(turned != 0);
  if (turned) app->pending = false;
  pauseOrGo(goes);
}

// The player's wish for less motion (prefers-reduced-motion), at start and when it changes.
EMSCRIPTEN_KEEPALIVE void vk_reduced_motion(int on) {
  if (!app) return;
  app->platform.setReducedMotion(on != 0);
}

// The browser's back gesture.
EMSCRIPTEN_KEEPALIVE void vk_back() { push(pf::Input::Back, 0, 0); }

// A screen reader pressed a control of the page's copy: a tap at its centre.
EMSCRIPTEN_KEEPALIVE void vk_tap(double x, double y) {
  push(pf::Input::Press, x, y);
  push(pf::Input::Release, x, y);
}

// A screen reader's cursor went to a control: the keyboard's focus follows.
EMSCRIPTEN_KEEPALIVE void vk_focus(double serial) {
  if (!app || !app->rt || !app->running) return;
  app->rt->focusOn((uint64_t)serial);
  app->mirrorDue = true;
}

// How the page's last background save to IndexedDB ended (1 done, 0 not).
EMSCRIPTEN_KEEPALIVE void vk_saved(int ok) {
  if (app) app->platform.savedToDisk(ok != 0);
}

// The browser's answer to a clipboard copy (0 copied, else failed).
EMSCRIPTEN_KEEPALIVE void vk_notice(int result) {
  push(pf::Input::shared(result == 0 ? pf::ShareOutcome::Copied : pf::ShareOutcome::NotCopied));
}

// ---- the read-only hook of the browser tests (window.velkaro)

EMSCRIPTEN_KEEPALIVE char* vk_dbg_arg() {
  static char buf[256];
  return buf;
}

EMSCRIPTEN_KEEPALIVE const char* vk_dbg_screen() {
  static std::string s;
  s = !app || !app->rt ? "" : app->rt->ended() ? "ended" : app->rt->currentScreenName();
  return s.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* vk_dbg_state() {
  static std::string s;
  pf::JsonLine j;
  j.open('{').key("screen").str(vk_dbg_screen());
  if (app) app->game.state.write(j);
  j.key("frame").num(app && app->rt ? (double)app->rt->frameNumber() : -1);
  j.key("painted").num(app ? (double)app->platform.paintedFrames() : 0);
  j.key("modal").boolean(app && app->rt && app->rt->modalOpen());
  j.key("message").str(app ? app->platform.lastMessage() : "");
  // The house ads: a card up (and where its close button is), a banner and where.
  pf::HouseAds* ads = app ? app->host.ads() : nullptr;
  j.key("card").boolean(ads && ads->cardShown());
  j.key("banner").str(!ads || !ads->bannerShown() ? "" : ads->bannerAtTop() ? "top" : "bottom");
  j.key("closeX").num(ads ? ads->closeX() : 0).key("closeY").num(ads ? ads->closeY() : 0);
  j.close('}');
  s = j.text();
  return s.c_str();
}

EMSCRIPTEN_KEEPALIVE void vk_dbg_paint_whole() {
  if (app) app->platform.paintLastWhole();
}

EMSCRIPTEN_KEEPALIVE const char* vk_dbg_box(const char* kind, int i) {
  static std::string s;
  s = "null";
  if (!app || !app->rt) return s.c_str();
  eng::Element* e = app->rt->find(std::string_view(kind), i);
  eng::Box b;
  if (e && e->box(b)) {
    pf::JsonLine j;
    j.open('{').key("l").num(b.l).key("t").num(b.t).key("r").num(b.r).key("b").num(b.b);
    j.key("frame").num(e->frame).close('}');
    s = j.text();
  }
  return s.c_str();
}

}  // extern "C"

int main() {
  app = new App;
  vk_init(kRoot);
  // Progress is written inline (the page's IndexedDB save runs in the
  // background), with house ads: no ad network serves the web build. A page
  // that sets window.velkaroHouseAds = 'unpaced' before the game starts is
  // shown every card and banner the game asks for (the browser tests of the
  // cards themselves).
  vk::Host::Options options;
  options.writerThread = false;
  options.houseAds = true;
  options.levelsLater = true;  // fetched once the first frame is painted: vk_levels_in
  if (EM_ASM_INT({ return window.velkaroHouseAds === 'unpaced' ? 1 : 0; }))
    options.pacing = pf::AdPacing::Rules::unpaced();
  std::string err = app->host.init(app->game, options);
  if (!err.empty()) {
    vk_fail(err.c_str());
    return 1;
  }
  app->rt = &app->host.runtime();
  app->rt->recordTexts(true);  // for the page's copy of the screen
  pf::WebPlatform::defineAssets(app->game.assets);

  emscripten_set_touchstart_callback(kCanvas, nullptr, EM_FALSE, onTouch);
  emscripten_set_touchend_callback(kCanvas, nullptr, EM_FALSE, onTouch);
  emscripten_set_touchcancel_callback(kCanvas, nullptr, EM_FALSE, onTouch);
  emscripten_set_mousedown_callback(kCanvas, nullptr, EM_FALSE, onMouse);
  emscripten_set_mouseup_callback(kCanvas, nullptr, EM_FALSE, onMouse);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onKey);

  vk_prepare(kRoot, app->rt->screenCount() > 0 ? app->rt->screen(0).background : -1);
  return 0;
}
