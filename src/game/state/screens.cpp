// Every screen of the game, in the screen order, and what stands on it.
#include <cmath>

#include "game/game.h"

namespace vk {

namespace {

struct Builder {
  eng::Runtime& rt;
  eng::ScreenDef def;
  Builder(eng::Runtime& r, std::string name, const char* bg) : rt(r) {
    def.name = std::move(name);
    def.background = bg ? r.assets().sprite(bg) : -1;
  }
  Builder& put(const char* kind, double x = 0, double y = 0, int frame = -1, double speed = -1) {
    eng::KindId k = rt.kindId(kind);
    if (k >= 0) def.items.push_back({k, x, y, frame, speed});
    return *this;
  }
  void add() { rt.addScreen(std::move(def)); }
};

const char* groupScreen(int g) {
  static std::string names[24];
  if (names[g].empty()) names[g] = (g <= 3 ? "rmLevel" : "rmlevel") + std::to_string(g);
  return names[g].c_str();
}

// Letter tiles stand in up to three rows of eight below the answer line,
// each row centred. On a level with the first-letter tile, the right half
// of the first two rows is left to it and its caption.
void placeTiles(Builder& b, const Level& lv) {
  const double step = 44, top = 486, rowStep = 50, tileW = 40;
  std::vector<std::pair<double, double>> slots;
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 8; ++col) {
      if (lv.firstLetterTile && row < 2 && col >= 4) continue;
      slots.push_back({6 + col * step, top + row * rowStep});
    }
  size_t n = lv.tiles.size();
  if (!lv.firstLetterTile) {
    // Spread n tiles evenly over the fewest rows, each row centred.
    size_t rows = (n + 7) / 8, at = 0;
    for (size_t row = 0; row < rows; ++row) {
      size_t inRow = (n - at + (rows - row) - 1) / (rows - row);
      double left = (360 - (inRow * step - (step - tileW))) / 2;
      for (size_t i = 0; i < inRow; ++i, ++at)
        b.put(lv.tiles[at].c_str(), std::round(left + i * step), top + row * rowStep);
    }
    return;
  }
  for (size_t i = 0; i < n && i < slots.size(); ++i)
    b.put(lv.tiles[i].c_str(), slots[i].first, slots[i].second);
}

}  // namespace

void buildScreens(eng::Runtime& rt) {
  const Content& c = game().content;
  // Start-up: the studio splash, then the game's logo.
  Builder(rt, "rmSplash", "bg_splash").put("oskor").put("object480").put("oInit").add();
  Builder(rt, "rmLogo", "bg_logo").put("oskor2").put("ODETIK").add();

  Builder(rt, "rmmain", "bg_menu").put("oEx").put("oplay", 176, 336).put("oNext", 180, 420)
      .put("osound", 20, 560).put("omenuexit", 284, 560).add();
  Builder(rt, "rmain", "bg_map").put("obmain").add();

  for (int gr = 1; gr <= 23; ++gr) {
    Builder b(rt, groupScreen(gr), "bg_group");
    b.put("obmain");
    for (int i = 0; i < 10; ++i) {
      int L = (gr - 1) * 10 + 1 + i;
      if (L > kLevels) break;
    }
    b.add();
  }

  for (int L = 1; L <= kLevels; ++L) {
    Builder b(rt, levelScreenName(L), "bg_level");
    b.put("obmain").put("oControl").put("oCl").put("op1a", 94, 384).put("oEnter1", 274, 384);
    if (const Level* lv = c.level(L)) {
      placeTiles(b, *lv);
      if (lv->firstLetterTile) b.put("op1b", 184, 496);
    }
    b.add();
  }

  Builder(rt, "r1", "bg_card").put("obmain").put("oket", 180, 170).put("oQuote", 152, 440)
      .put("orandom").add();
}

}  // namespace vk
