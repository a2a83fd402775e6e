// The look, in the game's own screenshots: a control held down looks
// pressed and comes back, texts sit inside their cards, card lines are
// centred and wrap alike at every scale, and the letterbox shows art.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "game/layout.h"
#include "sdl_test_support.h"

namespace {

struct Rect {
  int l, t, r, b;
};

double meanLight(const t::Picture& p, Rect r) {
  double sum = 0;
  int n = 0;
  for (int y = r.t; y < r.b; ++y)
    for (int x = r.l; x < r.r; ++x, ++n)
      for (int sh : {0, 8, 16}) sum += t::channel(p.at(x, y), sh) / 3.0;
  return n ? sum / n : 0;
}

double meanDistance(const t::Picture& a, const t::Picture& b, Rect r) {
  double sum = 0;
  int n = 0;
  for (int y = r.t; y < r.b; ++y)
    for (int x = r.l; x < r.r; ++x, ++n) sum += t::colourDistance(a.at(x, y), b.at(x, y));
  return n ? sum / n : 0;
}

// A shot's name in the --shots folder.
std::string name(const std::string& path) { return path.substr(path.rfind('/') + 1); }

Rect boxOf(const t::Run& r, const std::string& kind, int dump) {
  const t::Json& b = (*t::element(r, kind, 0, dump))["box"];
  return {(int)b[0].n, (int)b[1].n, (int)b[2].n, (int)b[3].n};
}

TEST(SdlLook, AControlHeldDownLooksPressedAndComesBack) {
  // PILIH LEVEL acts on release: held, then let go away from it.
  t::DataDir out;
  std::string rest = out.file("rest.png"), held = out.file("held.png"), after = out.file("after.png");
  t::Run r = t::play(std::string(t::kToMenu) + "frames 10\ndump\nshot " + name(rest) + "\npress 180 408\nframes 1\ndump\nshot " +
                     name(held) + "\nrelease 5 630\nframes 12\ndump\nshot " + name(after) + "\n", "", {"--shots", out.path});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.screenFrame("rmain"), -1) << "let go away from it, the button does nothing";
  // The game's own view of the button is the same all along.
  for (int d : {1, 2}) EXPECT_EQ(t::element(r, "olinkmap", 0, d)->str(), t::element(r, "olinkmap", 0, 0)->str());
  const t::Json& a = *t::element(r, "olinkmap", 0, 0);
  const t::Json& b = *t::element(r, "olinkmap", 0, 1);
  EXPECT_EQ(a["box"][1].n, b["box"][1].n);
  EXPECT_EQ(a["scale"].n, b["scale"].n);
  EXPECT_EQ(a["frame"].n, b["frame"].n);
  t::Picture p0(rest), p1(held), p2(after);
  ASSERT_TRUE(p0.ok() && p1.ok() && p2.ok());
  Rect box = boxOf(r, "olinkmap", 0);
  // Held: darker, and smaller (its corners show what is behind it).
  EXPECT_LT(meanLight(p1, box), meanLight(p0, box) - 12);
  Rect edge{box.l, box.t, box.r, box.t + 3};
  EXPECT_GT(meanDistance(p0, p1, edge), 10);
  // Let go: back as it was.
  EXPECT_LT(meanDistance(p0, p2, box), 2);
}

TEST(SdlLook, ATypedTileBouncesAndSettles) {
  const std::string letter = std::string("O") + t::tileAnswer(1)[0];
  t::Run where = t::play("level 1\nframes 1\ndump\n");
  ASSERT_EQ(where.status, 0) << where.err;
  Rect box = boxOf(where, letter, 0);
  const int cx = (box.l + box.r) / 2, cy = (box.t + box.b) / 2;
  t::DataDir out;
  std::string bounce = out.file("bounce.png"), settled = out.file("settled.png");
  std::string at = std::to_string(cx) + " " + std::to_string(cy);
  t::Run r = t::play("level 1\nframes 8\npress " + at + "\nframes 1\nrelease " + at + "\nframes 2\nshot " + name(bounce) +
                     "\nframes 10\nshot " + name(settled) + "\n", "", {"--shots", out.path});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ((*r.last("state"))["text"].s, t::tileAnswer(1).substr(0, 1)) << "the tap typed its letter";
  t::Picture a(bounce), b(settled);
  ASSERT_TRUE(a.ok() && b.ok());
  // Past full size two frames after the release, back to it after.
  Rect around{box.l - 3, box.t - 3, box.r + 3, box.b + 3};
  EXPECT_GT(meanDistance(a, b, around), 3);
  Rect elsewhere{box.l, (int)vk::layout::kTileBottom + 4, box.r, 636};  // under every tile
  EXPECT_LT(meanDistance(a, b, elsewhere), 1);
}

