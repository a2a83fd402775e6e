// The frame loop's rules, on small test kinds and a recording platform.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime.h"

namespace {

// Runs the frame loop on small elements that write a line to a shared log for each event, then
// checks which lines are there and in what order. The fixture builds a new runtime with a few
// registered kinds, and a test adds screens, feeds input frame by frame and reads the log.
// Elements and the platform reach the log through a global pointer that SetUp must set before
// anything runs. Most tests clear the log after the first frame, so that lines from the screen's
// start don't count.
struct Log {
  std::vector<std::string> lines;
  void add(const std::string& s) { lines.push_back(s); }
  bool has(const std::string& s) const {
    for (auto& l : lines)
      if (l == s) return true;
    return false;
  }
  // Gives the first match, or -1 if there is none. A missing line therefore sorts before every
  // other, so an order check means something only when the earlier line is known to be there.
  int index(const std::string& s) const {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == s) return (int)i;
    return -1;
  }
};

// The fixture owns the log; this only points at it, since elements are made by factories that take
// no arguments.
Log* gLog;
// Written by Goer and read by Seer, to show what a new screen's elements see. SetUp puts it back
// to 0.
double gValue = 0;

// Logs the screens and the end of the game.
struct LogPlatform : pf::NullPlatform {
  void screenStarted(std::string_view n) override { gLog->add("screen " + std::string(n)); }
  void endGame() override { gLog->add("end"); }
};

// Logs every event it gets, with its tag.
struct Probe : eng::Element {
  std::string tag;
  explicit Probe(std::string t) : tag(std::move(t)) {}
  void onCreate() override { gLog->add(tag + " create"); }
  void onStart() override { gLog->add(tag + " start"); }
  void onEnd() override { gLog->add(tag + " end"); }
  void onStep() override { gLog->add(tag + " step"); }
  void onDraw() override { gLog->add(tag + " draw"); }
  void onPress() override { gLog->add(tag + " press"); }
  void onRelease() override { gLog->add(tag + " release"); }
  void onTimer(int t) override { gLog->add(tag + " timer" + std::to_string(t)); }
};

// On press: asks for screen B, then sets a value.
struct Goer : Probe {
  Goer() : Probe("goer") {}
  void onPress() override {
    // The request must not switch screens inside this call: the two lines after it still run on
    // the old screen, and the value they set must be seen by the new one.
    rt().gotoScreen("B");
    gValue = 42;
    gLog->add("goer pressed");
  }
};

// Sees the value at creation.
struct Seer : Probe {
  Seer() : Probe("seer") {}
  // Replaces the Probe's create line, so "seer create" is not logged, while the other events still
  // log with the tag.
  void onCreate() override { gLog->add("seer sees " + std::to_string((int)gValue)); }
};

struct Timed : Probe {
  Timed() : Probe("timed") {}
  void onCreate() override {
    // Set at frame 0, this fires at frame 3. Set again there, it fires at frame 6.
    timer[0] = 3;
    gLog->add("timed create");
  }
  void onTimer(int t) override {
    gLog->add("timed fire " + std::to_string(rt().frameNumber()));
    // A timer that has fired stays off unless it is set again, so the repeat depends on this line.
    if (t == 0) timer[0] = 3;  // repeats
  }
};

struct Spawner : Probe {
  Spawner() : Probe("spawner") {}
  void onPress() override {
    gLog->add("spawner press");
    // Placed at 0,0, under the very touch that creates it, so the test can tell that a new element
    // doesn't receive a press already being handled.
    rt().create(rt().kindId("probe"), 0, 0);
  }
};

// On press: opens a modal box (as a locked button does); logs when it is answered.
struct Locker : Probe {
  Locker() : Probe("locker") {}
  void onPress() override {
    gLog->add("locker press");
    rt().showMessage("Terkunci", true, [] { gLog->add("answered"); });
  }
};

class EngineTest : public ::testing::Test {
 protected:
  Log log;
  LogPlatform platform;
  eng::Assets assets;
  // Declared last and so destroyed first, while the platform and assets it was given still exist.
  std::unique_ptr<eng::Runtime> rt;

