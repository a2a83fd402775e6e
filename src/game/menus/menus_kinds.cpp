// The main menu, the level map with its group buttons and labels, and the level tiles.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "game/game.h"
#include "game/menus/pulse.h"

namespace vk {

namespace {

class OPlay : public Kind {
 public:
  void onCreate() override {
    a_ = 1;
    layer = 1;
  }
  void onStep() override { pulseStep(a_, scale, 0.004); }
  // The map at any progress; once every level is solved there is nothing
  // left to open, and the button says that more levels are coming.
  void onRelease() override {
    if (state().high <= kLevels) rt().gotoScreen(game().menus.rmain->id);
    else rt().showMessage("Nantikan Level Berikutnya", true);
  }
  void onStart() override { play(snawal, true); }

 private:
  double a_ = 1;
};

class OSound : public Kind {
 public:
  void onCreate() override {
    frame = 0;
    frameSpeed = 0;
  }
  void onStep() override { frame = state().sound == 1 ? 1 : 0; }
  void describe(eng::Access& a) const override {
    Kind::describe(a);
    a.pressed = frame == 1 ? 0 : 1;  // on: the sound plays
  }
  void onRelease() override {
    state().sound += 1;
    play(snawal, true);
  }
};

// Frame 1 is the resting picture and frame 2 the pressed one. The game ends on release, which
// leaves the press itself free to show frame 2.
class OMenuExit : public Kind {
 public:
  void onCreate() override {
    frame = 1;
    frameSpeed = 0;
  }
  void onPress() override { frame = 2; }
  void onRelease() override { rt().endGame(); }
};

// The menu's music, and the back key that leaves the game.
class OEx : public Kind {
 public:
  void onStart() override { play(snawal); }
  void onEnd() override { rt().platform().stopSound(kMenuSoundNumber - 1); }
  void onBack() override { rt().endGame(); }
  // Leaving the menu stops the thirteenth sound of the list: the menu tune.
  static constexpr int kMenuSoundNumber = 13;
};
// onStart plays snawal by name while onEnd stops index 12 by number. If the sound list is
// reordered, the build fails here instead of the tune playing on after the menu.
static_assert(OEx::kMenuSoundNumber - 1 == snawal, "sound 13 is the menu tune");

// One row per group button.
struct GroupRow {
  const char* kind;
  int threshold;  // 0: always open
  // Frames of the group_button sprite. With threshold 0 the locked frame is never shown, so its
  // value does not matter.
  int open, locked;
  const char* dest;
  double startScale;
  // A row with false here must have threshold 0: onStep returns before its unlock check, so a
  // locked button would keep its locked frame. Its startScale is ignored too.
  bool pulses;
};

// A gated row's threshold is the first level of its group: 11 for the second, 221 for the
// twenty-third. The last row shares rmlevel6 with oblv6 but has no threshold, so it opens that
// screen before level 51 is reached; the tiles there still check g.high themselves.
const GroupRow kGroups[] = {
    {"OLV1", 0, 0, 0, "rmLevel1", 0.98, true},          {"object588", 0, 0, 0, "rmLevel1", 1.0, true},
    {"olv2", 11, 1, 2, "rmLevel2", 0.98, true},         {"OLV3", 21, 3, 4, "rmLevel3", 0.98, true},
    {"OLV4", 31, 5, 6, "rmlevel4", 0.98, true},         {"olv5", 41, 7, 8, "rmlevel5", 0.98, true},
    {"oblv6", 51, 9, 10, "rmlevel6", 0.98, true},       {"OLV7", 61, 13, 14, "rmlevel7", 0.98, true},
    {"olv8", 71, 15, 16, "rmlevel8", 0.98, true},       {"olv9", 81, 17, 18, "rmlevel9", 0.98, true},
    {"olv10", 91, 19, 20, "rmlevel10", 0.98, true},     {"olv11", 101, 21, 22, "rmlevel11", 0.98, true},
    {"olv12", 111, 23, 24, "rmlevel12", 0.98, true},    {"olv13", 121, 25, 26, "rmlevel13", 0.98, true},
    {"olv14", 131, 27, 28, "rmlevel14", 0.98, true},    {"olv15", 141, 29, 30, "rmlevel15", 0.98, true},
    {"olv16", 151, 31, 32, "rmlevel16", 0.98, true},    {"olv17b", 161, 33, 34, "rmlevel17", 0.98, true},
    {"olv18", 171, 35, 36, "rmlevel18", 0.98, true},    {"olv19", 181, 37, 38, "rmlevel19", 0.98, true},
    {"olv20", 191, 39, 40, "rmlevel20", 0.98, true},    {"olv21", 201, 41, 42, "rmlevel21", 0.98, true},
    {"olv22", 211, 43, 44, "rmlevel22", 0.98, true},    {"olv23", 221, 45, 46, "rmlevel23", 0.98, true},
    {"olvllebaran", 0, 11, 11, "rmlevel6", 1.0, false},
};

class OGroup : public Kind {
 public:
  OGroup(const GroupRow* r, const eng::Named* dest) : r_(r), dest_(dest) {}
  void onCreate() override {
    a_ = 1;
    if (r_->pulses) scale = r_->startScale;
    frame = r_->threshold ? r_->locked : r_->open;
    frameSpeed = 0;
  }
  void onStep() override {
    if (!r_->pulses) return;
    pulseStep(a_, scale, 0.001);
    if (r_->threshold && state().high >= r_->threshold) frame = r_->open;
  }
  void onPress() override {
    if (!r_->threshold || state().high >= r_->threshold) rt().gotoScreen(dest_->id);
    else rt().showMessage("Terkunci", true);
  }
  // "Level 11–20", ", terkunci" while its picture shows it locked.
  void describe(eng::Access& a) const override {
    const int grp = r_->threshold ? (r_->threshold - 1) / 10 + 1 : r_->pulses ? 1 : 6;
    const int first = (grp - 1) * 10 + 1;
    a.role = eng::Access::Button;
    a.name = "Level " + std::to_string(first) + "\u2013" + std::to_string(std::min(first + 9, kLevels));
    if (r_->threshold && frame == r_->locked && r_->locked != r_->open) a.name += ", terkunci";
  }

