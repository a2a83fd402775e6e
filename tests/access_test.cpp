// The screen as a screen reader meets it, the keyboard's focus, and less
// motion: the runtime's rules on small test kinds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime.h"

namespace {

std::vector<std::string> gPressed;

// A control named `name`; logs its presses.
struct Control : eng::Element {
  std::string name;
  explicit Control(std::string n) : name(std::move(n)) {}
  void describe(eng::Access& a) const override {
    a.role = eng::Access::Button;
    a.name = name;
  }
  void onPress() override { gPressed.push_back(name); }
  void onKey(pf::Key k) override { gPressed.push_back(name + " key " + std::to_string((int)k)); }
};

// Draws a text and says nothing of itself: its text is read.
struct Label : eng::Element {
  void onDraw() override { rt().drawText(0, "teka-teki", 180, 75, 0x404040, pf::Align::Center); }
};

// Draws a number that its name says instead.
struct Badge : eng::Element {
  void describe(eng::Access& a) const override {
    a.role = eng::Access::Text;
    a.name = "Level 7";
    a.texts = false;
  }
  void onDraw() override { rt().drawText(0, "7", 20, 54, 0xFFFFFF, pf::Align::Center); }
};

// Shows a message box when pressed.
struct Asker : Control {
  Asker() : Control("tanya") {}
  void onPress() override { rt().showMessage("Terkunci", true); }
};

// Pressed, it goes and ends the game: the frame stops before it draws.
struct Quitter : Control {
  Quitter() : Control("keluar") {}
  void onPress() override {
    rt().destroy(this);
    rt().endGame();
  }
};

struct Platform : pf::NullPlatform {
  bool reduced = false;
  std::vector<std::string> sprites;
  bool reducedMotion() override { return reduced; }
  void drawSprite(int, int, double x, double y, double scale, uint32_t, double alpha) override {
    sprites.push_back(std::to_string((int)x) + "," + std::to_string((int)y) + " s" + std::to_string(scale) +
                      " a" + std::to_string(alpha).substr(0, 4));
  }
};

// A look that draws everything at half its size (about the corner), 10 units
// to the right, half faded.
struct Wobble : eng::Look {
  eng::Motion motion(const eng::Runtime&, const eng::Element&) override {
    eng::Motion m;
    m.dx = 10;
    m.scale = 0.5;
    m.alpha = 0.5;
    return m;
  }
};

class AccessTest : public ::testing::Test {
 protected:
  Platform platform;
  eng::Assets assets;
  std::unique_ptr<eng::Runtime> rt;

