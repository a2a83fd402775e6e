// Every screen of the game, in the screen order, and what stands on it.
#include <algorithm>
#include <cmath>

#include "game/game.h"
#include "game/layout.h"

namespace vk {

namespace {

// The first kind a screen names that no one registered.
std::string unknown;

struct Builder {
  eng::Runtime& rt;
  eng::ScreenDef def;
  Builder(eng::Runtime& r, std::string name, const char* bg) : rt(r) {
    def.name = std::move(name);
    def.background = bg ? r.assets().sprite(bg) : -1;
  }
  Builder& put(const char* kind, double x = 0, double y = 0, int frame = -1, double speed = -1, double scale = -1,
                int arg = 0, std::string name = "") {
    eng::KindId k = rt.kindId(kind);
    if (k >= 0) def.items.push_back({k, x, y, frame, speed, scale, arg, std::move(name)});
    else if (unknown.empty()) unknown = "screen " + def.name + ": no element kind '" + kind + "'";
    return *this;
  }
  void add() { rt.addScreen(std::move(def)); }
};

const char* groupScreen(int g) {
  static std::string names[24];
  if (names[g].empty()) names[g] = (g <= 3 ? "rmLevel" : "rmlevel") + std::to_string(g);
  return names[g].c_str();
}

// Letter tiles stand in rows below the answer bar, each row centred, the
// tiles spread evenly over the rows and as large as the board allows, the
// block in the middle of the room. On a level with the first-letter tile,
// the first rows keep to its left.
void placeTiles(Builder& b, const Level& lv) {
  using namespace layout;
  const size_t n = lv.tiles.size();
  size_t at = 0;
  if (!lv.firstLetterTile) {
    const TileBoard board = tileBoard(n);
    const size_t rows = (size_t)board.rows;
    const double side = board.side, step = side + kTileGap;
    const double height = rows * step - kTileGap;
    const double top = std::round(kTileTop + (kTileBottom - kTileTop - height) / 2);
    for (size_t row = 0; row < rows; ++row) {
      size_t inRow = (n - at + (rows - row) - 1) / (rows - row);
      double left = (kScreenW - (inRow * step - kTileGap)) / 2;
      for (size_t i = 0; i < inRow; ++i, ++at)
        b.put(lv.tiles[at].c_str(), std::round(left + i * step), top + row * step, -1, -1, side / kTileW);
    }
    return;
  }
  // Beside the first-letter tile, then the full rows below it, centred.
  for (int row = 0; row < kTileRows && at < n; ++row) {
    const bool beside = row < kFirstLetterRows;
    const size_t cols = std::min(n - at, (size_t)(beside ? kFirstLetterFromCol : kTilesPerRow));
    double left = beside ? kTileLeft : std::round((kScreenW - (cols * kTileStep - (kTileStep - kTileW))) / 2);
    for (size_t col = 0; col < cols; ++col, ++at)
      b.put(lv.tiles[at].c_str(), left + col * kTileStep, kTileTop + row * kTileRowStep);
  }
}

// The back arrow of the map and the group, share and promotion screens: below the banner.
constexpr double kBackX = 8, kBackY = layout::kBannerH + 8;

// The promotion banner at the foot of each group screen, in turn.
const char* const kGroupBanners[] = {"oiklanku2", "opromo1", "oVelkaro2", "oDravuleno", "opromo3"};

const char* const kLabelOf[24] = {nullptr,   "OLEVEL1",  "OLEVEL2",  "OLEVEL3",  "olevel4",  "olevel5",
                                  "olevel6", "olevel7",  "olevel8",  "olevel9",  "olevel10", "olevel11",
                                  "olevel12", "olevel13", "olevel14", "olevel15", "olevel16", "olevel17",
                                  "olevel18", "olevel19", "olevel20", "olevel21", "olevel22", "olevel23"};

const char* const kGroupButtonOf[24] = {nullptr, "OLV1",  "olv2",  "OLV3",  "OLV4",  "olv5",   "oblv6",
                                        "OLV7",  "olv8",  "olv9",  "olv10", "olv11", "olv12",  "olv13",
                                        "olv14", "olv15", "olv16", "olv17b", "olv18", "olv19", "olv20",
                                        "olv21", "olv22", "olv23"};

// What the back key does on a level's screen: back to its group on
// groups 2 to 5, to the menu on group 1, to the menu after an ad later on.
const char* backKeyOfLevel(int L) {
  int gr = (L - 1) / 10 + 1;
  switch (gr) {
    case 1: return "obmain";
    case 2: return "oblv2";
    case 3: return "oblv3";
    case 4: return "oblv4";
    case 5: return "oblv5";
    default: return "oBack";
  }
}

}  // namespace

std::string buildScreens(eng::Runtime& rt) {
  unknown.clear();
  const Content& c = game().content;
  // Start-up: the studio splash, then the game's logo.
  Builder(rt, "rmSplash", "bg_splash").put("oskor").put("object480").put("oInit").add();
  Builder(rt, "rmLogo", "bg_logo").put("oskor2").put("ODETIK").add();

  // The main menu.
  Builder(rt, "rmmain", "bg_menu")
      .put("oEx")
      .put("oSundalop", 304, 226)
      .put("oplay", 176, 336)
      .put("olinkmap", 180, 408)
      .put("orate1", 24, 446)
      .put("osaya", 186, 446)
      .put("oshare1", 24, 508)
      .put("olinkmore", 186, 508)
      .put("osound", 16, 570)
      .put("olinkshare", 152, 570)
      .put("omenuexit", 288, 570)
      .add();

  // The level map: the 23 groups and the festive button, four to a row,
  // below the back arrow; the banner keeps the top.
  {
    Builder b(rt, "rmain", "bg_map");
    b.put("obmain").put("oprev", kBackX, kBackY);
    for (int gr = 1; gr <= 24; ++gr) {
      int col = (gr - 1) % 4, row = (gr - 1) / 4;
      b.put(gr <= 23 ? kGroupButtonOf[gr] : "olvllebaran", 48 + col * 88, 151 + row * 66);
    }
    b.put("oiklanku");
    b.add();
  }

  // The group screens: a title, ten level tiles, back to the map.
  for (int gr = 1; gr <= 23; ++gr) {
    Builder b(rt, groupScreen(gr), "bg_group");
    b.put("obmain").put("omap", kBackX, kBackY);
    b.put(kLabelOf[gr], 200, 86);
    for (int i = 0; i < 10; ++i) {
      int L = (gr - 1) * 10 + 1 + i;
      int row = i / 4, inRow = row < 2 ? 4 : 2, col = i % 4;
      double left = (360 - (inRow * 80 - 16)) / 2;
      b.put(kLevelTile, left + col * 80, 134 + row * 88, -1, -1, -1, L, levelTileName(L));
    }
    if (gr == 2) b.put("object588", 180, 452);  // back to the first ten
    b.put(kGroupBanners[(gr - 1) % 5]);
    b.add();
  }

  for (int L = 1; L <= kLevels; ++L) {
    Builder b(rt, levelScreenName(L), "bg_level");
    b.put(backKeyOfLevel(L)).put("oControl").put("oCl", layout::kClearX, layout::kButtonRowY);
    b.put("op1a", layout::kHintButtonX, layout::kHintButtonY).put("oEnter1", layout::kEnterX, layout::kButtonRowY);
    if (const Level* lv = c.level(L)) {
      placeTiles(b, *lv);
      if (lv->firstLetterTile) b.put("op1b", layout::kFirstLetterX, layout::kFirstLetterY);
    }
    b.add();
  }

  // The interlude: the card, its share button and the one-tap Next button
  // that the connection poller brings.
  Builder(rt, "r1", "bg_card").put("obmain").put("oket", layout::kCardX, layout::kCardY).put("oQuote", layout::kCardShareX, layout::kCardShareY)
      .put("orandom").add();
  // The same interlude with each of the four-tap Next buttons, kept for
  // trying other paces of play; reached with `goto` in scripts.
  for (const char* k : {"oNext1", "oNext2", "oNext22", "oNext23"}) {
    std::string name = std::string("r1_") + k;
    Builder(rt, name, "bg_card").put("obmain").put("oket", layout::kCardX, layout::kCardY).put("oQuote", layout::kCardShareX, layout::kCardShareY)
        .put(k).add();
  }

  // Sharing the game.
  Builder(rt, "rmshare", "bg_promo")
      .put("obmain")
      .put("omap", kBackX, kBackY)
      .put("obagi", 105, 230)
      .put("oShare3", 105, 300)
      .put("oShare5")
      .add();

  // The developer's other games, then the promotion exit and the quiz teaser.
  Builder(rt, "rmmore", "bg_promo")
      .put("obmain")
      .put("oprev", kBackX, kBackY)
      .put("oshare2")
      // each game once: Sundalop, Pirokesta, Tokanesh; a new game, and Lumbravi's
      // word puzzle in the middle, under its teaser word
      .put("oad1", 24, 190)
      .put("oInstal", 132, 190)
      .put("oad2", 240, 190)
      .put("opromo2", 24, 300)
      .put("oLumbravi", 132, 300)
      .put("oshare6")
      .put("olinkquiz", 186, 408)
      .put("oNext", 180, 500)
      .add();
  Builder(rt, "rmpromo", "bg_promo").put("oxit", 40, 140).add();
  // The quiz's teaser, with the quiz's own tile under its answers and a way back to the other games.
  Builder(rt, "rmteaser", "bg_teaser")
      .put("obmain")
      .put("ofpetunjuk")
      .put("omore", 16, 316)
      .put("oad3", 132, 306)
      .add();
  return unknown;
}

}  // namespace vk