// Text pixels of a colour (the cores of the glyphs: the colour itself, or
// close), by row, in a part of the screen.
std::map<int, std::pair<int, int>> inkRows(const t::Picture& p, uint32_t ink, Rect area, int near = 14) {
  std::map<int, std::pair<int, int>> rows;
  for (int y = area.t; y < area.b; ++y)
    for (int x = area.l; x < area.r; ++x)
      if (t::colourDistance(p.at(x, y), ink) <= near) {
        auto [it, fresh] = rows.try_emplace(y, x, x);
        it->second.first = std::min(it->second.first, x);
        it->second.second = std::max(it->second.second, x);
      }
  return rows;
}

// Rows of ink grouped into lines: [top, bottom, left, right].
std::vector<Rect> inkLines(const std::map<int, std::pair<int, int>>& rows) {
  std::vector<Rect> lines;
  int last = -10;
  for (auto& [y, span] : rows) {
    if (y > last + 2) lines.push_back({span.first, y, span.second, y});
    Rect& l = lines.back();
    l.l = std::min(l.l, span.first);
    l.r = std::max(l.r, span.second);
    l.b = y;
    last = y;
  }
  return lines;
}

bool cardColour(uint32_t c) { return t::channel(c, 16) >= 235 && t::channel(c, 8) >= 215 && t::channel(c, 0) >= 170; }

// How far card colour reaches from (x, y) going by (dx, dy), up to `limit`.
int cardReach(const t::Picture& p, int x, int y, int dx, int dy, int limit) {
  int k = 0;
  while (k < limit && x + dx * (k + 1) >= 0 && x + dx * (k + 1) < p.w() && y + dy * (k + 1) >= 0 &&
         y + dy * (k + 1) < p.h() && cardColour(p.at(x + dx * (k + 1), y + dy * (k + 1))))
    ++k;
  return k;
}

TEST(SdlLook, RiddleMaskAndHintSitInsideCardsThatFitThem) {
  struct Case {
    int level;
    const char* why;
  } cases[] = {
      {1, "a short riddle"},       {2, "a mask and a one-line hint set far apart"},
      {50, "a six-line riddle and a two-line hint"},
      {78, "the lowest hint"},     {140, "the mask drawn higher"},
      {151, "a two-line hint drawn low"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.level) + ": " + c.why);
    t::DataDir out;
    std::string bare = out.file("bare.png"), hints = out.file("hints.png");
    t::Run r = t::play("online 0\nlevel " + std::to_string(c.level) + "\nframes 8\nshot " + name(bare) +
                       "\ntap op1a\ntap op1a\nframes 8\nshot " + name(hints) + "\n", "", {"--shots", out.path});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const std::string& file : {bare, hints}) {
      t::Picture p(file);
      ASSERT_TRUE(p.ok());
      // The riddle font's grey, above the buttons, right of the level badge.
      std::vector<Rect> lines = inkLines(inkRows(p, 0x404040, {8, 56, 352, 384}));
      ASSERT_FALSE(lines.empty());
      // Lines close together are one block (the riddle, the mask, the hint).
      std::vector<Rect> blocks;
      for (const Rect& l : lines) {
        if (!blocks.empty() && l.t - blocks.back().b < 10) {
          Rect& b = blocks.back();
          b = {std::min(b.l, l.l), b.t, std::max(b.r, l.r), l.b};
        } else {
          blocks.push_back(l);
        }
      }
      // Card all round each block, 3 units out: the text is on a card, not on its border
      // (the level badge stands over the riddle card's corner).
      const int m = 3;
      auto on = [&](int x, int y) { return (x < 42 && y < 76) || cardColour(p.at(x, y)); };
      for (const Rect& b : blocks) {
        int off = 0;
        for (int x = b.l - m; x <= b.r + m; ++x) off += !on(x, b.t - m) + !on(x, b.b + m);
        for (int y = b.t - m; y <= b.b + m; ++y) off += !on(b.l - m, y) + !on(b.r + m, y);
        EXPECT_EQ(off, 0) << "the text at " << b.t << ".." << b.b << " reaches the edge of its card";
      }
      // And no card much taller than its text: below the riddle its card ends soon.
      if (file == bare) {
        EXPECT_LT(cardReach(p, 180, blocks[0].b + 1, 0, 1, 200), 40) << "an empty card";
      }
      // The mask and the hint: one block, in the middle of their card.
      if (file == hints) {
        std::vector<Rect> clue;
        for (const Rect& l : lines)
          if (l.t > 250) clue.push_back(l);
        ASSERT_GE(clue.size(), 2u);
        for (size_t i = 1; i < clue.size(); ++i)
          EXPECT_LE(clue[i].t - clue[i - 1].b, 20) << "a gap above the clue's line at " << clue[i].t;
        const int above = cardReach(p, 180, clue.front().t - 1, 0, -1, 200);
        const int below = cardReach(p, 180, clue.back().b + 1, 0, 1, 200);
        EXPECT_NEAR(above, below, 8) << "the clue is not in the middle of its card";
      }
    }
  }
}

