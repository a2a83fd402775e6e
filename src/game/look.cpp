#include "game/look.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/layout.h"

namespace vk {

namespace {

// Frames at the game's 30 a second.
constexpr int kFade = 4;          // a new screen over the last: about 150 ms
constexpr int kSpring = 6;        // a control coming back after the finger
constexpr int kPop = 9;           // BENAR! growing in
constexpr int kShake = 12;        // the answer line after SALAH
// SALAH says its word, then fades so the clue under it reads again before
// the ribbon falls away (at 20 frames).
constexpr int kWrongHold = 10, kWrongFade = 7;
constexpr double kWrongLeft = 0.12;  // what is left of it once faded
constexpr int kSlide = 9;         // the card rising into place
constexpr uint32_t kCaption = 0xFFE27A;  // captions in the game's light gold
constexpr uint32_t kPageInk = 0x2A0A2A;  // captions on the bright share page
constexpr double kHeldScale = 0.92, kHeldShade = 0.82;
constexpr double kClueGhost = 0.11;  // the clue card's outline before the first hint

// The spring after a release: a little past full size, then back.
double spring(uint64_t k) {
  static const double kCurve[kSpring] = {0.97, 1.05, 1.07, 1.04, 1.015, 1.0};
  return k < (uint64_t)kSpring ? kCurve[k] : 1;
}

int lineCount(const std::string& s) {
  int n = 1;
  for (char c : s) n += c == '#';
  return n;
}

class VelkaroLook : public eng::Look {
 public:
  explicit VelkaroLook(const Game& game) : game_(game) {
    const eng::Runtime& rt = *game.rt;
    const eng::Assets& a = rt.assets();
    bgLevel_ = a.sprite("bg_level");
    bgCard_ = a.sprite("bg_card");
    bgMap_ = a.sprite("bg_map");
    mapTitle_ = a.sprite("map_title");
    riddleCard_ = a.sprite("riddle_card");
    clueCard_ = a.sprite("clue_card");
    cardPanel_ = a.sprite("card_panel");
    hand_ = a.sprite("hint_hand");
    bgGroup_ = a.sprite("bg_group");
    bgPromo_ = a.sprite("bg_promo");
    marks_ = a.sprite("tile_marks");
    countPill_ = a.sprite("count_pill");
    titlePanel_ = a.sprite("title_panel");
    toast_ = a.sprite("ui_toast");
    hint_ = rt.kindId("op1a");
    firstLetter_ = rt.kindId("op1b");
    line_ = rt.kindId("oControl");
    wrong_ = rt.kindId("oFalse");
    right_ = rt.kindId("oTrue");
    card_ = rt.kindId("oket");
    tile_ = rt.kindId(kLevelTile);
    // Every kind with a picture answers the finger, but for the pictures
    // that are not controls: verdicts, titles, the teaser's bars.
    const char* still[] = {"oTrue", "oTrue2", "oFalse", "ojawaban"};
    press_.assign(rt.kindCount(), false);
    pop_.assign(rt.kindCount(), false);
    mapKinds_.assign(rt.kindCount(), MapKind{});
    for (eng::KindId k = 0; k < rt.kindCount(); ++k) {
      const std::string& n = rt.kindName(k);
      mapKinds_[k] = mapKindOf(n, 0);
      bool label = n == kGroupTitle;
      bool isStill = label;
      for (const char* s : still) isStill |= n == s;
      press_[k] = rt.kindSprite(k) >= 0 && !isStill;
      pop_[k] = n == "oTrue" || n == "oTrue2" || n == "oFalse";
    }
  }

  int fadeFrames() const override { return kFade; }

  void pictures(int background, std::vector<int>& out) const override {
    if (background == bgLevel_) out.insert(out.end(), {riddleCard_, clueCard_, hand_});
    else if (background == bgCard_) out.push_back(cardPanel_);
    else if (background == bgMap_) out.insert(out.end(), {mapTitle_, countPill_, toast_});
    else if (background == bgGroup_) out.insert(out.end(), {marks_, toast_});
    else if (background == bgPromo_) out.push_back(titlePanel_);
  }

