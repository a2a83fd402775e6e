// The level checks measure texts without the desktop; here every line of
// every shipped text is measured by the desktop's own rasteriser too, and
// the two agree, so the lines break alike and the boxes are the same.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "platform/assets.h"
#include "game/layout.h"
#include "platform/common/text_lines.h"
#include "platform/measure/text_measure.h"
#include "support.h"

namespace {

struct Font {
  TTF_Font* sdl = nullptr;
  int mine = -1;
};

TEST(SdlTextMeasure, EveryShippedTextMeasuresAsTheDesktopDrawsIt) {
  ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
  eng::Assets assets;
  ASSERT_EQ(assets.load(t::readFile(std::string(VELKARO_SOURCE_DIR) + "/assets/manifest.toml")), "");
  pf::TextMeasure m;
  auto open = [&](const char* name) {
    Font f;
    const eng::FontInfo& info = assets.fonts()[assets.font(name)];
    std::string file = pf::findFontFile(info.face, VELKARO_SOURCE_DIR), err;
    f.sdl = TTF_OpenFont(file.c_str(), (int)info.size);
    f.mine = m.open(file, (int)info.size, err);
    EXPECT_TRUE(f.sdl && f.mine >= 0) << name << ": " << err;
    return f;
  };
  Font riddle = open("riddle"), answer = open("answer"), card = open("fontMain");
  ASSERT_TRUE(riddle.sdl && answer.sdl && card.sdl);
  ASSERT_EQ(t::levels()[230]["level"].n, 230);
  auto same = [&](const Font& f, const std::string& s, double wrap, int level) {
    // The desktop breaks lines with the widths its rasteriser gives at the font's own size.
    auto drawnWidth = [&](const std::string& line) {
      int w = 0, h = 0;
      if (!line.empty()) TTF_SizeUTF8(f.sdl, line.c_str(), &w, &h);
      return (double)w;
    };
    std::vector<std::string> lines = pf::breakLines(s, wrap, drawnWidth);
    pf::TextExtent e = m.measure(f.mine, s, wrap);
    ASSERT_EQ(e.lines, lines) << "level " << level;
    int widest = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].empty()) continue;
      SDL_Surface* row = TTF_RenderUTF8_Blended(f.sdl, lines[i].c_str(), SDL_Color{0, 0, 0, 255});
      ASSERT_TRUE(row) << TTF_GetError();
      EXPECT_EQ(e.lineW[i], row->w) << "level " << level << ": " << lines[i];
      widest = std::max(widest, row->w);
      SDL_FreeSurface(row);
    }
    EXPECT_EQ(e.w, widest) << "level " << level << ": " << s;
    EXPECT_EQ(e.h, TTF_FontLineSkip(f.sdl) * (int)lines.size()) << "level " << level << ": " << s;
  };
  for (int L = 1; L <= 230; ++L) {
    const t::Json& lv = t::levels()[L];
    for (const char* field : {"riddle", "hint", "mask"}) same(riddle, lv[field].s, 0, L);
    for (const t::Json& a : lv["answers"].a) same(answer, a.s, 0, L);
    if (lv["quote"].type == t::Json::Str) same(card, lv["quote"].s, vk::layout::kCardWrap, L);
  }
  for (Font* f : {&riddle, &answer, &card}) TTF_CloseFont(f->sdl);
  TTF_Quit();
}

}  // namespace