// The level badge's red and its yellow rim.
bool badgeColour(uint32_t c) {
  const int r = t::channel(c, 16), g = t::channel(c, 8), b = t::channel(c, 0);
  return (r >= 180 && g <= 120 && b <= 110) || (r >= 230 && g >= 170 && b <= 110);
}

TEST(SdlLook, TheLevelBadgeStandsClearOfTheRiddle) {
  // Riddles whose first line runs out to the card's left edge, and a short one.
  for (int level : {210, 161, 2, 50}) {
    SCOPED_TRACE(level);
    t::DataDir out;
    std::string shot = out.file("level.png");
    t::Run r = t::play("online 0\nlevel " + std::to_string(level) + "\nframes 8\nshot " + name(shot) + "\n", "",
                       {"--shots", out.path});
    ASSERT_EQ(r.status, 0) << r.err;
    t::Picture p(shot);
    ASSERT_TRUE(p.ok());
    int badgeBottom = -1, badgePixels = 0;
    for (int y = 44; y < 110; ++y)
      for (int x = 0; x < 46; ++x)
        if (badgeColour(p.at(x, y))) badgeBottom = y, ++badgePixels;
    ASSERT_GT(badgePixels, 300) << "the badge is drawn";
    std::vector<Rect> lines = inkLines(inkRows(p, 0x404040, {8, 56, 352, 250}));
    ASSERT_FALSE(lines.empty());
    EXPECT_LT(badgeBottom + 1, lines[0].t) << "the badge reaches into the riddle's first line";
  }
}

TEST(SdlLook, CardLinesAreCentredAndTheLastCardShowsTwoLines) {
  struct Case {
    int level;
    int lines;  // 0: as many as it takes
  } cases[] = {{200, 2}, {121, 0}, {150, 0}, {199, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    t::DataDir out;
    std::string shot = out.file("card.png");
    t::Run r = t::play("frames 1\nlevel " + std::to_string(c.level) + "\ngoto r1\nframes 20\nshot " + name(shot) + "\n", "", {"--shots", out.path});
    ASSERT_EQ(r.status, 0) << r.err;
    t::Picture p(shot);
    ASSERT_TRUE(p.ok());
    std::vector<Rect> lines = inkLines(inkRows(p, 0x400080, {24, 140, 336, 352}));
    if (c.lines) EXPECT_EQ((int)lines.size(), c.lines);
    else EXPECT_GE(lines.size(), 2u);
    for (size_t i = 0; i < lines.size(); ++i) {
      const Rect& l = lines[i];
      // A line after a '#' and a blank keeps the blank, so it sits half a blank right.
      double slack = c.level == 200 && i == 1 ? 5 : 2.5;
      EXPECT_NEAR((l.l + l.r + 1) / 2.0, 180, slack) << "line " << i << " is not centred";
      EXPECT_LE(l.r - l.l, 282) << "line " << i << " is wider than the wrap";
    }
  }
}

TEST(SdlLook, CardsWrapAlikeAtEveryWindowSize) {
  // The same card in a small and a large window: as many lines, in the same places.
  t::DesktopGame game;
  ASSERT_EQ(game.error, "");
  std::vector<std::vector<Rect>> seen;
  for (int w : {360, 693}) {
    SDL_SetWindowSize(game.desk->window(), w, w * 16 / 9);
    game.rt->queueHandler([&] {
      game.state().skor = 150;
      game.rt->gotoScreen("r1");
    });
    game.frames(20);
    // Read the screen back at logical size through the kept frame.
    SDL_Renderer* r = game.desk->canvas().renderer();
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(r, &ow, &oh);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, ow, oh, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGB888, s->pixels, s->pitch), 0);
    t::DataDir out;
    std::string file = out.file("w.png");
    SDL_Surface* small = SDL_CreateRGBSurfaceWithFormat(0, 360, 640, 32, SDL_PIXELFORMAT_RGB888);
    SDL_SoftStretchLinear(s, nullptr, small, nullptr);
    IMG_SavePNG(small, file.c_str());
    SDL_FreeSurface(small);
    SDL_FreeSurface(s);
    t::Picture p(file);
    ASSERT_TRUE(p.ok());
    seen.push_back(inkLines(inkRows(p, 0x400080, {24, 140, 336, 352}, 30)));
  }
  ASSERT_EQ(seen[0].size(), seen[1].size());
  for (size_t i = 0; i < seen[0].size(); ++i) EXPECT_NEAR(seen[0][i].t, seen[1][i].t, 3) << "line " << i;
}

