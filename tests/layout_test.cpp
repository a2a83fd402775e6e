// Where controls stand, read from the game's own dump: none where a banner
// shows, every one big enough for a finger and apart from its neighbours.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "game/layout.h"
#include "support.h"

namespace {

// Pictures that take no touch: titles, verdicts, the teaser's answer bars.
bool takesTouch(const std::string& kind) {
  static const std::set<std::string> still = {"oTrue", "oTrue2", "oFalse", "ojawaban"};
  bool label = kind.rfind("olevel", 0) == 0 || kind.rfind("OLEVEL", 0) == 0;
  return !label && !still.count(kind);
}

struct Control {
  std::string kind;
  double l, t, r, b;
};

std::vector<Control> controls(const t::Json& elements) {
  std::vector<Control> out;
  for (const t::Json& e : elements["items"].a) {
    const t::Json& box = e["box"];
    if (box.type != t::Json::Arr || !e["active"].b || !takesTouch(e["kind"].s)) continue;
    out.push_back({e["kind"].s, box[0].n, box[1].n, box[2].n, box[3].n});
  }
  return out;
}

// Where the banner is after the ads calls up to a trace line: "top", "bottom" or "".
struct Banner {
  std::string at;
  void follow(const t::Json& line) {
    const std::string& op = line["op"].s;
    if (op == "show_banner_top") at = "top";
    else if (op == "show_banner_bottom") at = "bottom";
    else if (op == "remove_banner") at = "";
  }
};

// Screens a player reaches, each reached as in play, then dumped.
const char* const kVisits[] = {
    "frames 91\n",                                      // the menu, with the banner the splash brought
    "frames 91\ntap olinkmap\nframes 2\n",              // the map
    "frames 91\ntap olinkmap\ntap OLV1\nframes 2\n",    // a group
    "frames 91\ngoto rmLevel2\nframes 2\n",             // the group with the way back to the first ten
    "frames 91\ngoto rmlevel5\nframes 2\n",             // the group whose banner sat low
    "frames 91\ngoto rmlevel21\nframes 2\n",            // the group that had no title
    "frames 91\nlevel 1\nframes 2\n",                   // a level
    "frames 91\nlevel 50\nframes 2\n",                  // a level with the first-letter tile
    "frames 91\nlevel 49\nframes 2\n",                  // a level with a full board
    "frames 91\ngoto r1\nframes 3\n",                   // the interlude with its bottom banner
    "frames 91\ngoto rmshare\nframes 2\n",
    "frames 91\ngoto rmmore\nframes 2\n",
    "frames 91\ngoto rmpromo\nframes 2\n",
};

TEST(Layout, NoControlWhereABannerShowsAndEveryControlFitsAFinger) {
  const double kBanner = 50, kMin = 48, kGap = 6;
  for (const char* visit : kVisits) {
    t::Run r = t::play(std::string(visit) + "dump\n");
    ASSERT_EQ(r.status, 0) << visit << r.err;
    Banner banner;
    const t::Json* elements = nullptr;
    for (const t::Json& line : r.lines) {
      if (line["ev"].s == "ads") banner.follow(line);
      if (line["ev"].s == "elements") elements = &line;
    }
    ASSERT_NE(elements, nullptr) << visit;
    const std::string screen = (*elements)["screen"].s;
    SCOPED_TRACE(screen + " (banner " + (banner.at.empty() ? "none" : banner.at) + ")");
    std::vector<Control> cs = controls(*elements);
    ASSERT_FALSE(cs.empty());
    // A level's controls keep off the screen's side edges, where a phone's case or curve is.
    const bool level = std::any_of(cs.begin(), cs.end(), [](const Control& c) { return c.kind == "oEnter1"; });
    for (const Control& c : cs) {
      if (level) {
        EXPECT_GE(c.l, kGap) << c.kind << " touches the left edge";
        EXPECT_LE(c.r, 360 - kGap) << c.kind << " touches the right edge";
      }
      if (banner.at == "top") {
        EXPECT_GE(c.t, kBanner) << c.kind << " stands under the top banner";
      }
      if (banner.at == "bottom") {
        EXPECT_LE(c.b, 640 - kBanner) << c.kind << " stands under the bottom banner";
      }
      EXPECT_GE(std::min(c.r - c.l, c.b - c.t), kMin - 1.5) << c.kind << " is too small for a finger";
      EXPECT_GE(c.l, 0) << c.kind;
      EXPECT_LE(c.r, 360) << c.kind;
      EXPECT_GE(c.t, 0) << c.kind;
      EXPECT_LE(c.b, 640) << c.kind << " runs off the screen";
    }
    for (size_t i = 0; i < cs.size(); ++i)
      for (size_t j = i + 1; j < cs.size(); ++j) {
        const Control &a = cs[i], &b = cs[j];
        double apart = std::max({b.l - a.r, a.l - b.r, b.t - a.b, a.t - b.b});
        EXPECT_GE(apart, kGap - 1.5) << a.kind << " and " << b.kind << " are " << apart << " apart";
      }
  }
}

TEST(Layout, EveryGroupScreenHasItsTitle) {
  for (int gr = 1; gr <= 23; ++gr) {
    std::string screen = (gr <= 3 ? "rmLevel" : "rmlevel") + std::to_string(gr);
    t::Run r = t::play("frames 91\ngoto " + screen + "\nframes 1\ndump\n");
    ASSERT_EQ(r.status, 0) << r.err;
    int labels = 0;
    for (const t::Json& e : (*r.last("elements"))["items"].a)
      labels += e["kind"].s.rfind("olevel", 0) == 0 || e["kind"].s.rfind("OLEVEL", 0) == 0;
    EXPECT_EQ(labels, 1) << screen;
  }
}

// Tiles stand in whole rows of the board: the board holds the level's tiles,
// each row centred, none over another or over the first-letter tile.
TEST(Layout, TilesFillCentredRows) {
  for (int L : {1, 49, 50, 168, 195}) {
    t::Run r = t::play("level " + std::to_string(L) + "\nframes 1\ndump\n");
    ASSERT_EQ(r.status, 0) << r.err;
    std::map<double, std::pair<double, double>> rows;  // top -> leftmost, rightmost
    size_t tiles = 0;
    double side = 0, lowest = 0;
    bool firstLetter = false;
    for (const t::Json& e : (*r.last("elements"))["items"].a) {
      const std::string& k = e["kind"].s;
      if (k == "op1b") firstLetter = true;
      if (!(k.size() == 2 && k[0] == 'O' && k[1] >= 'A' && k[1] <= 'Z') && k != "S2") continue;
      ++tiles;
      const t::Json& b = e["box"];
      side = b[3].n - b[1].n;
      lowest = std::max(lowest, b[3].n);
      auto [it, fresh] = rows.try_emplace(b[1].n, b[0].n, b[2].n);
      it->second.first = std::min(it->second.first, b[0].n);
      it->second.second = std::max(it->second.second, b[2].n);
    }
    EXPECT_EQ(tiles, t::levels()[L]["tiles"].a.size()) << L;
    EXPECT_LE(rows.size(), 3u) << L;
    // As large as the board allows, never under the pictures' size, the lowest
    // row clear of the screen's bottom edge (a phone's gesture bar).
    using namespace vk::layout;
    if (!firstLetter) {
      EXPECT_NEAR(side, tileBoard(tiles).side, 0.01) << L;
    }
    EXPECT_GE(side, kTileW - 0.01) << L;
    EXPECT_LE(lowest, kTileBottom) << L;
    EXPECT_LE(lowest, kScreenH - 20) << L;
    for (auto& [top, span] : rows) {
      EXPECT_GE(top, kAnswerBarTop + kAnswerBarH) << L << ": a row over the answer line";
      // Beside the first-letter tile the rows keep to its left; below it they are centred.
      if (!firstLetter || top >= kTileTop + 2 * kTileRowStep) {
        EXPECT_NEAR(span.first, 360 - span.second, 1) << L << ": row at " << top << " not centred";
      }
    }
  }
}

}  // namespace