  // Runs before each test, and some tests call it again to start a case on a new runtime. It
  // doesn't clear the log, so a test that reuses it must do that itself where old lines matter.
  void SetUp() override {
    gLog = &log;
    gValue = 0;
    // load returns an error text, empty on success. The ok picture has its origin in its middle,
    // so at (180, 390) it covers 120 to 240 across and 368 to 412 down.
    ASSERT_EQ(assets.load("[sprites.box]\nsize = [10, 10]\n[sprites.ok]\nsize = [120, 44]\norigin = [60, 22]\n"), "");
    rt = std::make_unique<eng::Runtime>(platform, assets);
    int box = assets.sprite("box");
    // The box picture is 10 x 10 and gives an element its touch area: one placed at x 20 is hit by
    // a press at 25 but not by one at 5.
    rt->registerKind("probe", box, [] { return std::make_unique<Probe>("probe"); });
    rt->registerKind("goer", box, [] { return std::make_unique<Goer>(); });
    rt->registerKind("seer", box, [] { return std::make_unique<Seer>(); });
    rt->registerKind("timed", box, [] { return std::make_unique<Timed>(); });
    rt->registerKind("spawner", box, [] { return std::make_unique<Spawner>(); });
    rt->registerKind("locker", box, [] { return std::make_unique<Locker>(); });
    eng::MessageStyle style;
    style.ok = assets.sprite("ok");
    rt->setMessageStyle(style);
  }
  // Kinds are looked up by name here, so they must be registered first. Screens keep the order in
  // which they are added, and the first added is the one the game starts on.
  void screen(const std::string& name, std::vector<std::pair<std::string, double>> items) {
    eng::ScreenDef d;
    d.name = name;
    // Each item stands at y 0, so x alone keeps them apart: at 0 and 20 the 10-wide boxes don't
    // overlap.
    for (auto& [k, x] : items) d.items.push_back({rt->kindId(k), x, 0, -1, -1});
    rt->addScreen(d);
  }
  void frame(std::vector<pf::Input> in = {}) { rt->frame(in); }
  static pf::Input press(double x, double y) { return {pf::Input::Press, x, y, 0}; }
  static pf::Input release(double x, double y) { return {pf::Input::Release, x, y, 0}; }
};

TEST_F(EngineTest, GotoIsDeferredAndTheNewScreenSeesValuesSetAfterTheRequest) {
  screen("A", {{"goer", 0}, {"probe", 20}});
  screen("B", {{"seer", 0}});
  frame();
  log.lines.clear();
  frame({press(5, 5)});
  EXPECT_TRUE(log.has("goer pressed"));
  EXPECT_TRUE(log.has("seer sees 42"));
  // These four checks form one chain: the handler finishes, the old screen's elements end, the new
  // screen is announced, its elements are created, and only then do they start.
  EXPECT_LT(log.index("goer pressed"), log.index("probe end"));
  EXPECT_LT(log.index("probe end"), log.index("screen B"));
  EXPECT_LT(log.index("screen B"), log.index("seer sees 42"));
  EXPECT_LT(log.index("seer sees 42"), log.index("seer start"));
  // The new screen's elements take part in the rest of the frame.
  EXPECT_TRUE(log.has("seer step"));
  EXPECT_TRUE(log.has("seer draw"));
  // The old screen is gone before the step part of the frame, so its other element gets no step in
  // it.
  EXPECT_FALSE(log.has("probe step"));
}

TEST_F(EngineTest, FrameOrderIsTimersInputStepDraw) {
  screen("A", {{"timed", 0}});
  frame();  // frame 0: created, timer armed at 3
  frame();
  frame();
  // Earlier frames logged steps and draws too, and index finds the first match, so only frame 3
  // may be in the log.
  log.lines.clear();
  frame({press(5, 5)});  // frame 3: the timer fires, then the press, the step, the drawing
  ASSERT_TRUE(log.has("timed fire 3"));
  EXPECT_LT(log.index("timed fire 3"), log.index("timed press"));
  EXPECT_LT(log.index("timed press"), log.index("timed step"));
  EXPECT_LT(log.index("timed step"), log.index("timed draw"));
}

TEST_F(EngineTest, TimerRepeatsWhenSetAgainAndDiesWithItsElement) {
  screen("A", {{"timed", 0}, {"goer", 20}});
  screen("B", {{"probe", 0}});
  // Seven frames are numbers 0 to 6, enough for the timer to fire at 3 and 6 and be set for 9.
  for (int i = 0; i < 7; ++i) frame();
  EXPECT_TRUE(log.has("timed fire 3"));
  EXPECT_TRUE(log.has("timed fire 6"));
  frame({press(25, 5)});  // frame 7: leave A
  // Frames 8 to 17, which pass both 9 and 12, when the timer would have fired had it outlived its
  // screen.
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_FALSE(log.has("timed fire 9"));
  EXPECT_FALSE(log.has("timed fire 12"));
}