  void SetUp() override {
    gPressed.clear();
    ASSERT_EQ(assets.load("[sprites.box]\nsize = [40, 40]\n[sprites.ok]\nsize = [120, 44]\norigin = [60, 22]\n"), "");
    rt = std::make_unique<eng::Runtime>(platform, assets);
    rt->recordTexts(true);
    int box = assets.sprite("box");
    for (const char* n : {"A", "B", "C", "D"})
      rt->registerKind(n, box, [n] { return std::make_unique<Control>(n); });
    rt->registerKind("label", -1, [] { return std::make_unique<Label>(); });
    rt->registerKind("badge", -1, [] { return std::make_unique<Badge>(); });
    rt->registerKind("asker", box, [] { return std::make_unique<Asker>(); });
    rt->registerKind("quitter", box, [] { return std::make_unique<Quitter>(); });
    eng::MessageStyle style;
    style.ok = assets.sprite("ok");
    rt->setMessageStyle(style);
  }
  void screen(const std::string& name, std::vector<std::tuple<std::string, double, double>> items) {
    eng::ScreenDef d;
    d.name = name;
    for (auto& [k, x, y] : items) d.items.push_back({rt->kindId(k), x, y, -1, -1});
    rt->addScreen(d);
  }
  void frame(std::vector<pf::Input> in = {}) { rt->frame(in); }
  void keys(std::vector<pf::Key> ks) {
    for (pf::Key k : ks) {
      frame({pf::Input::key(k)});
      frame();  // what a key taps is released in the next frame
    }
  }
  // The description as "role:name", focus marked with a star.
  std::vector<std::string> read() {
    std::vector<eng::AccessItem> items;
    rt->describe(items);
    static const char* const kRoles[] = {"button", "text", "status", "dialog"};
    std::vector<std::string> out;
    for (auto& i : items) out.push_back(std::string(kRoles[i.role]) + ":" + i.name + (i.focused ? "*" : ""));
    return out;
  }
};

TEST_F(AccessTest, TheScreenIsReadTopToBottomThenLeftToRightWithItsTexts) {
  // Placed out of order; C and B stand in one row a few units apart.
  screen("S", {{"D", 200, 500}, {"C", 200, 300}, {"badge", 0, 0}, {"B", 20, 304}, {"label", 0, 0}, {"A", 100, 100}});
  frame();
  EXPECT_EQ(read(), (std::vector<std::string>{"text:Level 7", "text:teka-teki", "button:A", "button:B",
                                               "button:C", "button:D"}));
}

// An element gone in a frame that ended before drawing is not read, though
// no frame has sorted the screen since (the sanitizer build of the suite
// stops on a read of the freed element).
TEST_F(AccessTest, WhatWentIsNotReadWhenTheFrameEndedBeforeDrawing) {
  screen("S", {{"quitter", 100, 100}, {"B", 100, 300}});
  frame();
  ASSERT_EQ(read(), (std::vector<std::string>{"button:keluar", "button:B"}));
  keys({pf::Key::Tab});
  frame({pf::Input::key(pf::Key::Return)});
  EXPECT_EQ(read(), (std::vector<std::string>{"button:B"}));
}

TEST_F(AccessTest, TabAndArrowsWalkTheControlsInReadingOrderAndEnterOrSpacePressThem) {
  screen("S", {{"C", 200, 300}, {"A", 100, 100}, {"B", 20, 304}});
  frame();
  // Before any move no control has the focus, and Enter goes to the elements.
  keys({pf::Key::Return});
  EXPECT_EQ(gPressed, (std::vector<std::string>{"C key 13", "A key 13", "B key 13"}));
  gPressed.clear();
  struct Case {
    pf::Key key;
    const char* focused;
  };
  const Case walk[] = {
      {pf::Key::Tab, "A"},     {pf::Key::Tab, "B"},  {pf::Key::Right, "C"}, {pf::Key::Down, "A"},  // wraps
      {pf::Key::BackTab, "C"}, {pf::Key::Left, "B"}, {pf::Key::Up, "A"},
  };
  for (const Case& c : walk) {
    keys({c.key});
    ASSERT_NE(rt->focused(), nullptr);
    EXPECT_EQ(static_cast<const Control*>(rt->focused())->name, c.focused) << "after key " << (int)c.key;
  }
  keys({pf::Key::Tab, pf::Key::Return, pf::Key::Space});
  EXPECT_EQ(gPressed, (std::vector<std::string>{"B", "B"}));
  EXPECT_EQ(read()[1], "button:B*");
  // A letter hides the ring: Enter goes to the elements again, Space does nothing.
  gPressed.clear();
  keys({pf::Key::A, pf::Key::Return, pf::Key::Space});
  EXPECT_FALSE(rt->focusShown());
  EXPECT_EQ(gPressed.size(), 6u);
  EXPECT_EQ(gPressed.back(), "B key 13");
}

TEST_F(AccessTest, AMessageBoxIsADialogAnsweredByEnterSpaceOrEscapeAndTheFocusStays) {
  screen("S", {{"A", 100, 100}, {"asker", 100, 300}});
  frame();
  for (pf::Key answer : {pf::Key::Return, pf::Key::Space, pf::Key::Escape}) {
    keys({pf::Key::Tab, pf::Key::Tab, pf::Key::Return});
    ASSERT_TRUE(rt->modalOpen());
    EXPECT_EQ(read(), (std::vector<std::string>{"dialog:Terkunci", "button:OK*"}));
    // Tab does not leave the box.
    keys({pf::Key::Tab});
    EXPECT_TRUE(rt->modalOpen());
    keys({answer});
    EXPECT_FALSE(rt->modalOpen()) << "answered by key " << (int)answer;
    EXPECT_EQ(read()[1], "button:tanya*");
  }
}

TEST_F(AccessTest, ANewScreenStartsWithoutAFocusAndTheRingComesBackOnTheFirstControl) {
  screen("S", {{"A", 100, 100}});
  screen("T", {{"B", 100, 100}, {"C", 100, 300}});
  frame();
  keys({pf::Key::Tab});
  rt->runAsHandler([&] { rt->gotoScreen("T"); });
  frame();
  // The ring is still shown, on the first control of the new screen.
  EXPECT_EQ(read(), (std::vector<std::string>{"button:B*", "button:C"}));
}

TEST_F(AccessTest, LessMotionDrawsAMovedElementInPlaceOnlyFaded) {
  Wobble look;
  rt->setLook(&look);
  screen("S", {{"A", 100, 100}});
  for (bool reduced : {false, true}) {
    platform.reduced = reduced;
    platform.sprites.clear();
    frame();
    ASSERT_EQ(platform.sprites.size(), 1u);
    EXPECT_EQ(platform.sprites[0], reduced ? "100,100 s1.000000 a0.50" : "60,50 s0.500000 a0.50");
  }
}

}  // namespace