namespace {

// A board takes the largest tiles that fit the room, on the fewest rows that give them.
TEST(Layout, ABoardTakesTheLargestTilesThatFit) {
  using vk::layout::tileBoard;
  struct Case {
    size_t tiles;
    int rows, perRow;
    double side;
  } cases[] = {{1, 1, 1, 64}, {6, 2, 3, 64}, {7, 2, 4, 64}, {10, 2, 5, 64},
               {12, 2, 6, 52}, {13, 3, 5, 49}, {18, 3, 6, 49}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tiles);
    const vk::layout::TileBoard b = tileBoard(c.tiles);
    EXPECT_EQ(b.rows, c.rows);
    EXPECT_EQ(b.perRow, c.perRow);
    EXPECT_EQ(b.side, c.side);
  }
}

}  // namespace

namespace {

// The mask a cell a mark: a word gap is one, plainly wider than a letter gap,
// whether the data parts its words with two spaces or three.
TEST(Layout, TheMaskKeepsItsWordGapWhateverItsSpaces) {
  using namespace vk::layout;
  auto cells = [](std::string_view mask) {
    std::vector<std::pair<char, double>> out;
    double w = maskCells(mask, [&](char c, double x) { out.push_back({c, x}); });
    return std::make_pair(out, w);
  };
  const auto two = cells("B _ _  _ A"), three = cells("B _ _   _ A"), one = cells("B _ _ _ A");
  EXPECT_EQ(two, three);
  ASSERT_EQ(two.first.size(), 5u);
  ASSERT_EQ(one.first.size(), 5u);
  const double letterGap = two.first[1].second - two.first[0].second;
  const double wordGap = two.first[3].second - two.first[2].second;
  EXPECT_EQ(letterGap, kMaskCell);
  EXPECT_GE(wordGap, 2.5 * kMaskCell);
  EXPECT_EQ(one.second + kMaskWordGap, two.second);
  // Letters shown together take a cell each, as the marks do.
  EXPECT_EQ(cells("TH _ _").first.size(), 4u);
  EXPECT_EQ(cells("").second, 0);
}

}  // namespace