  void under(eng::Runtime& rt) override {
    const int bg = rt.currentScreen() >= 0 ? rt.screen(rt.currentScreen()).background : -1;
    if (rt.screenAge() == 0) riddleLines_ = 0, clue_ = -1, shown_ = nullptr, side_ = sideOf(rt.currentScreenName());
    if (bg == bgLevel_) drawRiddleCards(rt), drawFirstLetterCaption(rt);
    else if (bg == bgCard_) drawCard(rt);
    else if (bg == bgMap_) rt.artSprite(mapTitle_, 0, 200, 86, 1, pf::kNoTint);  // where groups title theirs
    drawSideCaptions(rt);
  }

  void overMessages(eng::Runtime& rt) override {
    // Under the locked message: what opens the button or tile that said it.
    const int at = lastHeld_;
    if (rt.modalText() != "Terkunci" || at < 2) return;
    char s[48];
    std::snprintf(s, sizeof s, "Selesaikan level %d#untuk membukanya", at - 1);
    rt.artSprite(toast_, 0, layout::kCentreX, 440, 1, pf::kNoTint, 0.92);
    rt.artText(game_.fonts.riddle, s, layout::kCentreX, 428, kCaption, pf::Align::Center);
  }

  eng::Motion motion(const eng::Runtime& rt, const eng::Element& e) override {
    eng::Motion m;
    const eng::KindId k = e.kind();
    if (k < 0 || k >= (int)press_.size()) return m;
    if (e.held()) lastHeld_ = mapKind(e).opensAt;
    if (press_[k]) {
      eng::Box b;
      if (!e.box(b)) return m;
      m.cx = (b.l + b.r) / 2;
      m.cy = (b.t + b.b) / 2;
      // With the mask and the hint both out, the look sets them as one block.
      if (k == hint_ && clue_ == 1) m.texts = false;
      if (e.held()) {
        m.scale = kHeldScale;
        m.shade = kHeldShade;
      } else {
        m.scale = spring(e.sinceRelease());
      }
      return m;
    }
    if (pop_[k]) {
      const uint64_t age = e.age();
      if (age < (uint64_t)kPop) {
        m.cx = e.x;
        m.cy = e.y;
        m.scale = 0.6 + 0.4 * eng::easeOutBack((age + 1) / (double)kPop, 2.6);
      }
      if (k == wrong_ && age > (uint64_t)kWrongHold) {
        const double t = std::min(1.0, (age - kWrongHold) / (double)kWrongFade);
        m.alpha = 1 - (1 - kWrongLeft) * eng::easeOutCubic(t);
      }
      return m;
    }
    if (k == line_) {
      // The answer line shakes while a wrong-answer verdict is new.
      uint64_t youngest = ~0ull;
      for (int i = 0; const eng::Element* f = rt.find(wrong_, i); ++i) youngest = std::min(youngest, f->age());
      if (youngest < (uint64_t)kShake) {
        double t = youngest / (double)kShake;
        m.dx = 10 * std::sin(youngest * 2.3) * (1 - t);
        m.whole = true;
      }
      return m;
    }
    if (k == card_) {
      m.dy = cardRise(rt);
      m.whole = true;
    }
    return m;
  }

