// The desktop renderer: where pictures and texts land, their colours, the
// text cache, and the shots of the real game.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <set>

#include "platform/common/dir_storage.h"
#include "platform/measure/text_measure.h"
#include "platform/sdl/offscreen.h"
#include "platform/sdl/raster.h"
#include "platform/sdl/window_pixels.h"
#include "sdl_test_support.h"

namespace {

using vk::sdl::Layout;
using vk::sdl::OffscreenPainter;

// ------------------------------------------------------------------ layout

TEST(SdlLayout, FitsTheScreenAndLetterboxes) {
  struct Case {
    int w, h;
    double scale;
    SDL_Rect rect;
  } cases[] = {
      {360, 640, 1, {0, 0, 360, 640}},       // exactly the screen
      {720, 1280, 2, {0, 0, 720, 1280}},     // twice
      {1000, 640, 1, {320, 0, 360, 640}},    // too wide: bars left and right
      {360, 1000, 1, {0, 180, 360, 640}},    // too tall: bars above and below
      {540, 1280, 1.5, {0, 160, 540, 960}},  // width decides
      {405, 720, 1.125, {0, 0, 405, 720}},   // a fractional scale
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    Layout l = Layout::fit(c.w, c.h);
    EXPECT_DOUBLE_EQ(l.scale, c.scale);
    EXPECT_EQ(l.rect.x, c.rect.x);
    EXPECT_EQ(l.rect.y, c.rect.y);
    EXPECT_EQ(l.rect.w, c.rect.w);
    EXPECT_EQ(l.rect.h, c.rect.h);
    // Output pixels map back onto the logical screen: its corners and middle.
    EXPECT_NEAR(l.logicalX(c.rect.x), 0, 1e-9);
    EXPECT_NEAR(l.logicalY(c.rect.y), 0, 1e-9);
    EXPECT_NEAR(l.logicalX(c.rect.x + 180 * c.scale), 180, 1e-9);
    EXPECT_NEAR(l.logicalY(c.rect.y + 640 * c.scale), 640, 1e-9);
  }
}

// ------------------------------------------------------------------ a small scene

// A game folder of its own: a white bar, a two-frame picture (red, blue),
// two pictures whose files are missing, and the game's riddle face.
struct Scene {
  t::DataDir root;
  eng::Assets assets;
  std::unique_ptr<OffscreenPainter> painter;
  uint64_t now = 0;

  static std::string svg(int w, int h, const char* fill) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" +
           std::to_string(h) + "\" viewBox=\"0 0 " + std::to_string(w) + " " + std::to_string(h) +
           "\"><rect width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) + "\" fill=\"" + fill +
           "\"/></svg>";
  }
  explicit Scene(bool withMissing = true) {
    pf::makeDirs(root.path + "/assets/fonts");
    root.write("assets/fonts/Cabin-Bold.otf", t::readFile(std::string(VELKARO_SOURCE_DIR) + "/assets/fonts/Cabin-Bold.otf"));
    pf::makeDirs(root.path + "/assets/sprites/white");
    pf::makeDirs(root.path + "/assets/sprites/pair");
    root.write("assets/sprites/white/0.svg", svg(20, 10, "#FFFFFF"));
    root.write("assets/sprites/pair/0.svg", svg(10, 10, "#FF0000"));
    root.write("assets/sprites/pair/1.svg", svg(10, 10, "#0000FF"));
    std::string err = assets.load(
        "[sprites.white]\nsize = [20, 10]\norigin = [10, 5]\n"
        "[sprites.pair]\nsize = [10, 10]\nframes = 2\n"
        + std::string(withMissing ? "[sprites.missing_one]\nsize = [30, 30]\n"
                                    "[sprites.missing_two]\nsize = [30, 30]\n" : "") +
        "[fonts.f]\nface = \"Cabin-Bold.otf\"\nsize = 20\n");
    EXPECT_EQ(err, "");
    painter = std::make_unique<OffscreenPainter>(assets, root.path);
    // The first frame makes the canvas; from then on its clock is ours.
    frame([](OffscreenPainter&) {});
    painter->canvas()->setClock([this] { return now; });
  }
  void frame(const std::function<void(OffscreenPainter&)>& draw) {
    painter->beginFrame(-1);
    draw(*painter);
    painter->endFrame();
  }
  uint32_t at(int x, int y) const { return painter->pixel(x, y); }
  int sprite(const char* name) const { return assets.sprite(name); }
  // The box of every pixel brighter than the black background.
  SDL_Rect ink() const {
    int l = 360, t = 640, r = -1, b = -1;
    for (int y = 0; y < 640; ++y)
      for (int x = 0; x < 360; ++x) {
        uint32_t p = at(x, y);
        if (t::channel(p, 0) > 80 || t::channel(p, 8) > 80 || t::channel(p, 16) > 80) {
          l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
        }
      }
    return r < 0 ? SDL_Rect{0, 0, 0, 0} : SDL_Rect{l, t, r - l + 1, b - t + 1};
  }
};