// Pixels of the riddle font's grey (or close) in a part of the screen.
int greyInk(const t::Picture& p, Rect area) {
  int n = 0;
  for (int y = area.t; y < area.b; ++y)
    for (int x = area.l; x < area.r; ++x) n += t::colourDistance(p.at(x, y), 0x404040) <= 30;
  return n;
}

TEST(SdlLook, SalahSaysItsWordThenLetsTheClueReadAgain) {
  // A wrong answer with the mask and the hint shown: the ribbon lands over
  // the clue card, and fades before it falls, so the clue reads again.
  for (int level : {2, 151}) {
    SCOPED_TRACE(level);
    const std::string first = std::string("O") + t::tileAnswer(level)[0];
    t::DataDir out;
    std::string before = out.file("before.png"), landed = out.file("landed.png"), late = out.file("late.png");
    t::Run r = t::play("online 0\nlevel " + std::to_string(level) + "\nframes 5\ntap op1a\ntap op1a\nframes 3\ntap " + first +
                           "\nframes 3\nshot " + name(before) + "\ntap oEnter1\nframes 2\nshot " + name(landed) +
                           "\nframes 16\ndump\nshot " + name(late) + "\n",
                       "", {"--shots", out.path});
    ASSERT_EQ(r.status, 0) << r.err;
    // The game still holds the ribbon over the clue card.
    const t::Json* wrong = t::element(r, "oFalse", 0, 0);
    ASSERT_NE(wrong, nullptr) << "one letter is a wrong answer";
    EXPECT_EQ((*wrong)["y"].n, 320);
    t::Picture p0(before), p1(landed), p2(late);
    ASSERT_TRUE(p0.ok() && p1.ok() && p2.ok());
    const Rect clue{12, 256, 348, 380};
    const int shown = greyInk(p0, clue);
    ASSERT_GT(shown, 200) << "the mask and the hint are on the card";
    EXPECT_LT(greyInk(p1, clue), shown * 7 / 10) << "SALAH lands over the clue";
    EXPECT_GT(greyInk(p2, clue), shown * 9 / 10) << "the clue reads again before the ribbon falls";
  }
}

// Pixels of the first-time hint's lettering on the answer bar.
int hintInk(const std::string& file) {
  t::Picture p(file);
  if (!p.ok()) return -1;
  int n = 0;
  // Inside the answer bar (its gold rim left out).
  const int top = (int)vk::layout::kAnswerBarTop + 4, bottom = top + (int)vk::layout::kAnswerBarH - 8;
  for (int y = top; y < bottom; ++y)
    for (int x = 16; x < 344; ++x) n += t::colourDistance(p.at(x, y), 0xFFE27A) < 24;
  return n;
}

// The mean colour of a part of a picture.
uint32_t meanColour(const t::Picture& p, Rect r) {
  double sum[3] = {0, 0, 0};
  int n = 0;
  for (int y = r.t; y < r.b; ++y)
    for (int x = r.l; x < r.r; ++x, ++n)
      for (int i = 0; i < 3; ++i) sum[i] += t::channel(p.at(x, y), 8 * i);
  uint32_t c = 0;
  for (int i = 0; i < 3; ++i) c |= (uint32_t)(n ? sum[i] / n : 0) << (8 * i);
  return c;
}

TEST(SdlLook, TheFirstLetterKeyLooksUnlikeALetterAndSaysWhatItGives) {
  t::DataDir out;
  std::string fresh = out.file("fresh.png"), used = out.file("used.png");
  t::Run r = t::play("online 0\nlevel 195\nframes 8\ndump\nshot " + name(fresh) + "\ntap op1b\nframes 8\nshot " +
                         name(used) + "\n",
                     "", {"--shots", out.path});
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_NE(t::element(r, "op1b", 0, 0), nullptr) << "level 195 has the first-letter key";
  t::Picture p0(fresh), p1(used);
  ASSERT_TRUE(p0.ok() && p1.ok());
  const Rect key = boxOf(r, "op1b", 0);
  const std::string letter = std::string("O") + t::tileAnswer(195)[0];
  const Rect tile = boxOf(r, letter, 0);
  EXPECT_GT(t::colourDistance(meanColour(p0, key), meanColour(p0, tile)), 40) << "the key looks like a letter tile";
  // Its caption, right of it, until it is tapped.
  auto caption = [&](const t::Picture& p) {
    int n = 0;
    for (int y = key.t; y < key.b; ++y)
      for (int x = key.r + 2; x < 352; ++x) n += t::colourDistance(p.at(x, y), 0xFFE27A) < 24;
    return n;
  };
  EXPECT_GT(caption(p0), 60) << "no caption says what the key gives";
  EXPECT_EQ(caption(p1), 0) << "once tapped, the game names the letter itself";
}