  void over(eng::Runtime& rt) override {
    drawProgress(rt);
    // While a right answer's verdict shows, the card that comes next has its
    // text made ready, and while the card shows, the next level's riddle
    // (each as it is drawn there).
    const Level* next = game_.content.level(game_.state.skor);
    if (next && rt.find(right_) && next->quote && game_.content.rules.hasCard(game_.state.skor))
      rt.platform().prepareText(game_.fonts.fontMain, *next->quote, layout::kCardInk, pf::Align::Center, layout::kCardWrap);
    if (next && rt.find(card_))
      rt.platform().prepareText(game_.fonts.riddle, next->riddle, layout::kRiddleInk, pf::Align::Center, 0);
    // The way, shown to a first-time player on level 1 until the first tap.
    if (game_.state.high != 1 || game_.state.skor != 1 || rt.touchedOnScreen() || !rt.find(line_)) return;
    const Level* lv = game_.content.level(1);
    if (!lv || lv->tileAnswer.empty()) return;
    std::string first = std::string("O") + lv->tileAnswer[0];
    const eng::Element* tile = rt.find(rt.kindId(first));
    eng::Box b;
    if (!tile || !tile->box(b)) return;
    const double bob = 4 * std::sin(rt.screenAge() * 0.35);
    rt.artSprite(hand_, 0, (b.l + b.r) / 2 + 2, (b.t + b.b) / 2 + 6 + bob, 1, pf::kNoTint);
    rt.artText(game_.fonts.riddle, "Ketuk hurufnya, lalu tekan JAWAB", layout::kCentreX, layout::kAnswerBarTop + 11,
               kCaption, pf::Align::Center);
  }

 private:

  double cardRise(const eng::Runtime& rt) const {
    uint64_t age = rt.screenAge();
    if (age >= (uint64_t)kSlide) return 0;
    return 40 * (1 - eng::easeOutCubic((age + 1) / (double)kSlide));
  }

  // The card with, over it, the level just solved (the level to play is the
  // next), and beside its share button what that button does.
  void drawCard(eng::Runtime& rt) {
    if (!rt.find(card_)) return;
    const double rise = cardRise(rt);
    rt.artSprite(cardPanel_, 0, 18, 124 + rise, 1, pf::kNoTint);
    if (game_.state.skor >= 2) {
      char s[32];
      std::snprintf(s, sizeof s, "LEVEL %d SELESAI!", (int)game_.state.skor - 1);
      rt.artText(game_.fonts.fnKet, s, layout::kCentreX, 84 + rise, kCaption, pf::Align::Center);
    }
    rt.artText(game_.fonts.caption, "Bagikan", layout::kCardShareX + 64, layout::kCardShareY + 18 + rise,
               layout::kCardInk, pf::Align::Left);
  }

  // The riddle on a card as tall as it, the clue on a card of its own that
  // comes with the first hint. After the right answer the game takes the
  // riddle and the clue away; the riddle's card stays, the riddle faded on it.
  void drawRiddleCards(eng::Runtime& rt) {
    const eng::Element* h = rt.find(hint_);
    if (h) {
      shown_ = game_.content.level(game_.state.skor);
      if (shown_) riddleLines_ = lineCount(shown_->riddle);
      const int f = (int)h->frame;
      clue_ = f == 0 ? -1 : f == 1 ? 0 : 1;
    }
    if (riddleLines_ > 0) {
      int f = std::min(riddleLines_, layout::kRiddleMaxLines) - 1;
      rt.artSprite(riddleCard_, f, 8, layout::kRiddleCardTop, 1, pf::kNoTint);
      if (!h && shown_)
        rt.artText(game_.fonts.riddle, shown_->riddle, layout::kCentreX, layout::kRiddleTop, 0xB4AC9A,
                   pf::Align::Center);
    }
    if (h && clue_ >= 0) rt.artSprite(clueCard_, clue_, 8, layout::kClueCardTop - 4, 1, pf::kNoTint);
    // Before the first hint, where it will come: the clue card's outline, faint,
    // saying what brings it (when the riddle's card leaves it room).
    const double riddleBottom = layout::kRiddleTop + riddleLines_ * layout::kRiddleLineSkip + layout::kRiddleCardPad;
    if (h && clue_ < 0 && riddleBottom + 8 <= layout::kClueCardTop - 4) {
      rt.artSprite(clueCard_, 1, 8, layout::kClueCardTop - 4, 1, pf::kNoTint, kClueGhost);
      rt.artText(game_.fonts.riddle, "Buntu? Tekan PETUNJUK", layout::kCentreX, layout::kClueCentreY - 11, 0x9A9CC8,
                 pf::Align::Center);
    }
    if (h && clue_ == 1 && shown_) drawClueBlock(rt, *shown_);
  }