TEST(SdlCanvas, SpritesStandAtTheirOriginAndScale) {
  Scene sc;
  struct Case {
    const char* what;
    double x, y, scale;
    SDL_Rect expect;  // on screen
  } cases[] = {
      {"at its origin", 100, 100, 1, {90, 95, 20, 10}},
      {"twice the size, around the origin", 100, 100, 2, {80, 90, 40, 20}},
      {"pressed look, 1.1 times", 200, 300, 1.1, {189, 295, 22, 11}},
      {"cut by the screen's corner", 0, 0, 1, {0, 0, 10, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sc.frame([&](OffscreenPainter& p) { p.drawSprite(sc.sprite("white"), 0, c.x, c.y, c.scale, pf::kNoTint, 1); });
    SDL_Rect got = sc.ink();
    EXPECT_EQ(got.x, c.expect.x);
    EXPECT_EQ(got.y, c.expect.y);
    EXPECT_EQ(got.w, c.expect.w);
    EXPECT_EQ(got.h, c.expect.h);
  }
}

TEST(SdlCanvas, TintAlphaAndFrames) {
  Scene sc;
  struct Case {
    const char* what;
    const char* sprite;
    int frame;
    uint32_t tint;
    double alpha;
    uint32_t expect;
  } cases[] = {
      {"as it is", "white", 0, pf::kNoTint, 1, 0xFFFFFF},
      {"tinted red (the press look)", "white", 0, 0xFF0000, 1, 0xFF0000},
      {"tinted and half seen", "white", 0, 0x00FF00, 0.5, 0x008000},
      {"half seen", "white", 0, pf::kNoTint, 0.5, 0x808080},
      {"frame 0", "pair", 0, pf::kNoTint, 1, 0xFF0000},
      {"frame 1", "pair", 1, pf::kNoTint, 1, 0x0000FF},
      {"past the last frame: the last", "pair", 7, pf::kNoTint, 1, 0x0000FF},
      {"before the first: the first", "pair", -1, pf::kNoTint, 1, 0xFF0000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both pictures have their origin at the top-left (pair) or the middle (white) of 150,150.
    sc.frame([&](OffscreenPainter& p) { p.drawSprite(sc.sprite(c.sprite), c.frame, 150, 150, 1, c.tint, c.alpha); });
    EXPECT_LE(t::colourDistance(sc.at(152, 151), c.expect), 2) << std::hex << sc.at(152, 151);
  }
  // Nothing is left behind: a fresh frame starts black.
  sc.frame([](OffscreenPainter&) {});
  EXPECT_EQ(sc.at(152, 151), 0u);
}

TEST(SdlCanvas, MissingPicturesAreCardsOfTheirOwnColour) {
  Scene sc;
  auto colourOf = [&](const char* name) {
    sc.frame([&](OffscreenPainter& p) { p.drawSprite(sc.sprite(name), 0, 100, 100, 1, pf::kNoTint, 1); });
    SDL_Rect got = sc.ink();
    EXPECT_EQ(got.x, 100);
    EXPECT_EQ(got.y, 100);
    EXPECT_EQ(got.w, 30);
    EXPECT_EQ(got.h, 30);
    return sc.at(115, 115);
  };
  uint32_t one = colourOf("missing_one"), two = colourOf("missing_two");
  EXPECT_NE(one, 0u);
  EXPECT_NE(one, two);
  EXPECT_EQ(colourOf("missing_one"), one);
  // The corners are rounded off.
  EXPECT_EQ(sc.at(100, 100), 0u);
  // The art arrives while the game runs: a while later the file is drawn.
  pf::makeDirs(sc.root.path + "/assets/sprites/missing_one");
  sc.root.write("assets/sprites/missing_one/0.svg", Scene::svg(30, 30, "#00FF00"));
  sc.now += 1000;
  EXPECT_EQ(colourOf("missing_one"), one);
  sc.now += 1500;
  EXPECT_EQ(colourOf("missing_one"), 0x00FF00u);
}

TEST(SdlCanvas, FillRectBlends) {
  Scene sc;
  sc.frame([&](OffscreenPainter& p) {
    p.drawSprite(sc.sprite("white"), 0, 100, 100, 1, pf::kNoTint, 1);
    p.fillRect(0, 0, 360, 640, 0x000000, 0.5);
    p.fillRect(10, 20, 30, 40, 0xFF0000, 1);
  });
  EXPECT_LE(t::colourDistance(sc.at(100, 100), 0x808080), 2);  // the bar under the dark veil
  EXPECT_EQ(sc.at(10, 20), 0xFF0000u);
  EXPECT_EQ(sc.at(39, 59), 0xFF0000u);
  EXPECT_EQ(sc.at(40, 60), 0u);
}

// ------------------------------------------------------------------ pictures rasterised ahead

TEST(SdlPictures, RasterisedAheadAreDrawnWithoutRasterisingInTheFrame) {
  Scene sc;
  vk::sdl::Canvas& c = *sc.painter->canvas();
  c.rasteriseAhead(1 << 20);
  c.finishAhead();
  for (auto [name, frame] : {std::pair{"white", 0}, {"pair", 0}, {"pair", 1}}) {
    SCOPED_TRACE(std::string(name) + " " + std::to_string(frame));
    EXPECT_TRUE(c.holds(sc.sprite(name), frame));
  }
  EXPECT_FALSE(c.holds(sc.sprite("missing_one"), 0));
  uint64_t late = c.latePictures(), made = c.picturesMade();
  sc.frame([&](OffscreenPainter& p) {
    p.drawSprite(sc.sprite("white"), 0, 100, 100, 1, pf::kNoTint, 1);
    p.drawSprite(sc.sprite("pair"), 1, 150, 150, 1, pf::kNoTint, 1);
    p.drawSprite(sc.sprite("missing_one"), 0, 200, 200, 1, pf::kNoTint, 1);
  });
  EXPECT_EQ(c.latePictures(), late);
  EXPECT_EQ(c.picturesMade(), made);
  EXPECT_EQ(sc.at(100, 100), 0xFFFFFFu);
  EXPECT_EQ(sc.at(155, 155), 0x0000FFu);
  EXPECT_NE(sc.at(215, 215), 0u);  // the missing picture's card
}

TEST(SdlPictures, BeyondTheBudgetTheTextureSeenLongestAgoGoesAndComesBackUnpacked) {
  Scene sc(false);
  vk::sdl::Canvas& c = *sc.painter->canvas();
  // Textures for the bar (20 x 10) and one frame of the pair (10 x 10), or
  // for both frames, not for all three.
  const size_t budget = (20 * 10 + 10 * 10) * 4;
  c.rasteriseAhead(budget);
  c.finishAhead();
  for (auto [name, frame] : {std::pair{"white", 0}, {"pair", 0}, {"pair", 1}}) EXPECT_TRUE(c.holds(sc.sprite(name), frame));
  EXPECT_GT(c.packedBytes(), 0u);
  const uint64_t made = c.picturesMade();
  sc.frame([&](OffscreenPainter& p) { p.drawSprite(sc.sprite("white"), 0, 100, 100, 1, pf::kNoTint, 1); });
  EXPECT_TRUE(c.resident(sc.sprite("white"), 0));
  // A frame with both of the pair: the bar, drawn longest ago, makes room.
  sc.frame([&](OffscreenPainter& p) {
    p.drawSprite(sc.sprite("pair"), 0, 150, 150, 1, pf::kNoTint, 1);
    p.drawSprite(sc.sprite("pair"), 1, 170, 150, 1, pf::kNoTint, 1);
  });
  EXPECT_FALSE(c.resident(sc.sprite("white"), 0));
  EXPECT_TRUE(c.holds(sc.sprite("white"), 0));
  EXPECT_TRUE(c.resident(sc.sprite("pair"), 0));
  EXPECT_TRUE(c.resident(sc.sprite("pair"), 1));
  EXPECT_LE(c.pictureBytes(), budget);
  EXPECT_EQ(sc.at(155, 155), 0xFF0000u);
  EXPECT_EQ(sc.at(175, 155), 0x0000FFu);
  // The bar again: unpacked, not rasterised, and the same pixels.
  const uint64_t unpacked = c.picturesUnpacked(), late = c.latePictures();
  sc.frame([&](OffscreenPainter& p) { p.drawSprite(sc.sprite("white"), 0, 100, 100, 1, pf::kNoTint, 1); });
  EXPECT_EQ(sc.at(100, 100), 0xFFFFFFu);
  EXPECT_EQ(c.picturesUnpacked(), unpacked + 1);
  EXPECT_EQ(c.picturesMade(), made);
  EXPECT_EQ(c.latePictures(), late);
  EXPECT_LE(c.pictureBytes(), budget);
}

// Pictures of one size taking turns within a budget of one: the texture let
// go for the other is taken again, and shows the other's pixels.
TEST(SdlPictures, ATextureLetGoIsTakenAgainByAPictureOfItsSizeWithItsOwnPixels) {
  Scene sc(false);
  vk::sdl::Canvas& c = *sc.painter->canvas();
  const size_t budget = 10 * 10 * 4;
  c.rasteriseAhead(budget);
  c.finishAhead();
  const int pair = sc.sprite("pair");
  for (int round = 0; round < 4; ++round) {
    const int frame = round % 2;
    SCOPED_TRACE("round " + std::to_string(round));
    sc.frame([&](OffscreenPainter& p) { p.drawSprite(pair, frame, 150, 150, 1, pf::kNoTint, 1); });
    EXPECT_EQ(sc.at(155, 155), frame ? 0x0000FFu : 0xFF0000u);
    EXPECT_TRUE(c.resident(pair, frame));
    EXPECT_FALSE(c.resident(pair, 1 - frame));
    EXPECT_LE(c.pictureBytes(), budget);
  }
}

// The picture prepared (the next house-ad card) is unpacked between frames,
// not inside the one that draws it; drawn while on its way, it is waited for.
TEST(SdlPictures, APreparedPictureIsUnpackedBetweenFramesOrWaitedFor) {
  Scene sc(false);
  vk::sdl::Canvas& c = *sc.painter->canvas();
  c.rasteriseAhead(1 << 20);
  c.finishAhead();
  const int pair = sc.sprite("pair");
  ASSERT_FALSE(c.resident(pair, 0));
  c.prepare(pair, 0);
  // (The bound is against a hang: the helper thread may wait long on a busy machine.)
  for (int i = 0; i < 60000 && !c.resident(pair, 0); ++i) {
    SDL_Delay(1);
    c.takeFinished();
  }
  ASSERT_TRUE(c.resident(pair, 0));
  const uint64_t unpacked = c.picturesUnpacked();
  sc.frame([&](OffscreenPainter& p) { p.drawSprite(pair, 0, 150, 150, 1, pf::kNoTint, 1); });
  EXPECT_EQ(sc.at(155, 155), 0xFF0000u);
  EXPECT_EQ(c.picturesUnpacked(), unpacked);
  // Drawn in the frame right after it is asked for: the frame has it whole.
  c.prepare(pair, 1);
  sc.frame([&](OffscreenPainter& p) { p.drawSprite(pair, 1, 150, 150, 1, pf::kNoTint, 1); });
  EXPECT_EQ(sc.at(155, 155), 0x0000FFu);
  EXPECT_EQ(sc.at(150, 150), 0x0000FFu);
  EXPECT_EQ(sc.at(159, 159), 0x0000FFu);
  EXPECT_EQ(c.picturesUnpacked(), unpacked + 1);
}

// The same drawing through SDL (the off-screen painter) and straight onto a
// window's pixels (pixman, the screen cut into bands composited on threads
// of their own): the same picture, up to rounding, for pictures opaque and
// see-through, whole, faded, scaled, tinted and cut by the edge, across the
// bands, for texts, and in order with what SDL itself draws in between.
TEST(SdlPictures, DrawnOntoTheWindowAsSdlDrawsThem) {
  Scene sc;
  auto picture = [&sc](const std::string& name, const std::string& svg) {
    pf::makeDirs(sc.root.path + "/assets/sprites/" + name);
    sc.root.write("assets/sprites/" + name + "/0.svg", svg);
  };
  picture("glass",
          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"30\" viewBox=\"0 0 40 30\">"
          "<defs><linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"#FF8000\" stop-opacity=\"0\"/>"
          "<stop offset=\"1\" stop-color=\"#2060FF\" stop-opacity=\"1\"/></linearGradient></defs>"
          "<rect width=\"40\" height=\"30\" rx=\"8\" fill=\"url(#g)\"/></svg>");
  picture("wall", Scene::svg(360, 640, "#406080"));
  picture("stripes",
          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"40\" viewBox=\"0 0 40 40\">"
          "<rect width=\"40\" height=\"10\" fill=\"#FF0000\"/><rect y=\"10\" width=\"40\" height=\"10\" "
          "fill=\"#00FF00\"/><rect y=\"20\" width=\"40\" height=\"10\" fill=\"#0000FF\"/>"
          "<rect y=\"30\" width=\"40\" height=\"10\" fill=\"#FFFFFF\"/></svg>");
  eng::Assets assets;
  ASSERT_EQ(assets.load("[sprites.white]\nsize = [20, 10]\norigin = [10, 5]\n"
                        "[sprites.glass]\nsize = [40, 30]\n[sprites.wall]\nsize = [360, 640]\n"
                        "[sprites.missing_one]\nsize = [60, 60]\n[sprites.stripes]\nsize = [40, 40]\n"
                        "[fonts.f]\nface = \"Cabin-Bold.otf\"\nsize = 20\n"),
            "");
  OffscreenPainter painter(assets, sc.root.path);
  SDL_Window* win = SDL_CreateWindow("t", 0, 0, 360, 640, SDL_WINDOW_HIDDEN);
  ASSERT_NE(win, nullptr);
  SDL_Renderer* r = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
  ASSERT_NE(r, nullptr);
  {
    vk::sdl::Canvas direct(r, assets, sc.root.path);
    direct.drawOntoWindow();
    direct.setLayout(1, SDL_Rect{0, 0, 360, 640});
    direct.rasteriseAhead(64u << 20);
    direct.finishAhead();
    const int wall = assets.sprite("wall"), glass = assets.sprite("glass"), white = assets.sprite("white"),
              missing = assets.sprite("missing_one"), stripes = assets.sprite("stripes");
    struct Case {
      const char* what;
      std::function<void(pf::Drawing&)> draw;
      int tolerance;  // the largest difference of a channel
      int apart;      // pixels more than 3 apart: where a scaled picture's see-through edge is filtered
    } cases[] = {
        {"opaque, whole", [&](pf::Drawing& d) { d.drawSprite(white, 0, 100, 100, 1, pf::kNoTint, 1); }, 0, 0},
        {"see-through", [&](pf::Drawing& d) { d.drawSprite(glass, 0, 50, 60, 1, pf::kNoTint, 1); }, 3, 0},
        {"see-through, faded", [&](pf::Drawing& d) { d.drawSprite(glass, 0, 50, 60, 1, pf::kNoTint, 0.4); }, 3, 0},
        {"opaque, faded", [&](pf::Drawing& d) { d.drawSprite(white, 0, 100, 100, 1, pf::kNoTint, 0.5); }, 3, 0},
        {"scaled up", [&](pf::Drawing& d) { d.drawSprite(glass, 0, 50, 60, 2.5, pf::kNoTint, 1); }, 40, 1500},
        {"scaled down, faded", [&](pf::Drawing& d) { d.drawSprite(glass, 0, 50, 60, 0.9, pf::kNoTint, 0.7); }, 40, 300},
        {"tinted", [&](pf::Drawing& d) { d.drawSprite(glass, 0, 50, 60, 1, 0x8090A0, 1); }, 3, 0},
        {"cut by the screen's edge", [&](pf::Drawing& d) { d.drawSprite(glass, 0, 345, 630, 1, pf::kNoTint, 1); }, 3, 0},
        {"a veil", [&](pf::Drawing& d) { d.fillRect(20, 30, 200, 100, 0x102030, 0.6); }, 3, 0},
        // The bands meet at rows 160, 320 and 480 (of four).
        {"a veil over every band", [&](pf::Drawing& d) { d.fillRect(20, 30, 200, 590, 0x102030, 0.6); }, 3, 0},
        {"tinted and faded across two bands",
         [&](pf::Drawing& d) { d.drawSprite(stripes, 0, 50, 135, 1, 0x8090A0, 0.8); }, 3, 0},
        {"scaled, tinted and faded across two bands",
         [&](pf::Drawing& d) { d.drawSprite(stripes, 0, 50, 140, 2.5, 0x8090A0, 0.8); }, 40, 400},
        {"a text over a picture",
         [&](pf::Drawing& d) {
           d.drawSprite(glass, 0, 50, 300, 3, pf::kNoTint, 1);
           d.drawText(0, "Aku terbang tinggi", 180, 310, 0xFFEE88, pf::Align::Center, 300);
         },
         40, 1500},
        {"in order with a picture SDL draws",
         [&](pf::Drawing& d) {
           d.drawSprite(glass, 0, 40, 140, 2, pf::kNoTint, 1);
           d.drawSprite(missing, 0, 60, 150, 1, pf::kNoTint, 1);  // its card, drawn by SDL
           d.fillRect(70, 160, 40, 40, 0xFF0000, 0.5);
         },
         40, 1500},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      painter.beginFrame(wall);
      c.draw(painter);
      painter.endFrame();
      direct.beginFrame(wall);
      c.draw(direct);
      direct.endFrame();
      SDL_RenderFlush(r);
      SDL_Surface* out = SDL_GetWindowSurface(win);
      ASSERT_NE(out, nullptr);
      int worst = 0, differ = 0;
      for (int y = 0; y < 640; ++y)
        for (int x = 0; x < 360; ++x) {
          uint32_t a = painter.pixel(x, y), b = ((const uint32_t*)((const uint8_t*)out->pixels + y * out->pitch))[x];
          int d = 0;
          for (int sh : {0, 8, 16}) d = std::max(d, std::abs(t::channel(a, sh) - t::channel(b, sh)));
          worst = std::max(worst, d);
          differ += d > 3;
        }
      EXPECT_LE(worst, c.tolerance);
      EXPECT_LE(differ, c.apart);
    }
    EXPECT_GT(direct.picturesUnpacked(), 0u);
    EXPECT_EQ(direct.latePictures(), 0u);
  }
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(win);
}

// A picture a frame rasterises itself (not ready ahead) is held as those
// rasterised ahead are, where pixman draws the window: drawn by pixman (not
// SDL's slower blending), with the same pixels, whole and faded.
TEST(SdlPictures, RasterisedInTheFrameIsDrawnByPixmanAsIfAhead) {
  Scene sc(false);
  SDL_Window* win = SDL_CreateWindow("t", 0, 0, 360, 640, SDL_WINDOW_HIDDEN);
  ASSERT_NE(win, nullptr);
  SDL_Renderer* r = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
  ASSERT_NE(r, nullptr);
  std::vector<uint32_t> shown[2];
  for (int ahead = 0; ahead < 2; ++ahead) {
    SCOPED_TRACE(ahead ? "rasterised ahead" : "rasterised in the frame");
    vk::sdl::Canvas c(r, sc.assets, sc.root.path);
    c.drawOntoWindow();
    c.setLayout(1, SDL_Rect{0, 0, 360, 640});
    if (ahead) {
      c.rasteriseAhead(1 << 20);
      c.finishAhead();
    }
    const int white = sc.sprite("white"), pair = sc.sprite("pair");
    c.beginFrame(-1);
    c.drawSprite(white, 0, 100, 100, 1, pf::kNoTint, 1);
    c.drawSprite(pair, 1, 150, 150, 1, pf::kNoTint, 0.6);
    c.drawSprite(white, 0, 105, 102, 1, 0x8090A0, 0.5);
    c.endFrame();
    EXPECT_TRUE(c.drawnByPixman({{white, 0}, {pair, 1}}));
    SDL_Surface* out = SDL_GetWindowSurface(win);
    ASSERT_NE(out, nullptr);
    for (int y = 0; y < 640; ++y)
      for (int x = 0; x < 360; ++x) shown[ahead].push_back(((const uint32_t*)((const uint8_t*)out->pixels + y * out->pitch))[x] & 0xFFFFFF);
  }
  EXPECT_TRUE(shown[0] == shown[1]);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(win);
}

// A shape kept as its coverage alone (a text: a byte a pixel) and drawn in
// a colour lands as the very pixels of its picture in that colour,
// premultiplied, drawn over: over every background, across the bands, in
// more colours than are kept at once.
TEST(SdlPictures, AShapeDrawnFromItsCoverageIsItsPictureOfThatColour) {
  constexpr int W = 64, H = 48, kStride = W;
  std::vector<uint8_t> coverage((size_t)kStride * H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) coverage[(size_t)y * kStride + x] = (uint8_t)((x * 37 + y * 11) % 256);
  auto picture = [&](uint32_t rgb) {
    std::vector<uint32_t> px((size_t)W * H);
    for (size_t i = 0; i < px.size(); ++i) px[i] = (uint32_t)coverage[i] << 24 | (rgb & 0xFFFFFF);
    vk::sdl::premultiplyPixels(px.data(), W, H, W * 4);
    return px;
  };
  const uint32_t colours[] = {0xFFFFFF, 0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0x123456, 0xFFEE88, 0x404040,
                              0xB4AC9A, 0x9A9CC8, 0x010203, 0xFEFDFC, 0x7F8081, 0x336699, 0xC0FFEE, 0x800080,
                              0x008080, 0xDEAD00, 0x00BEEF, 0x5A5A5A};
  constexpr int OW = 160, OH = 200;
  auto background = [](std::vector<uint32_t>& out) {
    out.resize((size_t)OW * OH);
    for (int y = 0; y < OH; ++y)
      for (int x = 0; x < OW; ++x) out[(size_t)y * OW + x] = 0xFF000000u | (uint32_t)(x * 1.5) << 16 | (uint32_t)y << 8 | (x ^ y);
  };
  std::vector<uint32_t> a, b;
  background(a);
  background(b);
  SDL_Surface* sa = SDL_CreateRGBSurfaceWithFormatFrom(a.data(), OW, OH, 32, OW * 4, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* sb = SDL_CreateRGBSurfaceWithFormatFrom(b.data(), OW, OH, 32, OW * 4, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_TRUE(sa && sb);
  vk::sdl::WindowPixels asPictures(4), asShapes(4);
  ASSERT_TRUE(asPictures.target(sa, SDL_Rect{0, 0, OW, OH}));
  ASSERT_TRUE(asShapes.target(sb, SDL_Rect{0, 0, OW, OH}));
  vk::sdl::WindowPixels::Image* shape = vk::sdl::WindowPixels::wrapCoverage(coverage.data(), W, H, kStride);
  ASSERT_NE(shape, nullptr);
  std::vector<std::vector<uint32_t>> pictures;
  std::vector<vk::sdl::WindowPixels::Image*> wrapped;
  for (uint32_t c : colours) pictures.push_back(picture(c));
  for (auto& px : pictures) wrapped.push_back(vk::sdl::WindowPixels::wrap(px.data(), W, H, W * 4, false));
  for (size_t i = 0; i < std::size(colours); ++i) {
    // Each a little lower than the last, over the bands' edges (rows 50, 100 and 150).
    const SDL_Rect at{(int)(i * 5) % (OW - W), (int)(i * 7) % (OH - H), W, H};
    asPictures.draw(wrapped[i], W, H, at, 255, 0xFFFFFF);
    asShapes.draw(shape, W, H, at, 255, colours[i]);
  }
  asPictures.flush();
  asShapes.flush();
  int differ = 0;
  for (size_t i = 0; i < a.size(); ++i) differ += (a[i] & 0xFFFFFF) != (b[i] & 0xFFFFFF);
  EXPECT_EQ(differ, 0);
  for (auto* w : wrapped) vk::sdl::WindowPixels::release(w);
  vk::sdl::WindowPixels::release(shape);
  SDL_FreeSurface(sa);
  SDL_FreeSurface(sb);
}

// ------------------------------------------------------------------ window pixels

using vk::sdl::WindowPixels;

// A surface like the window's, its pixels a pattern of their own to begin with.
struct Target {
  static constexpr int W = 160, H = 200;
  std::vector<uint32_t> px;
  SDL_Surface* s = nullptr;
  Target() : px((size_t)W * H) {
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) px[(size_t)y * W + x] = 0xFF000000u | (uint32_t)(x * 1.5) << 16 | (uint32_t)y << 8 | (x ^ y);
    s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), W, H, 32, W * 4, SDL_PIXELFORMAT_RGB888);
  }
  ~Target() { SDL_FreeSurface(s); }
  Target(const Target&) = delete;
  Target& operator=(const Target&) = delete;
  // The pixels (their colours) that differ from the other's, in rows from..to.
  int differ(const Target& o, int from = 0, int to = H) const {
    int n = 0;
    for (size_t i = (size_t)from * W; i < (size_t)to * W; ++i) n += (px[i] & 0xFFFFFF) != (o.px[i] & 0xFFFFFF);
    return n;
  }
};

// A picture's pixels, premultiplied: colours and coverage that vary across
// it (seed apart), or all opaque.
std::vector<uint32_t> pictureOf(int w, int h, uint32_t seed, bool opaque) {
  std::vector<uint32_t> px((size_t)w * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const uint32_t a = opaque ? 255 : (uint32_t)(x * 255 / std::max(1, w - 1) + y * 7 + seed) % 256;
      px[(size_t)y * w + x] = a << 24 | (uint32_t)(x * 5 + seed) % 256 << 16 | (uint32_t)(y * 3 + seed * 7) % 256 << 8 | (x * y + seed) % 256;
    }
  if (!opaque) vk::sdl::premultiplyPixels(px.data(), w, h, w * 4);
  return px;
}

// A button: opaque within its edge (rounded, or square), a pixel of its
// edge half covered, and a faint shadow below it.
std::vector<uint32_t> buttonOf(int w, int h, uint32_t rgb, bool round = true) {
  std::vector<uint32_t> px((size_t)w * h);
  const double r = round ? std::min(w, h) * 0.3 : 0.5;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double cx = std::clamp(x + 0.5, r + 1, w - r - 1), cy = std::clamp(y + 0.5, r + 1, h - r - 4);
      const double inside = r - std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      const uint32_t a = inside >= 1 ? 255 : inside > 0 ? 96 : y > h / 2 ? 50 : 0;
      px[(size_t)y * w + x] = a << 24 | ((rgb & 0xFFFFFF) ^ (uint32_t)(x * 3 + y));
    }
  vk::sdl::premultiplyPixels(px.data(), w, h, w * 4);
  return px;
}

// The same pixels three bytes a pixel (blue, green, red), rows padded to words.
std::vector<uint8_t> threeBytesOf(const std::vector<uint32_t>& px, int w, int h, int& pitch) {
  pitch = (w * 3 + 3) & ~3;
  std::vector<uint8_t> out((size_t)pitch * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      for (int c = 0; c < 3; ++c) out[(size_t)y * pitch + x * 3 + c] = (uint8_t)(px[(size_t)y * w + x] >> (8 * c));
  return out;
}

// A picture drawn scaled or tinted lands from its copy as it does drawn
// straight (where no copy can be made: it begins above the clip): in the
// frames that draw it so first (straight), in the one that makes the copy
// and those that draw from it, and again after it was drawn at another size.
TEST(SdlWindowPixels, APictureDrawnFromItsCopyLandsAsDrawnStraight) {
  constexpr int PW = 50, PH = 40;
  const std::vector<uint32_t> clear = pictureOf(PW, PH, 3, false), solid = pictureOf(PW, PH, 9, true);
  struct Case {
    const char* what;
    bool opaque;
    int w, h;
    uint8_t alpha;
    uint32_t tint;
  } cases[] = {
      {"grown", false, 53, 42, 255, 0xFFFFFF},
      {"shrunk", false, 47, 37, 255, 0xFFFFFF},
      {"grown, faded", false, 55, 41, 140, 0xFFFFFF},
      {"shrunk and darkened (a button pressed)", false, 48, 38, 255, 0xD1D1D1},
      {"tinted at its size", false, PW, PH, 255, 0x80C040},
      {"tinted and faded", false, 51, 40, 90, 0x4080FF},
      {"opaque, grown", true, 54, 43, 255, 0xFFFFFF},
      {"opaque, shrunk and tinted", true, 46, 39, 255, 0xC0C0C0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint32_t> px = c.opaque ? solid : clear;
    WindowPixels::Image* img = WindowPixels::wrap(px.data(), PW, PH, PW * 4, c.opaque);
    ASSERT_NE(img, nullptr);
    const SDL_Rect at{37, 61, c.w, c.h};  // over the rows where four bands meet
    Target straight;
    {
      WindowPixels wp(1);
      ASSERT_TRUE(wp.target(straight.s, SDL_Rect{0, at.y + 1, Target::W, Target::H - at.y - 1}));
      wp.draw(img, PW, PH, at, c.alpha, c.tint);
      wp.flush();
      EXPECT_EQ(wp.copyBytes(), 0u);
    }
    WindowPixels wp(4);
    // Seen, made, drawn from; drawn at another size (its copy goes soon),
    // seen and made again.
    const int sizes[][2] = {{c.w, c.h},         {c.w, c.h},         {c.w, c.h}, {c.w, c.h}, {c.w + 3, c.h + 2},
                            {c.w + 3, c.h + 2}, {c.w + 3, c.h + 2}, {c.w, c.h}, {c.w, c.h}, {c.w, c.h}};
    for (size_t i = 0; i < std::size(sizes); ++i) {
      const auto& size = sizes[i];
      Target out;
      ASSERT_TRUE(wp.target(out.s, SDL_Rect{0, 0, Target::W, Target::H}));
      wp.draw(img, PW, PH, SDL_Rect{at.x, at.y, size[0], size[1]}, c.alpha, c.tint);
      wp.flush();
      EXPECT_EQ(wp.copyBytes() > 0, i + 1 >= WindowPixels::kSightings) << i;
      if (size[0] == c.w) {
        EXPECT_EQ(out.differ(straight, at.y + 1), 0);
      }
    }
    WindowPixels::release(img);
  }
}

// A frame painted in part lands the same whether one band composites it or
// four (cut to share the part), in the frame that makes its pictures'
// copies and in the next, and nothing lands outside the part.
TEST(SdlWindowPixels, APartLandsAlikeOnOneBandOrFour) {
  constexpr int PW = 30, PH = 24;
  std::vector<uint32_t> back = pictureOf(Target::W, Target::H, 5, true);
  int pitch = 0;
  std::vector<uint8_t> back3 = threeBytesOf(back, Target::W, Target::H, pitch);
  std::vector<std::vector<uint32_t>> pics;
  for (uint32_t seed = 0; seed < 12; ++seed) pics.push_back(pictureOf(PW, PH, seed * 17, false));
  WindowPixels::Image* bg = WindowPixels::wrap(back3.data(), Target::W, Target::H, pitch, true, true);
  std::vector<WindowPixels::Image*> imgs;
  for (auto& p : pics) imgs.push_back(WindowPixels::wrap(p.data(), PW, PH, PW * 4, false));
  auto frame = [&](WindowPixels& wp, int step) {
    wp.fill(SDL_Rect{0, 0, Target::W, Target::H}, 0, 255);
    wp.draw(bg, Target::W, Target::H, SDL_Rect{0, 0, Target::W, Target::H}, 255, 0xFFFFFF);
    for (size_t i = 0; i < imgs.size(); ++i) {
      // Breathing: a pixel larger every other frame, in a column and row of its own.
      const int grow = (step + (int)i) % 2;
      wp.draw(imgs[i], PW, PH, SDL_Rect{4 + (int)(i % 4) * 38, 6 + (int)(i / 4) * 64 + (int)i, PW + 2 + grow, PH + 1 + grow},
              255, i % 5 == 0 ? 0xC0C0C0 : 0xFFFFFF);
    }
    wp.fill(SDL_Rect{20, 90, 100, 30}, 0x336699, 128);
  };
  struct Case {
    const char* what;
    std::vector<SDL_Rect> part;
  } cases[] = {
      {"a small part (composited by the caller)", {{40, 70, 20, 12}}},
      {"four columns, most of the screen", {{2, 4, 36, 190}, {40, 4, 36, 190}, {78, 4, 36, 190}, {116, 4, 36, 190}}},
      {"the top and the bottom rows", {{0, 0, 160, 30}, {0, 170, 160, 30}}},
      {"one tall and one wide", {{0, 0, 20, 200}, {20, 100, 140, 40}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WindowPixels one(1), four(4);
    for (int step = 0; step < 2 * WindowPixels::kSightings; ++step) {
      SCOPED_TRACE("frame " + std::to_string(step));
      Target a, b, untouched;
      for (auto [wp, t] : {std::pair{&one, &a}, std::pair{&four, &b}}) {
        ASSERT_TRUE(wp->target(t->s, SDL_Rect{0, 0, Target::W, Target::H}));
        wp->clipTo(c.part.data(), (int)c.part.size());
        frame(*wp, step);
        wp->flush();
      }
      EXPECT_EQ(a.differ(b), 0);
      int outside = 0, inside = 0;
      for (int y = 0; y < Target::H; ++y)
        for (int x = 0; x < Target::W; ++x) {
          const SDL_Point p{x, y};
          bool in = false;
          for (const SDL_Rect& r : c.part) in = in || SDL_PointInRect(&p, &r);
          const size_t i = (size_t)y * Target::W + x;
          if (in) inside += (b.px[i] & 0xFFFFFF) != (untouched.px[i] & 0xFFFFFF);
          else outside += (b.px[i] & 0xFFFFFF) != (untouched.px[i] & 0xFFFFFF);
        }
      EXPECT_EQ(outside, 0);
      EXPECT_GT(inside, 0);
    }
  }
  for (auto* i : imgs) WindowPixels::release(i);
  WindowPixels::release(bg);
}

// A picture held in three bytes a pixel lands as the same picture held in
// four, at every width (the rows are converted several pixels at a time),
// whole (written straight into the target's rows) and faded, and within
// the part painted only.
TEST(SdlWindowPixels, ThreeBytePicturesLandAsTheirFourByteSelves) {
  for (int w : {1, 2, 3, 4, 5, 6, 7, 9, 13, 37, 150}) {
    const int h = 9;
    std::vector<uint32_t> four = pictureOf(w, h, (uint32_t)w, true);
    int pitch = 0;
    std::vector<uint8_t> three = threeBytesOf(four, w, h, pitch);
    WindowPixels::Image* as3 = WindowPixels::wrap(three.data(), w, h, pitch, true, true);
    WindowPixels::Image* as4 = WindowPixels::wrap(four.data(), w, h, w * 4, true);
    ASSERT_TRUE(as3 && as4);
    for (uint8_t alpha : {255, 100})
      for (bool part : {false, true}) {
        SCOPED_TRACE(std::to_string(w) + " wide, alpha " + std::to_string(alpha) + (part ? ", in part" : ""));
        Target a, b;
        const SDL_Rect cut{5, 12, 3 + w / 2, 5};
        for (auto [img, t] : {std::pair{as3, &a}, std::pair{as4, &b}}) {
          WindowPixels wp(2);
          ASSERT_TRUE(wp.target(t->s, SDL_Rect{0, 0, Target::W, Target::H}));
          if (part) wp.clipTo(&cut, 1);
          wp.draw(img, w, h, SDL_Rect{3, 10, w, h}, alpha, 0xFFFFFF);
          wp.flush();
        }
        EXPECT_EQ(a.differ(b), 0);
      }
    WindowPixels::release(as3);
    WindowPixels::release(as4);
  }
}

// What an opaque picture (or a fill) paints over wholly is left out, and the
// frame lands as if every drawing were composited in turn: what it covers
// only in part, or paints over faded, is drawn; a copy left out is made by
// the next drawing of it.
TEST(SdlWindowPixels, WhatAnOpaquePictureHidesIsLeftOutAlike) {
  constexpr int PW = 40, PH = 30;
  std::vector<uint32_t> solid = pictureOf(PW, PH, 11, true), clear = pictureOf(PW, PH, 4, false);
  std::vector<uint32_t> button = buttonOf(PW, PH, 0x5060A0), back = pictureOf(Target::W, Target::H, 2, true);
  int pitch = 0;
  std::vector<uint8_t> back3 = threeBytesOf(back, Target::W, Target::H, pitch);
  WindowPixels::Image* op = WindowPixels::wrap(solid.data(), PW, PH, PW * 4, true);
  WindowPixels::Image* tr = WindowPixels::wrap(clear.data(), PW, PH, PW * 4, false);
  std::vector<uint32_t> card = buttonOf(PW, PH, 0xA06050, false);
  WindowPixels::Image* bt = WindowPixels::wrap(button.data(), PW, PH, PW * 4, false);
  WindowPixels::Image* cd = WindowPixels::wrap(card.data(), PW, PH, PW * 4, false);
  WindowPixels::Image* bg = WindowPixels::wrap(back3.data(), Target::W, Target::H, pitch, true, true);
  ASSERT_TRUE(op && tr && bt && cd && bg);
  auto backdrop = [&](WindowPixels& wp) { wp.draw(bg, Target::W, Target::H, SDL_Rect{0, 0, Target::W, Target::H}, 255, 0xFFFFFF); };
  using Draw = std::function<void(WindowPixels&, bool)>;
  // Each drawing, and a flush after it when asked (nothing then can hide it).
  auto run = [](WindowPixels& wp, bool flushEach, std::initializer_list<std::function<void(WindowPixels&)>> steps) {
    for (auto& s : steps) {
      s(wp);
      if (flushEach) wp.flush();
    }
    wp.flush();
  };
  auto fill = [](SDL_Rect r, uint32_t rgb, uint8_t a) { return [=](WindowPixels& wp) { wp.fill(r, rgb, a); }; };
  auto pic = [](WindowPixels::Image* i, SDL_Rect r, uint8_t a, uint32_t tint = 0xFFFFFF) {
    return [=](WindowPixels& wp) { wp.draw(i, PW, PH, r, a, tint); };
  };
  const Draw cases[] = {
      [&](WindowPixels& wp, bool e) { run(wp, e, {fill({10, 10, 40, 30}, 0xFF0000, 255), pic(op, {10, 10, 40, 30}, 255)}); },
      [&](WindowPixels& wp, bool e) { run(wp, e, {fill({10, 10, 42, 30}, 0xFF0000, 255), pic(op, {10, 10, 40, 30}, 255)}); },
      [&](WindowPixels& wp, bool e) { run(wp, e, {pic(tr, {12, 12, 30, 20}, 255), pic(op, {10, 10, 40, 30}, 128)}); },
      [&](WindowPixels& wp, bool e) { run(wp, e, {pic(tr, {12, 12, 30, 20}, 200), pic(op, {5, 5, 60, 50}, 255, 0x808080)}); },
      [&](WindowPixels& wp, bool e) { run(wp, e, {pic(op, {10, 10, 40, 30}, 255), pic(tr, {12, 12, 30, 20}, 255)}); },
      [&](WindowPixels& wp, bool e) {
        run(wp, e, {pic(tr, {20, 20, 45, 33}, 255), fill({0, 0, 160, 200}, 0x102030, 255), pic(tr, {20, 20, 45, 33}, 255)});
      },
      [&](WindowPixels& wp, bool e) { run(wp, e, {fill({0, 0, 160, 200}, 0, 255), fill({30, 30, 20, 20}, 0xFFFFFF, 255)}); },
      // Buttons over the backdrop, which is left out where they are opaque:
      // at their size, grown, shrunk and darkened, faded, half off the
      // screen, one over another.
      [&](WindowPixels& wp, bool e) {
        run(wp, e, {fill({0, 0, 160, 200}, 0, 255), backdrop, pic(bt, {10, 10, PW, PH}, 255), pic(bt, {60, 15, PW + 3, PH + 2}, 255),
                    pic(bt, {110, 20, PW - 3, PH - 2}, 255, 0xB0B0B0), pic(bt, {10, 80, PW + 1, PH}, 180),
                    pic(bt, {-15, 130, PW, PH}, 255), pic(bt, {60, 120, PW + 9, PH + 7}, 255), pic(tr, {65, 125, PW, PH}, 255),
                    pic(bt, {75, 135, PW, PH}, 255)});
      },
      [&](WindowPixels& wp, bool e) {
        run(wp, e, {backdrop, pic(cd, {10, 10, PW, PH}, 255), pic(cd, {60, 15, PW + 3, PH + 2}, 255), pic(cd, {110, 20, PW - 3, PH - 2}, 255),
                    pic(cd, {10, 80, PW + 1, PH + 1}, 255), pic(cd, {60, 80, PW - 1, PH - 1}, 255, 0x909090)});
      },
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    for (bool part : {false, true}) {
      SCOPED_TRACE(part ? "in part" : "whole");
      Target together, inTurn;
      WindowPixels a(4), b(4);
      const SDL_Rect cut[] = {{0, 0, 160, 60}, {40, 100, 70, 80}};
      for (auto [wp, t] : {std::pair{&a, &together}, std::pair{&b, &inTurn}}) {
        ASSERT_TRUE(wp->target(t->s, SDL_Rect{0, 0, Target::W, Target::H}));
        if (part) wp->clipTo(cut, 2);
      }
      cases[i](a, false);
      cases[i](b, true);
      EXPECT_EQ(together.differ(inTurn), 0);
    }
  }
  for (auto* img : {op, tr, bt, cd, bg}) WindowPixels::release(img);
}

// The copies hold no more than their budget however many pictures are drawn
// scaled (the others are drawn straight, and land alike), and go once their
// pictures are no longer drawn.
TEST(SdlWindowPixels, CopiesKeepWithinTheirBudgetAndGo) {
  constexpr int PW = 200, PH = 190, kPictures = 40;  // each copy about 150 KiB
  std::vector<std::vector<uint32_t>> pics;
  std::vector<WindowPixels::Image*> imgs;
  for (int i = 0; i < kPictures; ++i) pics.push_back(pictureOf(PW, PH, (uint32_t)i * 13, false));
  for (auto& p : pics) imgs.push_back(WindowPixels::wrap(p.data(), PW, PH, PW * 4, false));
  WindowPixels wp(4), straight(4);
  for (int frame = 0; frame < 4; ++frame) {
    Target a, b;
    ASSERT_TRUE(wp.target(a.s, SDL_Rect{0, 0, Target::W, Target::H}));
    // Begins a row above its clip: drawn straight, with no copy.
    ASSERT_TRUE(straight.target(b.s, SDL_Rect{0, 1, Target::W, Target::H - 1}));
    for (int i = 0; i < kPictures; ++i) {
      const SDL_Rect at{-60 + i * 3, 0, PW + 1 + i % 3, PH + 1 + i % 2};
      wp.draw(imgs[(size_t)i], PW, PH, at, 255, 0xFFFFFF);
      straight.draw(imgs[(size_t)i], PW, PH, at, 255, 0xFFFFFF);
    }
    wp.flush();
    straight.flush();
    if (frame + 1 >= WindowPixels::kSightings) {
      EXPECT_GT(wp.copyBytes(), WindowPixels::kCopyBytes / 2);
    }
    EXPECT_LE(wp.copyBytes(), WindowPixels::kCopyBytes);
    EXPECT_EQ(straight.copyBytes(), 0u);
    EXPECT_EQ(a.differ(b, 1), 0);
  }
  Target t;
  for (int frame = 0; frame < 40; ++frame) ASSERT_TRUE(wp.target(t.s, SDL_Rect{0, 0, Target::W, Target::H}));
  EXPECT_EQ(wp.copyBytes(), 0u);
  for (auto* i : imgs) WindowPixels::release(i);
}

// A large picture is rasterised in bands of rows on several threads: the
// bands meet without a seam and make the picture rasterised whole; a file
// whose root does not give its box is rasterised whole.
TEST(SdlPictures, RasterisedInBandsAsWhole) {
  t::DataDir dir;
  const std::string picture =
      "<defs><linearGradient id=\"g\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" stop-color=\"#203080\"/>"
      "<stop offset=\"1\" stop-color=\"#F0A040\"/></linearGradient></defs>"
      "<rect width=\"360\" height=\"640\" fill=\"url(#g)\"/><circle cx=\"180\" cy=\"160\" r=\"70\" fill=\"#FFFFFF\" "
      "fill-opacity=\"0.5\"/><path d=\"M10 300 L350 340 L20 500 Z\" fill=\"#102010\"/>";
  dir.write("boxed.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"360\" height=\"640\" viewBox=\"0 0 360 640\">" +
                             picture + "</svg>");
  dir.write("plain.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"360\" height=\"640\">" + picture + "</svg>");
  for (const char* file : {"boxed.svg", "plain.svg"})
    for (auto [w, h] : {std::pair{693, 1232}, std::pair{401, 713}}) {
      SCOPED_TRACE(std::string(file) + " at " + std::to_string(w) + " x " + std::to_string(h));
      SDL_Surface* whole = vk::sdl::rasteriseSvg(dir.file(file), w, h);
      SDL_Surface* banded = vk::sdl::rasteriseSvg(dir.file(file), w, h, 4);
      ASSERT_NE(whole, nullptr);
      ASSERT_NE(banded, nullptr);
      ASSERT_EQ(banded->w, w);
      ASSERT_EQ(banded->h, h);
      // Alike but for pixels of an edge here and there (where a band begins,
      // the rasteriser meets an edge a little differently), and no row
      // apart: no seam.
      int apart = 0, worstRow = 0;
      for (int y = 0; y < h; ++y) {
        int row = 0;
        for (int x = 0; x < w; ++x) {
          const uint32_t a = ((const uint32_t*)((const uint8_t*)whole->pixels + y * whole->pitch))[x],
                         b = ((const uint32_t*)((const uint8_t*)banded->pixels + y * banded->pitch))[x];
          int d = 0;
          for (int sh : {0, 8, 16, 24}) d = std::max(d, std::abs(t::channel(a, sh) - t::channel(b, sh)));
          row += d > 4;
        }
        apart += row;
        worstRow = std::max(worstRow, row);
      }
      EXPECT_LE(apart, w * h / 200);
      EXPECT_LE(worstRow, w / 50);
      SDL_FreeSurface(whole);
      SDL_FreeSurface(banded);
    }
}

TEST(SdlPictures, PackedPixelsComeBackExactly) {
  // Every kind of pixel: transparent, half-covered edges, opaque colours; a
  // small picture packed whole, a large one in parts unpacked one by one.
  for (auto [w, h] : {std::pair{37, 23}, std::pair{301, 250}}) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(s, nullptr);
    uint32_t seed = 12345;
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x) {
        seed = seed * 1664525u + 1013904223u;
        ((uint32_t*)((uint8_t*)s->pixels + y * s->pitch))[x] = x < 5 ? 0 : seed;
      }
    vk::sdl::Packed p = vk::sdl::Packed::of(s);
    EXPECT_FALSE(p.opaque);
    EXPECT_EQ(p.pixelBytes(), (size_t)w * h * 4);
    EXPECT_EQ(p.parts(), p.pixelBytes() > vk::sdl::Packed::kPartBytes ? vk::sdl::Packed::kParts : 1);
    std::vector<uint8_t> scratch;
    for (int pitch : {w * 4, w * 4 + 12}) {
      SCOPED_TRACE("rows " + std::to_string(pitch) + " bytes apart");
      std::vector<uint8_t> out((size_t)pitch * h, 0xAB);
      // The parts in any order make the whole.
      for (int part = p.parts() - 1; part >= 0; --part) ASSERT_TRUE(p.unpack(out.data(), pitch, scratch, part));
      for (int y = 0; y < h; ++y)
        EXPECT_EQ(std::memcmp(out.data() + (size_t)pitch * y, (uint8_t*)s->pixels + y * s->pitch, (size_t)w * 4), 0) << y;
    }
    // Cut short, it says so rather than leaving half a picture.
    vk::sdl::Packed cut = p;
    cut.bytes.resize(cut.bytes.size() / 2);
    std::vector<uint8_t> out(p.pixelBytes());
    EXPECT_FALSE(cut.unpack(out.data(), w * 4, scratch));
    // Kept in a file with another before it, out of memory: the same
    // pixels come back; bytes past the file's end are not a picture.
    {
      std::shared_ptr<vk::sdl::PackFile> file = vk::sdl::PackFile::open(::testing::TempDir());
      ASSERT_NE(file, nullptr);
      vk::sdl::Packed before = p, kept = p;
      before.keepIn(file);
      kept.keepIn(file);
      EXPECT_TRUE(kept.bytes.empty());
      EXPECT_EQ(kept.size(), p.size());
      EXPECT_EQ(kept.fileAt, (long long)before.size());
      std::vector<uint8_t> back(p.pixelBytes(), 0xAB);
      for (int part = kept.parts() - 1; part >= 0; --part) ASSERT_TRUE(kept.unpack(back.data(), w * 4, scratch, part));
      for (int y = 0; y < h; ++y)
        EXPECT_EQ(std::memcmp(back.data() + (size_t)w * 4 * y, (uint8_t*)s->pixels + y * s->pitch, (size_t)w * 4), 0) << y;
      vk::sdl::Packed past = kept;
      past.fileAt += (long long)kept.size();
      EXPECT_FALSE(past.unpack(back.data(), w * 4, scratch));
    }
    // Packed premultiplied, it comes back as pixman draws it.
    std::vector<uint32_t> straight((size_t)w * h);
    for (int y = 0; y < h; ++y) std::memcpy(&straight[(size_t)y * w], (uint8_t*)s->pixels + y * s->pitch, (size_t)w * 4);
    vk::sdl::Packed pre = vk::sdl::Packed::of(s, true);
    ASSERT_TRUE(pre.unpack(out.data(), w * 4, scratch));
    const uint32_t* got = (const uint32_t*)out.data();
    for (size_t i = 0; i < straight.size(); i += 97) {
      const uint32_t c = straight[i], a = c >> 24;
      for (int sh : {0, 8, 16})
        EXPECT_NEAR((int)(got[i] >> sh & 0xFF), (int)((c >> sh & 0xFF) * a / 255), 1) << i;
      EXPECT_EQ(got[i] >> 24, a);
    }
    SDL_FillRect(s, nullptr, 0xFF336699);
    EXPECT_TRUE(vk::sdl::Packed::of(s).opaque);
    // Opaque, in three bytes a pixel if asked: blue, green, red, the rows
    // padded to whole words; a picture with alpha stays in four.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) ((uint32_t*)((uint8_t*)s->pixels + y * s->pitch))[x] = 0xFF000000u | (uint32_t)(x * 7 + y * 3) << 8 | (uint32_t)x << 16 | (uint32_t)y;
    vk::sdl::Packed three = vk::sdl::Packed::of(s, true, true);
    ASSERT_TRUE(three.threeBytes);
    const size_t row = ((size_t)w * 3 + 3) & ~(size_t)3;
    EXPECT_EQ(three.pixelBytes(), row * h);
    std::vector<uint8_t> rows(three.pixelBytes(), 0xAB);
    for (int part = 0; part < three.parts(); ++part) ASSERT_TRUE(three.unpack(rows.data(), (int)row, scratch, part));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const uint32_t c = ((const uint32_t*)((const uint8_t*)s->pixels + y * s->pitch))[x];
        const uint8_t* got3 = &rows[row * y + 3 * x];
        ASSERT_EQ((uint32_t)got3[0] | (uint32_t)got3[1] << 8 | (uint32_t)got3[2] << 16, c & 0xFFFFFF) << x << "," << y;
      }
    EXPECT_FALSE(vk::sdl::Packed::of(s, true, false).threeBytes);
    ((uint32_t*)s->pixels)[7] = 0x80FFFFFF;
    EXPECT_FALSE(vk::sdl::Packed::of(s, true, true).threeBytes);
    SDL_FreeSurface(s);
  }
}

TEST(SdlPictures, ANewScaleShowsTheOldPictureStretchedUntilTheNewOneIsMade) {
  Scene sc;
  vk::sdl::Canvas& c = *sc.painter->canvas();
  c.rasteriseAhead(1 << 20);
  c.finishAhead();
  auto drawBar = [&] {
    sc.frame([&](OffscreenPainter& p) { p.drawSprite(sc.sprite("white"), 0, 100, 100, 1, pf::kNoTint, 1); });
  };
  drawBar();
  c.setLayout(2, SDL_Rect{0, 0, 360, 640});
  EXPECT_FALSE(c.holds(sc.sprite("white"), 0));
  uint64_t late = c.latePictures();
  // Twice the size around its origin (10, 5): from (180, 190), 40 x 20.
  for (bool fresh : {false, true}) {
    SCOPED_TRACE(fresh ? "made again at the new scale" : "the old picture stretched, or the new one");
    if (fresh) c.finishAhead();
    drawBar();
    if (fresh) {
      EXPECT_FALSE(c.drewStale());
    }
    SDL_Rect got = sc.ink();
    EXPECT_EQ(got.x, 180);
    EXPECT_EQ(got.y, 190);
    EXPECT_EQ(got.w, 40);
    EXPECT_EQ(got.h, 20);
  }
  EXPECT_TRUE(c.holds(sc.sprite("white"), 0));
  EXPECT_EQ(c.latePictures(), late);
}

// The bytes of the files this process holds open in `dir` (files with no
// name there included: /proc shows each as the folder's path and a number).
static long long bytesHeldOpenIn(const std::string& dir) {
  long long bytes = 0;
  for (int fd = 0; fd < 1024; ++fd) {
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    char target[4096];
    const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    if (n <= 0) continue;
    target[n] = 0;
    struct stat st;
    if (std::string(target).rfind(dir + "/", 0) == 0 && stat(link.c_str(), &st) == 0) bytes += (long long)st.st_size;
  }
  return bytes;
}

TEST(SdlPictures, PackedPicturesOfOldScalesLeaveTheirFile) {
  t::DataDir dir;
  Scene sc;
  vk::sdl::Canvas& c = *sc.painter->canvas();
  c.keepPackedIn(dir.path);
  c.setLayout(2, SDL_Rect{0, 0, 360, 640});
  c.rasteriseAhead(64u << 20);
  c.finishAhead();
  const long long one = bytesHeldOpenIn(dir.path);
  ASSERT_GT(one, 0) << "the packed pictures are kept in a file in " << dir.path;
  ASSERT_EQ((long long)c.packedBytes(), one);
  // A window dragged to and fro: every new scale packs every picture again.
  for (int i = 0; i < 4; ++i)
    for (double scale : {1.5, 2.0}) {
      c.setLayout(scale, SDL_Rect{0, 0, 360, 640});
      c.finishAhead();
    }
  EXPECT_EQ(bytesHeldOpenIn(dir.path), one);
  EXPECT_EQ((long long)c.packedBytes(), one);
  EXPECT_TRUE(c.holds(sc.sprite("white"), 0));
}

TEST(SdlFonts, FoundInTheGameFolderElseThroughFontconfig) {
  t::DataDir root, other;
  std::string bytes = t::readFile(std::string(VELKARO_SOURCE_DIR) + "/assets/fonts/Quicksand-Bold.ttf");
  ASSERT_FALSE(bytes.empty());
  pf::makeDirs(root.path + "/assets/fonts");
  root.write("assets/fonts/Shipped.ttf", bytes);
  // One face in both places: the game's own is taken.
  root.write("assets/fonts/Velkaro-Both.ttf", bytes);
  other.write("Velkaro-Both.ttf", bytes);
  other.write("Velkaro-Elsewhere.ttf", bytes);
  // Fontconfig told of one more folder.
  other.write("fonts.conf", "<?xml version=\"1.0\"?><fontconfig><dir>" + other.path +
                                "</dir><include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>"
                                "<cachedir>" + other.path + "/cache</cachedir></fontconfig>");
  const char* before = ::getenv("FONTCONFIG_FILE");
  std::string saved = before ? before : "";
  ::setenv("FONTCONFIG_FILE", other.file("fonts.conf").c_str(), 1);
  struct Case {
    const char* face;
    std::string expect;
  } cases[] = {
      {"Shipped.ttf", root.file("assets/fonts/Shipped.ttf")},
      {"Velkaro-Both.ttf", root.file("assets/fonts/Velkaro-Both.ttf")},
      {"Velkaro-Elsewhere.ttf", other.file("Velkaro-Elsewhere.ttf")},
      {"Nowhere-At-All.ttf", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face);
    EXPECT_EQ(pf::findFontFile(c.face, root.path), c.expect);
  }
  if (before) ::setenv("FONTCONFIG_FILE", saved.c_str(), 1);
  else ::unsetenv("FONTCONFIG_FILE");
}

// ------------------------------------------------------------------ text

TEST(SdlText, AlignedBrokenAndWrapped) {
  Scene sc;
  int f = sc.assets.font("f");
  auto inkOf = [&](const char* s, pf::Align a, double wrap) {
    sc.frame([&](OffscreenPainter& p) { p.drawText(f, s, 180, 100, 0xFFFFFF, a, wrap); });
    return sc.ink();
  };
  SDL_Rect one = inkOf("Velkaro", pf::Align::Left, 0);
  ASSERT_GT(one.w, 40);
  struct Case {
    const char* what;
    pf::Align align;
    double wrap;
    std::function<int(const SDL_Rect&)> edge;  // the point that stands at x 180
  } cases[] = {
      {"left: starts at x", pf::Align::Left, 0, [](const SDL_Rect& r) { return r.x; }},
      {"centre: around x", pf::Align::Center, 0, [](const SDL_Rect& r) { return r.x + r.w / 2; }},
      {"right: ends at x", pf::Align::Right, 0, [](const SDL_Rect& r) { return r.x + r.w; }},
      {"centre, wrapped", pf::Align::Center, 150, [](const SDL_Rect& r) { return r.x + r.w / 2; }},
      {"right, wrapped", pf::Align::Right, 150, [](const SDL_Rect& r) { return r.x + r.w; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SDL_Rect r = inkOf("Velkaro", c.align, c.wrap);
    EXPECT_NEAR(c.edge(r), 180, 3);
    EXPECT_EQ(r.w, one.w);
    // The first line's top at y: its capitals start a little below.
    EXPECT_GE(r.y, 100);
    EXPECT_LE(r.y, 108);
  }
  // '#' breaks the line: two lines, each centred on x.
  SDL_Rect two = inkOf("Velkaro#Velkaro", pf::Align::Center, 0);
  EXPECT_EQ(two.w, one.w);
  EXPECT_GT(two.h, one.h * 2);
  EXPECT_NEAR(two.x + two.w / 2, 180, 3);
  // A wrap width breaks at blanks: no line is wider than it, and there are several.
  SDL_Rect wrapped = inkOf("satu dua tiga empat lima enam tujuh", pf::Align::Left, 120);
  SDL_Rect unwrapped = inkOf("satu dua tiga empat lima enam tujuh", pf::Align::Left, 0);
  EXPECT_LE(wrapped.w, 120);
  EXPECT_GT(unwrapped.w, 120);
  EXPECT_GT(wrapped.h, one.h * 3);
  // The colour is the one asked for.
  sc.frame([&](OffscreenPainter& p) { p.fillRect(0, 0, 360, 640, 0xFFFFFF, 1); p.drawText(f, "I", 180, 100, 0x0000FF, pf::Align::Left, 0); });
  bool blue = false;
  for (int y = 100; y < 130 && !blue; ++y)
    for (int x = 180; x < 190 && !blue; ++x) blue = sc.at(x, y) == 0x0000FF;
  EXPECT_TRUE(blue);
}

TEST(SdlText, RasterisedOnceWhileUnchanged) {
  Scene sc;
  vk::sdl::Canvas& c = *sc.painter->canvas();
  int f = sc.assets.font("f");
  auto draw = [&](std::initializer_list<std::function<void(OffscreenPainter&)>> items) {
    uint64_t before = c.textTexturesMade();
    sc.frame([&](OffscreenPainter& p) {
      for (auto& item : items) item(p);
    });
    return c.textTexturesMade() - before;
  };
  auto text = [&](const char* s, uint32_t rgb = 0xFFFFFF, pf::Align a = pf::Align::Left, double wrap = 0) {
    return [=](OffscreenPainter& p) { p.drawText(f, s, 10, 10, rgb, a, wrap); };
  };
  EXPECT_EQ(draw({text("Halo"), text("Apakah aku?")}), 2u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(draw({text("Halo"), text("Apakah aku?")}), 0u);
  // Anything that changes the picture makes it again; the old one stays cached.
  EXPECT_EQ(draw({text("Halo", 0xFF0000)}), 1u);
  EXPECT_EQ(draw({text("Halo", 0xFFFFFF, pf::Align::Left, 100)}), 1u);
  EXPECT_EQ(draw({text("Halo", 0xFFFFFF, pf::Align::Center)}), 1u);
  EXPECT_EQ(draw({text("Hal0")}), 1u);
  EXPECT_EQ(draw({text("Halo"), text("Hal0")}), 0u);
  // Nothing to draw, nothing made.
  EXPECT_EQ(draw({text("")}), 0u);

  // A text not drawn for a few seconds goes; those drawn stay.
  size_t cached = c.textCacheSize();
  for (int i = 0; i < 5; ++i) {
    sc.now += 1000;
    EXPECT_EQ(draw({text("Halo")}), 0u);
  }
  EXPECT_EQ(c.textCacheSize(), 1u);
  EXPECT_LT(c.textCacheSize(), cached);
  EXPECT_EQ(draw({text("Apakah aku?")}), 1u);

  // A new output scale draws every text afresh, at that scale.
  c.setLayout(2, SDL_Rect{0, 0, 360, 640});
  EXPECT_EQ(draw({text("Halo")}), 1u);
  EXPECT_EQ(draw({text("Halo")}), 0u);
}

// ------------------------------------------------------------------ the real game

// Distinct colours and dark pixels over a grid of samples.
struct Look {
  size_t colours = 0;
  double dark = 0;
};
Look look(const t::Picture& p) {
  std::set<uint32_t> seen;
  int n = 0, dark = 0;
  for (int y = 2; y < p.h(); y += 8)
    for (int x = 2; x < p.w(); x += 8) {
      uint32_t c = p.at(x, y);
      seen.insert(c);
      ++n;
      if (t::channel(c, 0) < 16 && t::channel(c, 8) < 16 && t::channel(c, 16) < 16) ++dark;
    }
  return {seen.size(), n ? dark / (double)n : 1};
}

TEST(SdlShots, HeadlessShotsShowTheScreens) {
  t::DataDir out;
  std::string menu = out.file("menu.png"), level = out.file("level.png");
  t::Run r = t::play(std::string(t::kToMenu) + "shot menu.png\nlevel 1\nframes 2\nshot level.png\n", "",
                     {"--shots", out.path});
  ASSERT_EQ(r.status, 0) << r.err;
  t::Picture a(menu), b(level);
  ASSERT_TRUE(a.ok() && b.ok());
  for (const t::Picture* p : {&a, &b}) {
    EXPECT_EQ(p->w(), 360);
    EXPECT_EQ(p->h(), 640);
    Look l = look(*p);
    EXPECT_GT(l.colours, 100u);
    EXPECT_LT(l.dark, 0.2);
  }
  // Two screens, two pictures.
  int differ = 0;
  for (int y = 0; y < 640; y += 4)
    for (int x = 0; x < 360; x += 4) differ += t::colourDistance(a.at(x, y), b.at(x, y)) > 24;
  EXPECT_GT(differ, 2000);
}

TEST(SdlShots, AShotReplacesALinkUnderItsNameAndWritesNothingElsewhere) {
  t::DataDir shots, outside;
  outside.write("target", "keep me\n");
  ASSERT_EQ(::symlink(outside.file("target").c_str(), shots.file("menu.png").c_str()), 0);
  t::Run r = t::play(std::string(t::kToMenu) + "shot menu.png\n", "", {"--shots", shots.path});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(outside.read("target"), "keep me\n");
  struct stat st;
  ASSERT_EQ(::lstat(shots.file("menu.png").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_TRUE(t::Picture(shots.file("menu.png")).ok());
}

TEST(SdlShots, WindowShotIsTheScreenAsShown) {
  // The same frame through the window (read back, at the window's scale)
  // and off screen: one picture, up to the smoothing of the scaling.
  t::DataDir out;
  std::string script = std::string("online 0\n") + t::kToMenu + "level 1\nframes 2\nshot SHOT\n";
  std::string win = out.file("window.png"), off = out.file("offscreen.png");
  {
    std::string s = script;
    s.replace(s.find("SHOT"), 4, "window.png");
    out.write("window.script", s);
    std::string cmd = std::string(VELKARO_BIN) + " --script '" + out.file("window.script") + "' --data-dir '" +
                      out.path + "' --shots '" + out.path + "' >/dev/null 2>'" + out.file("err") + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << out.read("err");
  }
  {
    std::string s = script;
    s.replace(s.find("SHOT"), 4, "offscreen.png");
    t::Run r = t::play(s, "", {"--shots", out.path});
    ASSERT_EQ(r.status, 0) << r.err;
  }
  t::Picture a(win), b(off);
  ASSERT_TRUE(a.ok() && b.ok());
  ASSERT_EQ(a.w(), 360);
  ASSERT_EQ(a.h(), 640);
  Look l = look(a);
  EXPECT_GT(l.colours, 100u);
  EXPECT_LT(l.dark, 0.2);
  double sum = 0;
  int n = 0;
  for (int y = 0; y < 640; ++y)
    for (int x = 0; x < 360; ++x, ++n) sum += t::colourDistance(a.at(x, y), b.at(x, y));
  EXPECT_LT(sum / n, 12);
}

TEST(SdlShots, SteadyFramesMakeNoTextAgain) {
  t::DesktopGame game;
  ASSERT_EQ(game.error, "");
  game.level(1);
  game.frames(5);
  vk::sdl::Canvas& c = game.desk->canvas();
  uint64_t steady = c.textTexturesMade();
  EXPECT_GT(steady, 0u);  // the riddle, the level number
  game.frames(60);
  EXPECT_EQ(c.textTexturesMade(), steady);
  // The answer line changes: that text, and only it, is made again.
  game.key(SDLK_k);
  EXPECT_EQ(game.state().text, "K");
  EXPECT_EQ(c.textTexturesMade(), steady + 1);
  game.frames(30);
  EXPECT_EQ(c.textTexturesMade(), steady + 1);
}

}  // namespace
