// A level's screen: letter tiles, the answer line, clear and Enter, verdicts.
#include <cstdio>

#include "game/game.h"
#include "game/layout.h"

namespace vk {

namespace {

// One letter tile. Frame 0 available, 1 used.
class LetterTile : public Kind {
 public:
  LetterTile(char letter, Snd sound, int startFrame) : letter_(letter), sound_(sound), start_(startFrame) {}
  void onCreate() override {
    frame = start_;
    frameSpeed = 0;
    layer = 1;
  }
  void onPress() override {
    if (frame == 0) {
      state().text += letter_;
      play(sound_);
    }
    frame = 1;
  }
  char letter() const { return letter_; }
  void describe(eng::Access& a) const override {
    a.role = eng::Access::Button;
    a.name.assign(1, letter_);
    a.disabled = frame != 0;  // used
  }

 private:
  char letter_;
  Snd sound_;
  int start_;
};

// The answer line: empties the line, keeps it to 30 letters and draws it.
class OControl : public Kind {
 public:
  void onCreate() override {
    state().text.clear();
    limit_ = 0;
    rt().platform().adsShowBannerTop();
  }
  void onStep() override {
    if (limit_ == 1 && !state().text.empty()) state().text.pop_back();
    limit_ = state().text.size() > 30 ? 1 : 0;
  }
  void onDraw() override {
    rt().drawText(game().fonts.answer, state().text, layout::kCentreX, layout::kAnswerY, 0xFFFFFF, pf::Align::Center);
  }
  void describe(eng::Access& a) const override {
    a.role = eng::Access::Text;
    a.name = state().text.empty() ? "Jawaban kosong" : "Jawaban: " + state().text;
    a.texts = false;
  }
  // Keyboard play: a letter taps the first available tile of that letter,
  // Backspace taps clear and Return taps Enter.
  void onKey(pf::Key k) override {
    const eng::Element* hit = nullptr;
    if (pf::isLetter(k)) {
      rt().forEachActive([&](const eng::Element& e) {
        auto* tile = dynamic_cast<const LetterTile*>(&e);
        if (!hit && tile && tile->letter() == (char)k && (int)e.frame == 0) hit = &e;
      });
    } else if (k == pf::Key::Backspace) {
      hit = rt().find(game().riddle.oCl->id);
    } else if (k == pf::Key::Return) {
      hit = rt().find(game().riddle.oEnter1->id);
    }
    if (hit) rt().tap(*hit);
  }

 private:
  int limit_ = 0;
};

class OCl : public Kind {
 public:
  void onCreate() override {
    frame = 0;
    frameSpeed = 0;
    pres_ = 0;
    layer = 1;
  }
  void onPress() override {
    rt().setFrameAll(0);
    pres_ = 1;
    // The line is emptied through the answer line: no line, no change.
    if (rt().find(game().riddle.oControl->id)) state().text.clear();
    play(snclear);
  }
  void onDraw() override {
    if (pres_ == 1) drawPressed();
    else drawSelf();
    pres_ = 0;
  }

 private:
  int pres_ = 0;
};

// Enter: judges the line against the level's answers; draws the level badge.
class OEnter1 : public Kind {
 public:
  void onCreate() override {
    layer = 1;
    badge_ = rt().assets().sprite("badge");
  }
  void onPress() override {
    const Level* lv = game().content.level(state().skor);
    if (!lv) return;
    for (const std::string& a : lv->answers) {
      if (state().text == a) {
        state().skor = lv->level + 1;
        play(snTrue);
        rt().create(game().riddle.oTrue->id, 180, 320);
        return;
      }
    }
    rt().create(game().riddle.oFalse->id, 180, 320);
    play(snFalse);
  }
  void onDraw() override {
    drawSelf();
    rt().drawSprite(badge_, 0, 0, 48, 1, pf::kNoTint);
    if (state().skor != shown_) {  // the number is formatted again only when it changes
      shown_ = state().skor;
      std::snprintf(num_, sizeof num_, "%d", state().skor);
    }
    rt().drawText(game().fonts.badge, num_, 20, 54, 0xFFFFFF, pf::Align::Center);
  }
  void describe(eng::Access& a) const override {
    Kind::describe(a);
    a.texts = false;  // the level's number: the screen's name says it
  }