  // The mask a cell a mark, so that marks never run together and a word gap
  // reads as one whatever spaces the data has.
  void drawMask(eng::Runtime& rt, const std::string& mask, double top, int font, uint32_t ink) {
    const double left = layout::kCentreX - layout::maskCells(mask, [](char, double) {}) / 2;
    layout::maskCells(mask, [&](char c, double x) {
      const char s[2] = {c, 0};
      rt.artText(font, s, left + x, top, ink, pf::Align::Center);
    });
  }

  // Beside the first-letter key until it is first let go on: what it gives
  // (after that the game names the letter under it).
  void drawFirstLetterCaption(eng::Runtime& rt) {
    const eng::Element* key = rt.find(firstLetter_);
    eng::Box b;
    if (!key || key->sinceRelease() != ~0ull || !key->box(b)) return;
    const double x = b.r + 8, mid = (b.t + b.b) / 2;
    rt.artText(game_.fonts.badge, "Huruf", x, mid - 19, kCaption, pf::Align::Left);
    rt.artText(game_.fonts.badge, "pertama", x, mid, kCaption, pf::Align::Left);
  }

  // The riddle where the game puts it, and the mask over the hint as one
  // block centred on the clue card (the game draws them a level's raises
  // above the hint button, with an empty band between).
  void drawClueBlock(eng::Runtime& rt, const Level& lv) {
    const int font = game_.fonts.riddle;
    const uint32_t grey = 0x404040;
    rt.artText(font, lv.riddle, layout::kCentreX, layout::kRiddleTop, grey, pf::Align::Center);
    const int maskLines = lineCount(lv.mask), hintLines = lineCount(lv.hint);
    const double top = layout::clueBlockTop(maskLines, hintLines);
    drawMask(rt, lv.mask, top, font, grey);
    rt.artText(font, lv.hint, layout::kCentreX, top + maskLines * layout::kRiddleLineSkip + layout::kClueGap, grey,
               pf::Align::Center);
  }

  // The screens of the game's own pages, which the look captions.
  enum Side { Other, Share, More, Teaser, Festive };
  static Side sideOf(const std::string& screen) {
    return screen == "rmshare" ? Share : screen == "rmmore" ? More : screen == "rmteaser" ? Teaser
         : screen == "rmlevel6" ? Festive : Other;
  }

  // On the map, each open group's count of solved levels; on a group's
  // screen, a tick on each solved level and a ring on the one to play now.
  // A level below the best reached is solved; the best reached is next.
  void drawProgress(eng::Runtime& rt) {
    const int bg = rt.currentScreen() >= 0 ? rt.screen(rt.currentScreen()).background : -1;
    if (bg != bgMap_ && bg != bgGroup_) return;
    for (int i = 0; const eng::Element* e = rt.elementAt(i); ++i) {
      const eng::KindId k = e->kind();
      if (!e->active || k < 0 || k >= (int)mapKinds_.size()) continue;
      const MapKind mk = mapKind(*e);
      eng::Box b;
      if (!(mk.group || mk.level) || !e->box(b)) continue;
      const double cx = (b.l + b.r) / 2;
      if (mk.level) {
        if (mk.level < game_.state.high) {
          rt.artSprite(marks_, 0, cx, (b.t + b.b) / 2, 1, pf::kNoTint);
        } else if (mk.level == game_.state.high) {
          rt.artSprite(marks_, 1, cx, (b.t + b.b) / 2, 1, pf::kNoTint);
        } else {
          char n[8];  // a locked tile still says which level it is
          std::snprintf(n, sizeof n, "%d", mk.level);
          rt.artText(game_.fonts.caption, n, cx, b.t + 39, 0xECEAF4, pf::Align::Center);
        }
        continue;
      }
      if (mk.opensAt && game_.state.high < mk.opensAt) continue;
      const int solved = std::clamp((int)game_.state.high - 1 - 10 * (mk.group - 1), 0, 10);
      char count[8];
      std::snprintf(count, sizeof count, "%d/10", solved);
      rt.artSprite(countPill_, solved == 10, cx, b.b - 1, 1, pf::kNoTint);
      rt.artText(game_.fonts.caption, count, cx, b.b - 9, 0xFFFFFF, pf::Align::Center);
    }
  }