TEST_F(EngineTest, DeactivatedElementsGetNoEventsAndAreNotDrawn) {
  screen("A", {{"probe", 0}, {"timed", 20}});
  frame();
  rt->deactivateKind(rt->kindId("probe"));
  rt->deactivateKind(rt->kindId("timed"));
  log.lines.clear();
  // Frames 1 to 5 pass frame 3, when the timer set at creation would fire, so this covers timers
  // as well as presses, steps and draws.
  for (int i = 0; i < 5; ++i) frame({press(5, 5), press(25, 5)});
  // The message is built only when the check fails, so front() is not called on an empty log.
  EXPECT_TRUE(log.lines.empty()) << log.lines.front();
  rt->setFrameAll(0);
  // find passes over deactivated elements, though the screen still lists this one.
  EXPECT_EQ(rt->find(rt->kindId("probe")), nullptr);
}

TEST_F(EngineTest, AnElementCreatedDuringAFrameStepsAndDrawsInThatFrame) {
  screen("A", {{"spawner", 0}});
  frame();
  log.lines.clear();
  frame({press(5, 5)});
  EXPECT_LT(log.index("spawner press"), log.index("probe create"));
  EXPECT_TRUE(log.has("probe step"));
  EXPECT_TRUE(log.has("probe draw"));
  EXPECT_FALSE(log.has("probe press"));  // the touch was before it
}

TEST_F(EngineTest, PressesReachOnlyElementsUnderTheTouch) {
  screen("A", {{"probe", 0}, {"timed", 20}});
  frame();
  log.lines.clear();
  frame({press(25, 5)});
  EXPECT_TRUE(log.has("timed press"));
  EXPECT_FALSE(log.has("probe press"));
  // This touch hits nothing. The log isn't cleared in between, so the last check covers both
  // frames.
  frame({press(100, 100)});
  EXPECT_FALSE(log.has("probe press"));
}

TEST_F(EngineTest, ModalMessageFreezesTheGameUntilDismissedThenItsActionRuns) {
  screen("A", {{"timed", 0}});
  frame();
  bool acted = false;
  rt->showMessage("Terkunci", true, [&] { acted = true; });
  log.lines.clear();
  // Frames run while the box is up must not advance this number, or timers would run on behind it.
  uint64_t f = rt->frameNumber();
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(rt->frameNumber(), f);
  EXPECT_FALSE(log.has("timed step"));
  EXPECT_FALSE(acted);
  // The answer takes effect within its own frame: the action runs, the box closes and the game
  // steps again.
  frame({{pf::Input::Dismiss, 0, 0, 0}});
  EXPECT_TRUE(acted);
  EXPECT_FALSE(rt->modalOpen());
  EXPECT_TRUE(log.has("timed step"));
}

// The box's OK button (120 x 44 around 180, 390) lies over the locker (10 x 10 at 180, 390).
TEST_F(EngineTest, OkAnswersOnlyATouchThatWentDownOnItAfterTheBoxAppeared) {
  // The point 185,395 lies both in the locker, 180 to 190 by 390 to 400, and in the OK button that
  // later covers it. The other point is on neither.
  const pf::Input onOk = press(185, 395), offOk = press(10, 10);
  const auto up = [](pf::Input in) { return release(in.x, in.y); };
  const struct {
    const char* what;
    // The outer list is frames, the inner one the input of a single frame. A press and its release
    // given together are handled over two frames, which is why that case ends with an empty frame.
    std::vector<std::vector<pf::Input>> frames;  // after the press that opened the box
    bool answered;
  } cases[] = {
      {"the release of the touch that opened the box", {{up(onOk)}}, false},
      {"that release, then a whole tap on OK", {{up(onOk)}, {onOk}, {up(onOk)}}, true},
      {"a tap on OK with the press and release in one frame's input", {{up(onOk)}, {onOk, up(onOk)}, {}}, true},
      {"down on OK, released beside it", {{up(onOk)}, {onOk}, {up(offOk)}}, false},
      {"down beside OK, released on it", {{up(onOk)}, {offOk}, {up(onOk)}}, false},
      {"a later touch down beside OK, then a release on it", {{up(onOk)}, {onOk}, {offOk}, {up(onOk)}}, false},
      {"the back key", {{{pf::Input::Back, 0, 0, 0}}}, true},
      {"Return", {{pf::Input::key(pf::Key::Return)}}, true},
      {"Escape", {{pf::Input::key(pf::Key::Escape)}}, true},
      {"a letter", {{pf::Input::key(pf::Key::A)}}, false},
  };
  // Closing the window while a box is up ends the game; the box is not answered.
  {
    screen("A", {});
    frame();
    // The locker is made by hand on an empty screen, because the screen helper can only place
    // items at y 0.
    rt->runAsHandler([&] { rt->create(rt->kindId("locker"), 180, 390); });
    frame({onOk});
    ASSERT_TRUE(rt->modalOpen());
    frame({{pf::Input::Quit, 0, 0, 0}});
    EXPECT_TRUE(rt->ended());
    EXPECT_TRUE(log.has("end"));
    EXPECT_FALSE(log.has("answered"));
  }
  for (const auto& c : cases) {
    // The Quit above ended the first runtime, and a case may leave its box open, so each case
    // starts on a new one.
    SetUp();
    screen("A", {});
    frame();
    rt->runAsHandler([&] { rt->create(rt->kindId("locker"), 180, 390); });
    frame({onOk});  // the press lands on the locker under OK and opens the box
    ASSERT_TRUE(rt->modalOpen()) << c.what;
    // Drops the press that opened the box, so the last check below sees only presses that came
    // through while it was up.
    log.lines.clear();
    for (const auto& in : c.frames) frame(in);
    EXPECT_EQ(log.has("answered"), c.answered) << c.what;
    EXPECT_EQ(rt->modalOpen(), !c.answered) << c.what;
    // While the box is up, nothing under it hears a touch.
    EXPECT_FALSE(log.has("locker press")) << c.what;
  }
}

