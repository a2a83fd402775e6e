// The level checks measure texts without the desktop; here every shipped
// text is laid out by the desktop's own rasteriser too, and the two agree.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "engine/assets.h"
#include "game/layout.h"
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
    if (f.sdl) TTF_SetFontWrappedAlign(f.sdl, TTF_WRAPPED_ALIGN_CENTER);
    return f;
  };
  Font riddle = open("riddle"), answer = open("answer"), card = open("fontMain");
  ASSERT_TRUE(riddle.sdl && answer.sdl && card.sdl);
  ASSERT_EQ(t::levels()[230]["level"].n, 230);
  auto same = [&](const Font& f, const std::string& s, double wrap, int level) {
    std::string lines = s;
    std::replace(lines.begin(), lines.end(), '#', '\n');
    SDL_Surface* drawn = TTF_RenderUTF8_Blended_Wrapped(f.sdl, lines.c_str(), SDL_Color{0, 0, 0, 255}, (Uint32)wrap);
    ASSERT_TRUE(drawn) << TTF_GetError();
    pf::TextExtent e = m.measure(f.mine, s, wrap, pf::Align::Center);
    EXPECT_EQ(e.w, drawn->w) << "level " << level << ": " << s;
    EXPECT_EQ(e.h, drawn->h) << "level " << level << ": " << s;
    SDL_FreeSurface(drawn);
    for (size_t i = 0; i < e.lines.size(); ++i) {
      int w = 0, h = 0;
      TTF_SizeUTF8(f.sdl, e.lines[i].c_str(), &w, &h);
      EXPECT_EQ(e.lineW[i], w) << "level " << level << ": " << e.lines[i];
    }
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
