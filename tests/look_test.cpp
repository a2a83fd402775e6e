// The look layer of the frame loop: what the platform is given moves, the
// game's own state and drawing log do not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime.h"

namespace {

struct Drawn {
  int sprite, frame;
  double x, y, scale;
  uint32_t tint;
  double alpha;
};

struct Recorder : pf::NullPlatform {
  std::vector<Drawn> sprites;
  std::vector<std::pair<double, double>> texts;
  void beginFrame(int) override {
    sprites.clear();
    texts.clear();
  }
  void drawSprite(int s, int f, double x, double y, double scale, uint32_t tint, double alpha) override {
    sprites.push_back({s, f, x, y, scale, tint, alpha});
  }
  void drawText(int, std::string_view, double x, double y, uint32_t, pf::Align, double) override {
    texts.push_back({x, y});
  }
};

int gMark = -1;

// A button that draws itself, a mark of another picture and a caption.
struct Button : eng::Element {
  void onDraw() override {
    drawSelf();
    rt().drawSprite(gMark, 0, 5, 5, 1, pf::kNoTint);
    rt().drawText(0, "caption", x, y + 20, 0, pf::Align::Left);
  }
};
struct Plain : eng::Element {};

// Held: half size about the box centre and darker; released: 1.5 for one
// frame, then as drawn; "whole" moves everything the element draws.
struct TestLook : eng::Look {
  bool whole = false;
  int fade = 0;
  int fadeFrames() const override { return fade; }
  eng::Motion motion(const eng::Runtime&, const eng::Element& e) override {
    eng::Motion m;
    eng::Box b;
    if (!e.box(b)) return m;
    m.cx = (b.l + b.r) / 2;
    m.cy = (b.t + b.b) / 2;
    m.whole = whole;
    if (e.held()) {
      m.scale = 0.5;
      m.shade = 0.5;
    } else if (e.sinceRelease() == 0) {
      m.scale = 1.5;
    }
    return m;
  }
};

class LookTest : public ::testing::Test {
 protected:
  Recorder pf;
  eng::Assets assets;
  std::unique_ptr<eng::Runtime> rt;
  TestLook look;
  int btn = -1, mark = -1, bg = -1;

