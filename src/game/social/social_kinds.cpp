// Buttons that lead out of the game: sharing, rating, feedback, the
// developer's other products and the quiz teaser.
#include "game/game.h"
#include "game/menus/pulse.h"

namespace vk {

namespace {

using Link = std::string Settings::*;

// Opens an address, after a message when there is one. The address is
// read at the moment of acting, so a dismissed message always leads on.
void openAfter(eng::Runtime& rt, const char* message, std::string url) {
  if (!message) {
    rt.platform().openUrl(url);
    return;
  }
  rt.showMessage(message, true, [&rt, url] { rt.platform().openUrl(url); });
}

const char* const kCaption = "Tantang Teman2mu!#Share Keseruannya#dan Bikin Mereka#MIKIR! :D";

// obagi: the store page to the share sheet; draws the challenge caption.
class OBagi : public Kind {
 public:
  void onCreate() override {
    frame = 0;
    frameSpeed = 0;
  }
  void onPress() override { rt().platform().share(game().settings.storePage); }
  void onDraw() override {
    drawSelf();
    rt().drawText(game().fonts.fnKet, kCaption, 180, 66, 0xFFFFFF, pf::Align::Center);
  }
};

struct ShareRow {
  const char* kind;
  const char* sprite;
  bool onPress;
  const char* message;
  Link link;
  bool quote;     // link A, with the quote
  bool caption;   // draws the challenge caption
  double blink;   // frame animation speed set every frame (0: none)
  double px, py;  // placed here every frame (px < 0: not)
};

const ShareRow kShares[] = {
    {"oShare3", "btn_share_fb", true, "Share keseruannya ke temen2 mu", &Settings::shareLinkA, true, true, 0, -1, -1},
    {"oshare1", "btn_share_fb", false, "Share keseruannya ke temen2 mu", &Settings::shareLinkA, true, false, 0.008, -1, -1},
    {"oshare2", "btn_share_small", false, "Share keseruannya ke temen2 mu", &Settings::shareLinkB, false, false, 0, 180, 120},
    {"oShare5", "btn_share_small", false, nullptr, &Settings::shareLinkC, false, false, 0, 32, 408},
    {"oshare6", "btn_share_small", false, nullptr, &Settings::shareLinkD, false, false, 0, 32, 408},
};

class OShare : public Kind {
 public:
  explicit OShare(const ShareRow* r) : r_(r) {}
  void onCreate() override {
    if (r_->caption) {
      frame = 0;
      frameSpeed = 0;
    }
  }
  void onStep() override {
    if (r_->blink > 0) frameSpeed = r_->blink;
    if (r_->px >= 0) {
      x = r_->px;
      y = r_->py;
    }
  }
  void onPress() override {
    if (r_->onPress) act();
  }
  void onRelease() override {
    if (!r_->onPress) act();
  }
  void onDraw() override {
    drawSelf();
    if (r_->caption) rt().drawText(game().fonts.fnKet, kCaption, 180, 66, 0xFFFFFF, pf::Align::Center);
  }

 private:
  void act() {
    const Settings& s = game().settings;
    openAfter(rt(), r_->message, shareAddress(s, s.*(r_->link), r_->quote));
  }
  const ShareRow* r_;
};

// orate1 and osaya: a message, then a page.
class OPage : public Kind {
 public:
  OPage(const char* message, Link link, double blink) : message_(message), link_(link), blink_(blink) {}
  void onStep() override {
    if (blink_ > 0) frameSpeed = blink_;
  }
  void onRelease() override { openAfter(rt(), message_, game().settings.*link_); }

 private:
  const char* message_;
  Link link_;
  double blink_;
};

// The promotion tiles: a touch going down names the product, then its page opens.
struct PromoRow {
  const char* kind;
  const char* sprite;   // its own game's pictures: every frame shows that game
  const char* message;  // nullptr: none
  Link page;
  int frame;       // -1: as placed
  double speed;    // -1: as placed
  double px, py;   // placed here on creation (px < 0: as placed)
  bool keep;       // and every frame
  bool pulse, sound, teaser;
};

const PromoRow kPromos[] = {
    {"oSundalop", "promo_tile", "Install Sundalop", &Settings::sundalop1, -1, -1, -1, -1, false, true, false, false},
    {"oad1", "promo_sundalop", "Instal Sundalop", &Settings::sundalop2, 0, 0.01, -1, -1, false, false, false, false},
    {"oad3", "promo_sundalop", "Instal Sundalop", &Settings::sundalop3, 0, 0.01, -1, -1, false, false, false, false},
    {"oiklanku", "banner_sundalop", "Instal Sundalop", &Settings::sundalop4, 0, 0.01, 0, 540, false, false, false, false},
    {"oInstal", "promo_pirokesta", "Instal Pirokesta", &Settings::pirokesta, 3, 0, -1, -1, false, false, true, false},
    {"oLumbravi", "promo_lumbravi", "Install Lumbravi", &Settings::lumbravi, 3, 0, -1, -1, false, false, false, true},
    {"oad2", "promo_tokanesh", "Instal Tokanesh", &Settings::tokanesh, 0, 0.02, -1, -1, false, false, false, false},
    {"oiklanku2", "banner_tokanesh", "Instal Tokanesh", &Settings::tokanesh, 0, 0.02, 0, 540, false, false, false, false},
    {"oVelkaro2", "banner_velkaro", "Instal Velkaro?", &Settings::velkaro2, 1, 0.02, 0, 540, false, false, false, false},
    {"oDravuleno", "banner_dravuleno", "Instal Dravuleno", &Settings::dravuleno, 0, 0.02, 0, 540, false, false, false, false},
    {"opromo1", "banner_new_words", nullptr, &Settings::promo1, -1, -1, 0, 540, false, false, false, false},
    {"opromo2", "promo_new", nullptr, &Settings::promo2, -1, -1, -1, -1, false, false, false, false},
    {"opromo3", "banner_new_colours", nullptr, &Settings::promo3, 0, 0.007, 0, 540, true, false, false, false},
};

class OPromo : public Kind {
 public:
  explicit OPromo(const PromoRow* r) : r_(r) {}
  void onCreate() override {
    if (r_->frame >= 0) frame = r_->frame;
    if (r_->speed >= 0) frameSpeed = r_->speed;
    if (r_->px >= 0) {
      x = r_->px;
      y = r_->py;
    }
    if (r_->pulse) {
      a_ = 1;
      scale = 0.98;
    }
    if (r_->sound) play(snpromo);
  }
  void onStep() override {
    if (r_->pulse) pulseStep(a_, scale, 0.001);
    if (r_->keep) {
      x = r_->px;
      y = r_->py;
    }
  }
  void onPress() override { openAfter(rt(), r_->message, game().settings.*(r_->page)); }
  void describe(eng::Access& a) const override {
    a.role = eng::Access::Button;
    a.name = r_->message ? r_->message : "Game baru";
  }
  void onDraw() override {
    drawSelf();
    if (r_->teaser) rt().drawText(game().fonts.riddle, "C _ _ _ T", 180, 360, 0x000040, pf::Align::Center);
  }