TEST(SdlLook, AFirstTimePlayerIsShownTheWayUntilTheFirstTap) {
  t::DataDir data, out;
  std::string first = out.file("first.png"), tapped = out.file("tapped.png"), two = out.file("two.png");
  t::Run r = t::play(std::string(t::kToMenu) + "level 1\nframes 8\nshot " + name(first) + "\npress 5 300\nframes 1\nshot " +
                         name(tapped) + "\nrelease 5 300\nlevel 2\nframes 8\nshot " + name(two) + "\n",
                     data.path, {"--shots", out.path});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_GT(hintInk(first), 100) << "level 1 on a fresh start shows the way";
  EXPECT_EQ(hintInk(tapped), 0) << "a tap anywhere takes it away";
  EXPECT_EQ(hintInk(two), 0) << "only on level 1";
  // Once a level is solved, level 1 no longer shows it.
  std::string again = out.file("again.png");
  t::Run solved = t::play(std::string(t::kToMenu) + t::solve(1) + "frames 90\nlevel 1\nframes 8\nshot " + name(again) + "\n",
                          data.path, {"--shots", out.path});
  ASSERT_EQ(solved.status, 0) << solved.err;
  EXPECT_EQ(hintInk(again), 0);
}

TEST(SdlLook, TallAndWideWindowsShowArtInTheBars) {
  t::DesktopGame game;
  ASSERT_EQ(game.error, "");
  struct Case {
    int w, h;
    Rect bar;  // in window pixels
  } cases[] = {{360, 800, {0, 0, 360, 70}}, {1000, 640, {0, 0, 300, 640}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
    SDL_SetWindowSize(game.desk->window(), c.w, c.h);
    game.level(1);
    game.frames(8);
    SDL_Renderer* r = game.desk->canvas().renderer();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 32, SDL_PIXELFORMAT_RGB888);
    ASSERT_EQ(SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGB888, s->pixels, s->pitch), 0);
    int lit = 0, n = 0;
    for (int y = c.bar.t; y < c.bar.b; y += 3)
      for (int x = c.bar.l; x < c.bar.r; x += 3, ++n) {
        uint32_t px = ((uint32_t*)((uint8_t*)s->pixels + y * s->pitch))[x] & 0xFFFFFF;
        lit += t::channel(px, 0) + t::channel(px, 8) + t::channel(px, 16) > 30;
      }
    SDL_FreeSurface(s);
    EXPECT_GT(lit, n * 9 / 10) << "the bars are plain black";
  }
}

}  // namespace

namespace {

// WCAG's relative luminance of a colour, and the contrast of two.
double luminance(uint32_t c) {
  auto lin = [](int v) {
    double s = v / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * lin(t::channel(c, 16)) + 0.7152 * lin(t::channel(c, 8)) + 0.0722 * lin(t::channel(c, 0));
}

TEST(SdlLook, TheShareTitleReadsOnItsPanel) {
  // The title's white against what stands behind it, where no letter is.
  t::DataDir out;
  std::string file = out.file("share.png");
  t::Run r = t::play("frames 91\ngoto rmshare\nframes 10\nshot " + name(file) + "\n", "", {"--shots", out.path});
  ASSERT_EQ(r.status, 0) << r.err;
  t::Picture p(file);
  ASSERT_TRUE(p.ok());
  // The colour most of the title's box has: the ground the letters stand on.
  std::map<uint32_t, int> counts;
  for (int y = 66; y < 150; ++y)
    for (int x = 90; x < 270; ++x) ++counts[p.at(x, y) & 0xF8F8F8];
  auto ground = std::max_element(counts.begin(), counts.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; });
  ASSERT_NE(ground, counts.end());
  const double contrast = (1.0 + 0.05) / (luminance(ground->first | 0x040404) + 0.05);
  EXPECT_GE(contrast, 4.5) << std::hex << ground->first;
}

}  // namespace