  // What the game's own pages are, for a newcomer: the share page's title
  // on a dark panel, the other games and the quiz teaser captioned.
  void drawSideCaptions(eng::Runtime& rt) {
    const int f = game_.fonts.caption;
    switch (side_) {
      case Share:
        rt.artSprite(titlePanel_, 0, layout::kCentreX, 54, 1, pf::kNoTint);
        // What each way of sharing does, beside it, in a dark ink the page's warm ground carries.
        rt.artText(f, "lewat aplikasi#di ponselmu", 264, 244, kPageInk, pf::Align::Left);
        rt.artText(f, "di Facebook,#ajak teman", 264, 314, kPageInk, pf::Align::Left);
        rt.artText(f, "tautan game#di Facebook", 96, 422, kPageInk, pf::Align::Left);
        break;
      case Festive:
        // The festive button opens this group at any progress; its levels open as they are reached.
        if (game_.state.high < 51)
          rt.artText(game_.fonts.riddle, "Level Lebaran terbuka satu per satu#setelah level 50 selesai", layout::kCentreX,
                     416, kCaption, pf::Align::Center);
        break;
      case More:
        rt.artSprite(titlePanel_, 1, 214, 58, 1, pf::kNoTint);
        rt.artText(game_.fonts.ui, "GAME LAIN DARI KAMI", 214, 64, 0xFFFFFF, pf::Align::Center);
        rt.artText(f, "Ketuk untuk membuka tokonya", 214, 88, kCaption, pf::Align::Center);
        // Its two share buttons, as on the share page.
        rt.artText(f, "ajak teman#di Facebook", 238, 128, kPageInk, pf::Align::Left);
        rt.artText(f, "tautan game#di Facebook", 88, 418, kPageInk, pf::Align::Left);
        break;
      case Teaser:
        // The question's bar is empty until the question comes, after the answers.
        if (!game_.state.j5)
          rt.artText(f, "Pertanyaannya muncul setelah jawaban...", layout::kCentreX, 68, 0x8088A8, pf::Align::Center);
        rt.artText(f, "Cuplikan Kuis Survey Sundalop: tebak#jawaban terbanyak dari survei.", layout::kCentreX, 410,
                   0xFFFFFF, pf::Align::Center);
        rt.artText(f, "Ketuk ikonnya untuk memasang kuisnya.", layout::kCentreX, 452, kCaption, pf::Align::Center);
        break;
      case Other:
        break;
    }
  }

  int bgGroup_ = -1, bgPromo_ = -1, marks_ = -1, countPill_ = -1, titlePanel_ = -1, toast_ = -1;
  std::vector<MapKind> mapKinds_;  // by kind; a level tile's comes from its level
  eng::KindId tile_ = -1;
  MapKind mapKind(const eng::Element& e) const {
    return e.kind() == tile_ ? mapKindOf(kLevelTile, e.arg()) : mapKinds_[e.kind()];
  }
  int lastHeld_ = 0;  // what opens the button or tile held last (0: always open)
  Side side_ = Other;
  int bgMap_ = -1, mapTitle_ = -1;
  int bgLevel_ = -1, bgCard_ = -1, riddleCard_ = -1, clueCard_ = -1, cardPanel_ = -1, hand_ = -1;
  eng::KindId hint_ = -1, firstLetter_ = -1, line_ = -1, wrong_ = -1, right_ = -1, card_ = -1;
  std::vector<bool> press_, pop_;
  int riddleLines_ = 0, clue_ = -1;
  const Level* shown_ = nullptr;  // the level whose riddle is on the card
  const Game& game_;
};

}  // namespace

std::unique_ptr<eng::Look> makeLook(const Game& game) { return std::make_unique<VelkaroLook>(game); }

}  // namespace vk
