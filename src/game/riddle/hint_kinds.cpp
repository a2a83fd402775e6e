// The riddle panel and its hint ladder, and the free first-letter tile.
#include <algorithm>
#include <string>

#include "game/game.h"
#include "game/layout.h"

namespace vk {

namespace {

// The count a_ drives the whole panel: 0 shows the riddle alone, 1 adds the hint, 2 adds the mask,
// and from 3 on the level's decoy tiles go too.
class OP1a : public Kind {
 public:
  void onCreate() override {
    frameSpeed = 0;
    a_ = 0;
    pressed_ = false;
    layer = 1;
    internet_ = rt().platform().hasInternet();
    timer[0] = 5;
    // Fixed at creation and left null when skor has no level, so onStep and describe test it
    // first.
    if (const Level* lv = game().content.level(state().skor)) decoys_ = &game().decoyKinds[lv->level];
  }
  void onTimer(int t) override {
    if (t != 0) return;
    internet_ = rt().platform().hasInternet();
    timer[0] = 5;
  }
  void onPress() override {
    // With the step added below, a press at 2 lands on 4; the tests for the last step use >= 3, so
    // 3 and 4 act alike.
    if (a_ >= 2) a_ += 1;
    // A level whose first step is sold only through an ad click.
    if (game().content.rules.adClickFirst.count(state().skor)) {
      // At 0 the press itself adds nothing here: the first step comes through onAds.
      if (a_ == 0) {
        if (internet_) {
          rt().showMessage("Klik Iklan Untuk dapatkan Petunjuk 1", false);
          rt().platform().adsShowInterstitial();
        } else {
          rt().showMessage("Nyalakan koneksi internet/#Coba Lagi", false);
        }
      } else {
        a_ += 1;
      }
      pressed_ = true;
      return;
    }
    a_ += 1;
    pressed_ = true;
    rt().platform().adsShowInterstitial();
  }
  void onAds(pf::AdsEvent e) override {
    if (e == pf::AdsEvent::InterstitialClicked || e == pf::AdsEvent::RewardedVideoCompleted) a_ += 1;
  }
  void onStep() override {
    if (a_ >= 3 && decoys_)
      for (eng::KindId k : *decoys_) rt().deactivateKind(k);
    // Outside the decoy band, a_ at 2 already gives frame 3. VelkaroLook reads this frame to
    // choose the clue card, treating 2 and 3 the same.
    frame = a_ == 0 ? 0 : a_ == 1 ? 1 : (a_ == 2 && game().content.rules.inDecoyBand(state().skor)) ? 2 : 3;
  }
  void onDraw() override {
    // OEnter1 moves skor on as soon as an answer is right; OTrue deactivates this kind, which
    // keeps the next riddle off the old screen.
    const Level* lv = game().content.level(state().skor);
    const int font = game().fonts.riddle;
    const uint32_t grey = layout::kRiddleInk;
    if (lv) rt().drawText(font, lv->riddle, layout::kCentreX, layout::kRiddleTop, grey, pf::Align::Center);
    if (pressed_) drawPressed();
    else drawSelf();
    if (lv && a_ >= 1) rt().drawText(font, lv->hint, layout::kCentreX, y - lv->hintRaise, grey, pf::Align::Center);
    if (lv && a_ >= 2) rt().drawText(font, lv->mask, layout::kCentreX, y - lv->maskRaise, grey, pf::Align::Center);
    // Cleared after drawing, so one press shows the pressed picture for a single draw.
    pressed_ = false;
  }
  // "Petunjuk 2 dari 3": the steps shown of the steps this level has.
  void describe(eng::Access& a) const override {
    const int steps = decoys_ && !decoys_->empty() && game().content.rules.inDecoyBand(state().skor) ? 3 : 2;
    a.role = eng::Access::Button;
    // a_ can pass the last step, so it is capped: 4 with two steps reads "Petunjuk 2 dari 2".
    a.name = "Petunjuk " + std::to_string(std::min((int)a_, steps)) + " dari " + std::to_string(steps);
  }

 private:
  double a_ = 0;
  bool internet_ = false;
  bool pressed_ = false;
  const std::vector<eng::KindId>* decoys_ = nullptr;  // this level's
};

class OP1b : public Kind {
 public:
  void onCreate() override {
    a_ = 0;
    pressed_ = false;
    layer = 1;
  }
  // a_ stays 1 until the key is created again, so the caption remains while pressed_ lasts one
  // draw.
  void onRelease() override {
    a_ = 1;
    pressed_ = true;
  }
  void onDraw() override {
    if (pressed_) drawPressed();
    else drawSelf();
    if (a_ == 1)
      rt().drawText(game().fonts.riddle, "Huruf Pertama 'H'", x + 6, y + 58, 0xFFFFFF, pf::Align::Left);
    pressed_ = false;
  }

 private:
  double a_ = 0;
  bool pressed_ = false;
};

}  // namespace

// The look and registerRiddleKinds find these kinds by name, so a rename must be made there too.
void registerHintKinds(Game& game) {
  reg<OP1a>(game, "op1a", "btn_hint");
  reg<OP1b>(game, "op1b", "btn_firstletter");
}

}  // namespace vk