 private:
  int badge_ = -1;
  int shown_ = -1;
  char num_[32] = "";
};

// The right-answer verdict: hides the riddle panel, flies off at frame 70
// and leaves the level at frame 80.
class OTrue : public Kind {
 public:
  void onCreate() override {
    timer[0] = 80;
    timer[1] = 70;
    layer = 5;
    hint_ = game().riddle.op1a->id;
    said_ = "Benar! Jawabannya " + state().text;
  }
  void describe(eng::Access& a) const override {
    a.role = eng::Access::Status;
    a.name = said_;
  }
  void onStep() override { rt().deactivateKind(hint_); }
  void onTimer(int t) override {
    if (t == 1) {
      vspeed += -60;
      rt().platform().adsRemoveBanner();
    } else if (t == 0) {
      rt().gotoScreen(state().skor <= game().content.rules.lastCard ? game().riddle.r1->id : game().riddle.rmmain->id);
    }
  }

 private:
  eng::KindId hint_ = -1;
  std::string said_;
};

// The wrong-answer verdict: falls ever faster.
class OFalse : public Kind {
 public:
  void onCreate() override {
    timer[0] = 20;
    layer = 5;
  }
  void describe(eng::Access& a) const override {
    a.role = eng::Access::Status;
    a.name = "Salah, coba lagi";
  }
  void onTimer(int t) override {
    if (t != 0) return;
    vspeed += 60;
    timer[0] = 20;
  }
};

// The rising motion of the right-answer verdict alone.
class OTrue2 : public Kind {
 public:
  void onCreate() override {
    timer[1] = 70;
    layer = 5;
  }
  void onTimer(int t) override {
    if (t != 1) return;
    vspeed += -60;
    timer[1] = 70;
  }
};

struct TileRow {
  const char* kind;
  char letter;
  Snd sound;
  int start;
};

const TileRow kTiles[] = {
    {"OA", 'A', t2, 0}, {"OB", 'B', t2, 0}, {"OC", 'C', t4, 0}, {"OD", 'D', t2, 0},
    {"OE", 'E', t4, 0}, {"OF", 'F', t2, 0}, {"OG", 'G', t3, 0}, {"OH", 'H', t3, 0},
    {"OI", 'I', t3, 0}, {"OJ", 'J', t3, 0}, {"OK", 'K', t1, 0}, {"OL", 'L', t1, 0},
    {"OM", 'M', t5, 0}, {"ON", 'N', t1, 0}, {"OO", 'O', t5, 0}, {"OP", 'P', t4, 0},
    {"OQ", 'Q', t4, 0}, {"OR", 'R', t4, 0}, {"OS", 'S', t5, 0}, {"S2", 'S', t5, 1},
    {"OT", 'T', t5, 0}, {"OU", 'U', t5, 0}, {"OV", 'V', t5, 0}, {"OW", 'W', t5, 0},
    {"OX", 'X', t5, 0}, {"OY", 'Y', t5, 0}, {"OZ", 'Z', t5, 0},
};

}  // namespace

void registerRiddleKinds(Game& game) {
  eng::Runtime& rt = *game.rt;
  game.riddle = {rt.kindNamed("oCl"),   rt.kindNamed("oEnter1"), rt.kindNamed("oControl"), rt.kindNamed("oTrue"),
           rt.kindNamed("oFalse"), rt.kindNamed("op1a"),   rt.screenNamed("r1"),     rt.screenNamed("rmmain")};
  for (const TileRow& r : kTiles) {
    // The second S has a waiting look of its own: HAPUS frees it.
    std::string sprite = std::string("tile_") + (r.start ? "S2" : std::string(1, r.letter));
    reg<LetterTile>(game, r.kind, sprite.c_str(), r.letter, r.sound, r.start);
  }
  reg<OControl>(game, "oControl", nullptr);
  reg<OCl>(game, "oCl", "btn_clear");
  reg<OEnter1>(game, "oEnter1", "btn_enter");
  reg<OTrue>(game, "oTrue", "verdict_true");
  reg<OFalse>(game, "oFalse", "verdict_false");
  reg<OTrue2>(game, "oTrue2", "verdict_true");
}

}  // namespace vk