TEST_F(EngineTest, APressAndItsReleaseAreHandledInTwoFrames) {
  screen("A", {{"probe", 0}});
  frame();
  log.lines.clear();
  // Only the first press is handled in this frame. The release would share a frame with its own
  // press, so it waits, and the second press waits behind it to keep the order.
  frame({press(5, 5), release(5, 5), press(5, 5)});
  EXPECT_TRUE(log.has("probe press"));
  EXPECT_FALSE(log.has("probe release"));
  log.lines.clear();
  frame();  // the release, and the press behind it, come in the next frame
  EXPECT_TRUE(log.has("probe release"));
  EXPECT_TRUE(log.has("probe press"));
  EXPECT_LT(log.index("probe release"), log.index("probe press"));
  // An element's tap is the same: down now, up in the next frame.
  log.lines.clear();
  rt->tap(*rt->find(rt->kindId("probe")));
  frame();
  EXPECT_TRUE(log.has("probe press"));
  EXPECT_FALSE(log.has("probe release"));
  log.lines.clear();
  frame();
  EXPECT_TRUE(log.has("probe release"));
  EXPECT_FALSE(log.has("probe press"));
}

TEST_F(EngineTest, NamesAreResolvedOnceAndAMissingOneIsNamed) {
  screen("A", {});
  screen("B", {});
  const struct {
    const char* kind;
    const char* screenName;
    const char* error;
  } cases[] = {
      {"timed", "B", ""},
      {"timer", "B", "no element kind 'timer'"},
      {"probe", "b", "no screen 'b'"},  // names match exactly, case included
  };
  for (const auto& c : cases) {
    // The name may be asked for before it is known to exist. The id behind the pointer is read
    // only after resolveNames has reported no error.
    const eng::Named* k = rt->kindNamed(c.kind);
    const eng::Named* s = rt->screenNamed(c.screenName);
    EXPECT_EQ(rt->resolveNames(), c.error) << c.kind << " " << c.screenName;
    if (!*c.error) {
      EXPECT_EQ(k->id, rt->kindId("timed"));
      // Screens are numbered from 0 in the order added, so B is 1.
      EXPECT_EQ(s->id, 1);
    }
    // A new runtime for the next case, so a wrong name asked for here doesn't fail that one as
    // well.
    SetUp();
    screen("A", {});
    screen("B", {});
  }
}

TEST_F(EngineTest, ScreenOrderStopsAtBothEnds) {
  screen("A", {});
  screen("B", {});
  frame();
  // The change of screen is complete when runAsHandler returns, so the name can be checked without
  // running a frame.
  rt->runAsHandler([&] { rt->gotoPrev(); });
  EXPECT_EQ(rt->currentScreenName(), "A");
  rt->runAsHandler([&] { rt->gotoNext(); });
  EXPECT_EQ(rt->currentScreenName(), "B");
  rt->runAsHandler([&] { rt->gotoNext(); });
  EXPECT_EQ(rt->currentScreenName(), "B");
}

}  // namespace
