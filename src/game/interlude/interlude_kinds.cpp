// The interlude between two levels: the card, sharing it, the Next buttons.
#include "game/game.h"
#include "game/layout.h"

namespace vk {

namespace {

// The card of the level about to be played; a sound and an interstitial
// when the interlude starts.
class OKet : public Kind {
 public:
  void onStart() override {
    play(sn1);
    rt().platform().adsShowInterstitial();
  }
  void onDraw() override {
    eng::Runtime::DrawState& d = rt().drawState();
    d.color = layout::kCardInk;
    d.align = pf::Align::Center;
    d.font = game().fonts.fontMain;
    if (game().content.rules.hasCard(state().skor))
      if (const Level* lv = game().content.level(state().skor); lv && lv->quote) rt().drawText(*lv->quote, x, y, layout::kCardWrap);
    d.color = 0xFFFFFF;
    d.align = pf::Align::Left;
    d.font = game().fonts.riddle;
  }
};

class OQuote : public Kind {
 public:
  void onRelease() override {
    if (const Level* lv = game().content.level(state().skor); lv && lv->share) rt().platform().share(*lv->share);
  }
};

// Where the Next button leads: the screen of level skor, or the menu after the last level.
void leave(Game& game) {
  eng::Runtime& rt = *game.rt;
  const int skor = game.state.skor;
  if (skor >= 2 && skor <= kLevels) rt.gotoScreen(game.levelScreen(skor));
  else if (skor == kLevels + 1) rt.gotoScreen(game.interlude.rmmain->id);
  rt.platform().stopAllSounds();
}

struct NextRow {
  const char* kind;
  double x, y;
  int frame;
  bool bannerOnCreate;
  int taps;       // 1 or 4
  int bannerTap;  // the tap that brings the banner timer (0: none)
};

const NextRow kNext[] = {
    {"oNext0", 96, 432, 3, true, 1, 0},  {"oNext1", 96, 432, 0, true, 4, 0},
    {"oNext2", 96, 552, 0, false, 4, 2}, {"oNext22", 96, 552, 0, false, 4, 3},
    {"oNext23", 96, 552, 0, false, 4, 1},
};

class ONext : public Kind {
 public:
  explicit ONext(const NextRow* row) : row_(row) {}
  void onCreate() override {
    state().n = 0;
    x = row_->x;
    y = row_->y;
    frame = row_->frame;
    frameSpeed = 0;
    layer = 2;
    if (row_->bannerOnCreate) rt().platform().adsShowBannerBottom();
  }
  void onRelease() override {
    if (row_->taps == 1) {
      leave(game());
      return;
    }
    state().n += 1;
    if (state().n >= 1 && state().n <= 4) frame = state().n;
    if (state().n == row_->bannerTap && state().internet) rt().create(game().interlude.oTimer2b->id, x, y);
    if (state().n == 4) leave(game());
  }

 private:
  const NextRow* row_;
};

// Shows the bottom banner 5 frames after it is made, and lifts the lower
// Next buttons 20 frames later.
class OTimer2b : public Kind {
 public:
  void onCreate() override {
    timer[0] = 5;
    timer[1] = 25;
  }
  void onTimer(int t) override {
    if (t == 0) rt().platform().adsShowBannerBottom();
    if (t == 1)
      for (const eng::Named* k : game().interlude.lowNext) {
        for (int i = 0; eng::Element* e = rt().find(k->id, i); ++i) {
          e->x = 96;
          e->y = 482;
        }
      }
  }
};

// Keeps the global connection flag fresh, and brings the one-tap Next button.
class ORandom : public Kind {
 public:
  void onCreate() override {
    state().internet = rt().platform().hasInternet();
    timer[0] = 5;
    rt().create(game().interlude.oNext0->id, x, y);
  }
  void onTimer(int t) override {
    if (t != 0) return;
    state().internet = rt().platform().hasInternet();
    timer[0] = 5;
  }
};

}  // namespace

void registerInterludeKinds(Game& game) {
  eng::Runtime& rt = *game.rt;
  game.interlude = {rt.screenNamed("rmmain"), rt.kindNamed("oTimer2b"), rt.kindNamed("oNext0"),
           {rt.kindNamed("oNext2"), rt.kindNamed("oNext22"), rt.kindNamed("oNext23")}};
  reg<OKet>(game, "oket", nullptr);
  reg<OQuote>(game, "oQuote", "btn_share_card");
  for (const NextRow& r : kNext) reg<ONext>(game, r.kind, "btn_next", &r);
  reg<OTimer2b>(game, "oTimer2b", nullptr);
  reg<ORandom>(game, "orandom", nullptr);
}

}  // namespace vk