  void SetUp() override {
    ASSERT_EQ(assets.load("[sprites.btn]\nsize = [40, 20]\n[sprites.mark]\nsize = [4, 4]\n"
                          "[sprites.bg]\nsize = [360, 640]\n"),
              "");
    btn = assets.sprite("btn");
    mark = assets.sprite("mark");
    bg = assets.sprite("bg");
    gMark = mark;
    rt = std::make_unique<eng::Runtime>(pf, assets);
    rt->registerKind("button", btn, [] { return std::make_unique<Button>(); });
    rt->registerKind("plain", btn, [] { return std::make_unique<Plain>(); });
    eng::ScreenDef a{"A", bg, {{rt->kindId("button"), 100, 200}}};
    eng::ScreenDef b{"B", -1, {{rt->kindId("plain"), 10, 10}}};
    rt->addScreen(a);
    rt->addScreen(b);
    rt->recordDraws(true);
    rt->setLook(&look);
  }
  void frame(std::vector<pf::Input> in = {}) { rt->frame(in); }
  const Drawn* button() const {
    for (const Drawn& d : pf.sprites)
      if (d.sprite == btn) return &d;
    return nullptr;
  }
};

TEST_F(LookTest, HeldLooksPressedOnlyOnTheWayToThePlatform) {
  frame();
  ASSERT_NE(button(), nullptr);
  EXPECT_EQ(button()->scale, 1);
  EXPECT_EQ(button()->tint, pf::kNoTint);

  frame({{pf::Input::Press, 110, 210}});
  eng::Element* e = rt->find(rt->kindId("button"));
  ASSERT_TRUE(e->held());
  // Half size about the box centre (120, 210), darker.
  EXPECT_DOUBLE_EQ(button()->scale, 0.5);
  EXPECT_DOUBLE_EQ(button()->x, 110);
  EXPECT_DOUBLE_EQ(button()->y, 205);
  EXPECT_EQ(button()->tint, 0x808080u);
  // The game sees the button as it was: place, scale, box, and the log of what it drew.
  EXPECT_EQ(e->x, 100);
  EXPECT_EQ(e->scale, 1);
  eng::Box b;
  ASSERT_TRUE(e->box(b));
  EXPECT_EQ(b.r - b.l, 40);
  ASSERT_FALSE(rt->drawnSprites().empty());
  EXPECT_EQ(rt->drawnSprites()[0].scale, 1);
  EXPECT_EQ(rt->drawnSprites()[0].tint, pf::kNoTint);
  // The other picture and the caption stay where they were drawn.
  EXPECT_EQ(pf.sprites.back().x, 5);
  EXPECT_EQ(pf.texts.at(0).second, 220);

  frame();  // still down
  EXPECT_DOUBLE_EQ(button()->scale, 0.5);
  frame({{pf::Input::Release, 300, 600}});  // let go anywhere: the spring
  EXPECT_FALSE(e->held());
  EXPECT_EQ(e->sinceRelease(), 1u);  // the frame of the release has passed
  EXPECT_DOUBLE_EQ(button()->scale, 1.5);
  frame();
  EXPECT_EQ(button()->scale, 1);
  EXPECT_EQ(button()->tint, pf::kNoTint);
}

TEST_F(LookTest, AWholeMotionMovesAllTheElementDraws) {
  look.whole = true;
  frame({{pf::Input::Press, 110, 210}});
  EXPECT_DOUBLE_EQ(pf.sprites.back().x, 120 + (5 - 120) * 0.5);
  EXPECT_DOUBLE_EQ(pf.texts.at(0).second, 210 + (220 - 210) * 0.5);
  // A touch that misses the button holds nothing.
  frame({{pf::Input::Release, 110, 210}});
  frame({{pf::Input::Press, 300, 600}});
  EXPECT_FALSE(rt->find(rt->kindId("button"))->held());
}

TEST_F(LookTest, ANewScreenFadesInOverTheLastPictures) {
  look.fade = 3;
  frame();
  frame();
  rt->queueHandler([&] { rt->gotoScreen("B"); });
  std::vector<double> oldAlpha;
  for (int i = 0; i < 5; ++i) {
    frame();
    double a = 0;
    for (const Drawn& d : pf.sprites)
      if (d.sprite == bg) a = d.alpha;  // the old background, drawn again over the new screen
    oldAlpha.push_back(a);
  }
  EXPECT_EQ(oldAlpha, (std::vector<double>{0.75, 0.5, 0.25, 0, 0}));
  // Without fade frames a screen change is a cut.
  look.fade = 0;
  rt->queueHandler([&] { rt->gotoScreen("A"); });
  frame();
  rt->queueHandler([&] { rt->gotoScreen("B"); });
  frame();
  for (const Drawn& d : pf.sprites) EXPECT_NE(d.sprite, bg);
}

TEST_F(LookTest, ElementsKnowTheirAgeAndTheScreenItsFirstTouch) {
  frame();
  frame();
  eng::Element* e = rt->find(rt->kindId("button"));
  EXPECT_EQ(e->age(), rt->frameNumber() - 0);
  EXPECT_EQ(e->sinceRelease(), ~0ull);
  EXPECT_FALSE(rt->touchedOnScreen());
  frame({{pf::Input::Press, 300, 600}});
  EXPECT_TRUE(rt->touchedOnScreen());
  rt->queueHandler([&] { rt->gotoScreen("B"); });
  frame();
  EXPECT_FALSE(rt->touchedOnScreen());
  EXPECT_EQ(rt->screenAge(), 1u);
  frame();
  EXPECT_EQ(rt->screenAge(), 2u);
}

}  // namespace