 private:
  const GroupRow* r_;
  const eng::Named* dest_;
  double a_ = 1;
};

// A group's title: the frame of its picture is the group's, from its placement.
class OLabel : public Kind {
 public:
  void onCreate() override { frameSpeed = 0; }
};

// A level tile: open once the level has been reached. Its placement gives
// the level it opens.
class OLevelTile : public Kind {
 public:
  void onCreate() override {
    L_ = arg();
    std::snprintf(num_, sizeof num_, "%d", L_);
    frame = L_ == 1 ? 0 : 10;
    frameSpeed = 0;
  }
  void onStep() override {
    if (L_ != 1 && state().high >= L_) frame = (L_ - 1) % 10;
  }
  void onPress() override {
    if (L_ == 1 || state().high >= L_) {
      state().skor = L_;
      rt().gotoScreen(game().levelScreen(L_));
    } else {
      rt().showMessage("Terkunci", true);
    }
  }
  void onDraw() override {
    drawSelf();
    if (frame != 10) rt().drawText(game().fonts.tile, num_, x + 32, y + 16, 0xFFFFFF, pf::Align::Center);
  }
  void describe(eng::Access& a) const override {
    a.role = eng::Access::Button;
    a.name = std::string("Level ") + num_ + (frame == 10 ? ", terkunci" : "");
    a.texts = false;
  }

 private:
  int L_ = 0;
  char num_[12] = "";
};

// A button that opens one screen of the game (the map, the share page, ...):
// the one its placement leads to.
class OLink : public Kind {
 public:
  void onRelease() override { rt().gotoScreen(arg()); }
};

}  // namespace

MapKind mapKindOf(const std::string& kind, int arg) {
  if (kind == kLevelTile) return {0, arg, arg == 1 ? 0 : arg};
  static const std::map<std::string, MapKind> kinds = [] {
    std::map<std::string, MapKind> out;
    for (const GroupRow& r : kGroups) {
      const char* d = r.dest;
      while (*d && (*d < '0' || *d > '9')) ++d;
      out[r.kind] = {std::atoi(d), 0, r.threshold};
    }
    return out;
  }();
  auto it = kinds.find(kind);
  return it == kinds.end() ? MapKind{} : it->second;
}

std::string levelTileName(int L) {
  if (L == 48) return "otm48";
  if (L == 117) return "om117";
  return "orm" + std::to_string(L);
}

void registerMenuKinds(Game& game) {
  eng::Runtime& rt = *game.rt;
  game.menus.rmain = rt.screenNamed("rmain");
  reg<OPlay>(game, "oplay", "btn_play");
  reg<OSound>(game, "osound", "btn_sound");
  reg<OMenuExit>(game, "omenuexit", "btn_exit");
  reg<OEx>(game, "oEx", nullptr);
  for (const GroupRow& r : kGroups) reg<OGroup>(game, r.kind, "group_button", &r, rt.screenNamed(r.dest));
  reg<OLabel>(game, kGroupTitle, "group_label");
  rt.setKindTakes(reg<OLevelTile>(game, kLevelTile, "level_tile"), eng::Takes::Number);
  const std::pair<const char*, const char*> links[] = {{"olinkmap", "btn_map"},         {"omap", "btn_back"},
                                                       {"olinkshare", "btn_share_small"}, {"olinkmore", "btn_more"},
                                                       {"olinkquiz", "btn_quiz"},         {"omore", "btn_back"}};
  for (const auto& [kind, picture] : links) rt.setKindTakes(reg<OLink>(game, kind, picture), eng::Takes::Screen);
}

}  // namespace vk