 private:
  const PromoRow* r_;
  double a_ = 1;
};

// The promotion exit: every touch on its screen is a promotion; back ends the game.
class OXit : public Kind {
 public:
  void onReleaseAnywhere() override { openAfter(rt(), "Instal Pirokesta", game().settings.pirokesta); }
  void describe(eng::Access& a) const override {
    a.role = eng::Access::Button;
    a.name = "Instal Pirokesta";
  }
  void onBack() override { rt().endGame(); }
};

class OJawaban : public Kind {};

// The teaser of the survey quiz: four masked answers one by one, then the question.
class OFPetunjuk : public Kind {
 public:
  explicit OFPetunjuk(const eng::Named* jawaban) : jawaban_(jawaban) {}
  void onCreate() override {
    layer = 1;  // its texts over the answer bars it makes
    timer[0] = 20;
    timer[1] = 40;
    timer[2] = 60;
    timer[3] = 80;
    timer[4] = 180;
    state().j1 = state().j2 = state().j3 = state().j4 = state().j5 = false;
  }
  void onStart() override { play(empat); }
  void onTimer(int t) override {
    if (t < 0 || t > 4) return;
    if (t < 4) rt().create(jawaban_->id, 180, 100 + 50 * t);
    state().*kShown[t] = true;
  }
  void onDraw() override {
    const int f = game().fonts.fnKb;
    static const char* const answers[] = {"P _ _ _ T", "G _ _ _", "D _ _ _ _ _", "Y _ _ T _ B _ R"};
    static const char* const numbers[] = {"1", "2", "3", "4"};
    const char* question = "Cita-cita anak SD";
    for (int i = 0; i < 4; ++i)
      if (state().*kShown[i]) rt().drawText(f, answers[i], 180, 112 + 50 * i, 0x000040, pf::Align::Center);
    if (state().j5) rt().drawText(f, question, 180, 60, 0x000040, pf::Align::Center, 300);
    rt().drawText(f, "Kuis Survey Sundalop", 180, 6, 0xFFFFFF, pf::Align::Center);
    for (int i = 0; i < 4; ++i)
      if (state().*kShown[i]) {
        rt().drawText(f, answers[i], 180, 110 + 50 * i, 0xFFFFFF, pf::Align::Center);
        rt().drawText(f, numbers[i], 48, 110 + 50 * i, 0xFFFFFF, pf::Align::Center);
      }
    if (state().j5) rt().drawText(f, question, 180, 60, 0xFFFFFF, pf::Align::Center, 300);
    if (state().j5) rt().drawText(f, question, 180, 58, 0x292929, pf::Align::Center, 300);
  }

 private:
  // The four answers' reveal flags, then the question's.
  static constexpr bool GameState::*kShown[] = {&GameState::j1, &GameState::j2, &GameState::j3, &GameState::j4,
                                                &GameState::j5};
  const eng::Named* jawaban_;
};

}  // namespace

void registerSocialKinds(Game& game) {
  eng::Runtime& rt = *game.rt;
  reg<OBagi>(game, "obagi", "btn_bagi");
  for (const ShareRow& r : kShares)
    reg<OShare>(game, r.kind, r.sprite, &r);
  reg<OPage>(game, "orate1", "btn_rate", "Beri Bintang 5", &Settings::storePage, 0.008);
  reg<OPage>(game, "osaya", "btn_saya", "Kirim Saran melalui FB", &Settings::developerProfile, 0.0);
  for (const PromoRow& r : kPromos) reg<OPromo>(game, r.kind, r.sprite, &r);
  reg<OXit>(game, "oxit", "promo_exit");
  reg<OJawaban>(game, "ojawaban", "answer_bar");
  reg<OFPetunjuk>(game, "ofpetunjuk", nullptr, rt.kindNamed("ojawaban"));
}

}  // namespace vk
