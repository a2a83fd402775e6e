// The screens of the game, read from content/screens.toml, in its order:
// each screen's picture and what stands on it, the group and level screens
// made from the file's templates and the game's layout.
#include <algorithm>
#include <cmath>
#include <optional>

#include "game/game.h"
#include "game/layout.h"
#include "platform/toml_guard.h"

namespace vk {

namespace {

// The points the game lays out, that a placement may stand at.
struct Point {
  // The text a placement's `at` must equal, case and all. A word not in kPoints is refused when
  // the placement is read.
  const char* name;
  double x, y;
};
const Point kPoints[] = {
    {"back", 8, layout::kBannerH + 8},  // the back arrow of the map and the group, share and promotion screens
    {"clear", layout::kClearX, layout::kButtonRowY},
    {"hint", layout::kHintButtonX, layout::kHintButtonY},
    {"enter", layout::kEnterX, layout::kButtonRowY},
    {"first_letter", layout::kFirstLetterX, layout::kFirstLetterY},
    {"card", layout::kCardX, layout::kCardY},
    {"card_share", layout::kCardShareX, layout::kCardShareY},
};

// Rounded up, so a last group short of ten levels still gets a screen: 230 levels give 239 / 10 =
// 23, and 231 would give 24.
constexpr int kGroups = (kLevels + 9) / 10;

// What a template puts in its placements: the words for {title}, {banner}
// and {back}, the group (0: a level's screen) and the level shown.
struct Fill {
  // True for the group and level screens. It lets a placement use the {title}, {banner} and {back}
  // words, `tiles` and `only`; on an ordinary screen `tiles` and `only` are refused as unknown
  // keys.
  bool tpl = false;
  std::string title, titleKind, banner, back;
  int titleFrame = -1;
  int group = 0;
  const Level* level = nullptr;
};

// One reader serves one read: names_, templates_ and err_ build up and are never reset. A first
// pass collects and checks the names, a second builds the screens in the same order, and the ids
// that placements lead to rest on those two orders agreeing.
class ScreenReader {
 public:
  // Whole: every screen; LevelsBare: the level screens without what stands on
  // them (the level data is to come); LevelsOnly: the screens are there, and
  // only the level screens' placements are made, in place.
  enum Mode { Whole, LevelsBare, LevelsOnly };
  ScreenReader(eng::Runtime& rt, const Content& content, Mode mode) : rt_(rt), content_(content), mode_(mode) {}

  // Returns the first fault as text, or an empty string when all went well. Screens are handed to
  // the runtime as they are built, so those made before a fault are already there when it returns.
  std::string read(std::string_view text) {
    toml::table t;
    if (std::string err = eng::parseToml(text, "screens", "screens.toml", t); !err.empty()) return err;
    if (std::string k = eng::unknownKey(t, {"screen", "groups", "levels"}); !k.empty())
      return "screens.toml: " + k + " is not a key of screens.toml";
    const toml::array* screens = t["screen"].as_array();
    if (!screens || screens->empty()) return "screens.toml: no [[screen]]";
    // New screens are taken to get the next ids in turn, so the name at index i belongs to base_ +
    // i. Adding other screens to the runtime during the read would shift that.
    base_ = rt_.screenCount();
    groups_ = t["groups"].as_table();
    levels_ = t["levels"].as_table();
    // The names first, so that a placement may lead to a screen further on.
    for (size_t i = 0; i < screens->size() && err_.empty(); ++i) name(screens->get(i), i);
    // Here the screens already exist and the count is past them, so the first id is looked up by
    // name. names_ can't be empty: the file has at least one [[screen]], and each that passes
    // name() adds a name.
    if (mode_ == LevelsOnly && err_.empty()) base_ = rt_.screenId(names_.front());
    // A [groups] or [levels] table without its [[screen]] entry would be passed over in silence,
    // so it is reported.
    for (const char* tpl : {"groups", "levels"})
      if (err_.empty() && t[tpl] && std::count(templates_.begin(), templates_.end(), tpl) == 0)
        err_ = std::string("screens.toml: [") + tpl + "] is used by no [[screen]] template = \"" + tpl + "\"";
    // The unchecked as_table() holds because name() has already refused any entry that isn't a
    // table, and a fault there keeps this loop from starting.
    for (size_t i = 0; i < screens->size() && err_.empty(); ++i) build(*screens->get(i)->as_table());
    return err_;
  }

 private:
  eng::Runtime& rt_;
  const Content& content_;
  const Mode mode_;
  // Both table pointers lead into the table local to read(), so they mean nothing once it returns.
  const toml::table* groups_ = nullptr;
  const toml::table* levels_ = nullptr;
  int base_ = 0;                        // the id of the file's first screen
  std::vector<std::string> names_;      // every screen's, in the order
  std::vector<std::string> templates_;  // the templates, as they come
  // Set anew for each screen or template; place() adds the placement's number to it and takes it
  // off again.
  std::string where_;                   // the screen being read, for the faults
  std::string err_;

  // Keeps the first fault, since later ones often follow from it. A message reads like
  // "screens.toml: screen rmmain, place 2: scale: must be a number above 0". It returns false so
  // that a bool function can return it directly; the void ones cast that away.
  bool fail(const std::string& what) {
    if (err_.empty()) err_ = "screens.toml: " + where_ + what;
    return false;
  }

  // First pass, for one [[screen]]: adds its name, or all the names its template stands for, to
  // names_. The position in the list serves for faults until the screen's own name is known.
  void name(const toml::node* n, size_t i) {
    where_ = "screen " + std::to_string(i + 1) + ", ";
    const toml::table* s = n ? n->as_table() : nullptr;
    if (!s) return (void)fail("must be a table");
    if (auto tpl = (*s)["template"].value<std::string>()) {
      if (std::string k = eng::unknownKey(*s, {"template"}); !k.empty())
        return (void)fail(k + ": a template's screens are given in [" + *tpl + "]");
      // A second use would make the same screens again under the same names.
      if (std::count(templates_.begin(), templates_.end(), *tpl))
        return (void)fail("template: " + *tpl + " is used twice");
      templates_.push_back(*tpl);
      if (*tpl == "groups") {
        if (!groups_) return (void)fail("template: groups needs [groups]");
        where_ = "[groups], ";
        std::vector<std::string> names = strings(*groups_, "names", kGroups);
        names_.insert(names_.end(), names.begin(), names.end());
      } else if (*tpl == "levels") {
        if (!levels_) return (void)fail("template: levels needs [levels]");
        for (int L = 1; L <= kLevels; ++L) names_.push_back(levelScreenName(L));
      } else {
        return (void)fail("template: must be \"groups\" or \"levels\"");
      }
    } else {
      auto nm = (*s)["name"].value<std::string>();
      if (nm && !nm->empty()) where_ = "screen " + *nm + ", ";
      if (std::string k = eng::unknownKey(*s, {"name", "background", "says", "place"}); !k.empty())
        return (void)fail(k + " is not a key of a screen");
      if (!nm || nm->empty()) return (void)fail("name: must be a string");
      names_.push_back(*nm);
    }
    for (size_t k = 0; k + 1 < names_.size(); ++k)
      if (names_[k] == names_.back()) return (void)fail("name: an earlier screen has it too");
  }

  // A list of `count` strings (every one, when count is 0).
  std::vector<std::string> strings(const toml::table& t, const char* key, size_t count) {
    std::vector<std::string> out;
    const toml::array* a = t[key].as_array();
    if (a)
      for (const toml::node& n : *a)
        if (auto s = n.value<std::string>(); s && !s->empty()) out.push_back(*s);
    // Entries that aren't strings, or are empty, were skipped above, so a shorter result shows a
    // bad one: three entries with one empty give 2 against 3. An empty list fails even when count
    // is 0, because callers divide by the size or take the last entry.
    if (!a || out.size() != a->size() || out.empty() || (count && out.size() != count))
      fail(std::string(key) + ": must be a list of " + (count ? std::to_string(count) + " " : "") + "names");
    return out;
  }

  // A list of `count` whole numbers, 0 or more.
  std::vector<int> numbers(const toml::table& t, const char* key, size_t count) {
    std::vector<int> out;
    const toml::array* a = t[key].as_array();
    if (a)
      for (const toml::node& n : *a)
        if (std::optional<int64_t> v = eng::wholeNumber(n); v && *v >= 0 && *v < 1000) out.push_back((int)*v);
    // The same size test as in strings(): an entry that is no whole number, is below 0 or is 1000
    // or more was skipped and leaves the list short.
    if (!a || out.size() != a->size() || out.size() != count) {
      fail(std::string(key) + ": must be a list of " + std::to_string(count) + " whole numbers, 0 or more");
      out.assign(count, 0);
    }
    return out;
  }

  // No `background` key is no fault and gives -1; a name that is not a known picture is one.
  int background(const toml::table& s) {
    const toml::node* n = s.get("background");
    if (!n) return -1;
    auto bg = n->value<std::string>();
    int sprite = bg ? rt_.assets().sprite(*bg) : -1;
    if (sprite < 0) fail("background: must be a picture of manifest.toml");
    return sprite;
  }

  void build(const toml::table& s) {
    if (auto tpl = s["template"].value<std::string>()) {
      // name() let through no template but "groups" and "levels", so anything else here is
      // "groups". When only the level screens are filled, groups and ordinary screens are left as
      // they stand.
      if (*tpl == "levels") buildLevels();
      else if (mode_ != LevelsOnly) buildGroups();
      return;
    }
    if (mode_ == LevelsOnly) return;
    const std::string name = *s["name"].value<std::string>();
    where_ = "screen " + name + ", ";
    eng::ScreenDef def;
    def.name = name;
    def.background = background(s);
    if (const toml::node* n = s.get("says")) {
      auto says = n->value<std::string>();
      if (!says || says->empty()) return (void)fail("says: must be a string");
      def.says = *says;
    }
    place(s, Fill{}, def);
    add(std::move(def));
  }

  void buildGroups() {
    const toml::table& t = *groups_;
    where_ = "[groups], ";
    if (std::string k = eng::unknownKey(t, {"names", "background", "title", "titles", "title_frames", "banners",
                                           "place", "tile", "tile_name", "tile_names"});
        !k.empty())
      return (void)fail(k + " is not a key of [groups]");
    const std::vector<std::string> names = strings(t, "names", kGroups), titles = strings(t, "titles", kGroups),
                                   banners = strings(t, "banners", 0);
    const int bg = background(t);
    const std::vector<int> titleFrames = numbers(t, "title_frames", kGroups);
    const std::string titleKind = t["title"].value_or(std::string());
    if (rt_.kindId(titleKind) < 0) fail("title: no element kind '" + titleKind + "'");
    tileKind_ = rt_.kindId(t["tile"].value_or(std::string()));
    if (tileKind_ < 0 || rt_.kindTakes(tileKind_) != eng::Takes::Number)
      fail("tile: must be a kind that takes a level");
    // One entry more than there are levels, so that level L sits at index L. Entry 0 keeps the
    // pattern itself and no tile uses it.
    tileNames_.assign(kLevels + 1, t["tile_name"].value_or(std::string()));
    if (tileNames_[0].find("{level}") == std::string::npos)
      return (void)fail("tile_name: must be a name with {level} in it");
    // Puts the level in place of the first {level}, whose length is 7; any later one in the name
    // stays as written.
    for (int L = 1; L <= kLevels; ++L)
      tileNames_[L].replace(tileNames_[L].find("{level}"), 7, std::to_string(L));
    if (const toml::node* n = t.get("tile_names")) {
      if (!n->as_table()) fail("tile_names: must be a table of level = name");
      else
        for (auto&& [key, v] : *n->as_table()) {
          const int L = std::atoi(std::string(key.str()).c_str());
          auto nm = v.value<std::string>();
          // Writing the number back and comparing it with the key refuses what atoi lets pass:
          // "07" and "7x" both read as 7, but neither equals "7".
          if (L < 1 || L > kLevels || std::to_string(L) != key.str() || !nm || nm->empty())
            return (void)fail("tile_names: must be a table of level = name");
          tileNames_[L] = *nm;
        }
    }
    // The faults above don't all return at once. This stops before the loop indexes lists that may
    // be too short, or takes a remainder by an empty banners list.
    if (!err_.empty()) return;
    for (int gr = 1; gr <= kGroups && err_.empty(); ++gr) {
      eng::ScreenDef def;
      def.name = names[gr - 1];
      def.background = bg;
      Fill f;
      f.tpl = true;
      f.group = gr;
      f.title = titles[gr - 1];
      f.titleFrame = titleFrames[gr - 1];
      f.titleKind = titleKind;
      // Banners are used in turn and start over: with 3 of them, group 4 takes (4 - 1) % 3 = 0,
      // the first again.
      f.banner = banners[(gr - 1) % banners.size()];
      place(t, f, def);
      add(std::move(def));
    }
  }

  void buildLevels() {
    const toml::table& t = *levels_;
    where_ = "[levels], ";
    if (std::string k = eng::unknownKey(t, {"background", "back", "place"}); !k.empty())
      return (void)fail(k + " is not a key of [levels]");
    const std::vector<std::string> back = strings(t, "back", 0);
    const int bg = background(t);
    // err_ is tested before the first turn too, so an empty `back` list, already a fault, never
    // reaches the size() - 1 below.
    for (int L = 1; L <= kLevels && err_.empty(); ++L) {
      eng::ScreenDef def;
      def.name = levelScreenName(L);
      def.background = bg;
      Fill f;
      f.tpl = true;
      f.level = content_.level(L);
      // One back kind for each ten levels, the last one serving all further levels. With 5 names,
      // level 11 takes index 1, and level 230 would be index 22 and takes index 4.
      f.back = back[std::min((size_t)(L - 1) / 10, back.size() - 1)];
      // A bare screen is still added, so its id is settled and others can lead to it. Faults in
      // the placements of [levels] then show only when the screens are filled.
      if (mode_ != LevelsBare) place(t, f, def);
      add(std::move(def));
    }
  }

  // Drops the screen once there is a fault, so a half-made one never reaches the runtime. When
  // filling, only the item list is replaced; name and background stay as first built.
  void add(eng::ScreenDef def) {
    if (!err_.empty()) return;
    if (mode_ == LevelsOnly) rt_.setScreenItems(rt_.screenId(def.name), std::move(def.items));
    else rt_.addScreen(std::move(def));
  }

  // The placements of `place`, with the template's words and tiles put in.
  void place(const toml::table& s, const Fill& f, eng::ScreenDef& def) {
    const toml::node* n = s.get("place");
    if (!n) return;
    const toml::array* a = n->as_array();
    if (!a) return (void)fail("place: must be a list of placements");
    const bool tpl = f.tpl;
    for (size_t i = 0; i < a->size() && err_.empty(); ++i) {
      const std::string at = where_;
      where_ += "place " + std::to_string(i + 1) + ": ";
      const toml::table* p = a->get(i)->as_table();
      if (!p) fail("must be a table");
      else if (tpl && p->get("tiles")) tiles(*p, f, def);
      else placement(*p, f, tpl, def);
      where_ = at;
    }
  }

  void tiles(const toml::table& p, const Fill& f, eng::ScreenDef& def) {
    // `tiles = false` is refused as well; leaving the entry out is the way to have no tiles.
    if (p.size() != 1 || p["tiles"].value<bool>() != true) return (void)fail("tiles: must stand alone, as tiles = true");
    if (f.group) return groupTiles(f.group, def);
    if (f.level) letterTiles(*f.level, def);
  }

  void placement(const toml::table& p, const Fill& f, bool tpl, eng::ScreenDef& def) {
    static const std::initializer_list<std::string_view> keys = {"kind", "x",  "y",    "at",  "frame",   "speed",
                                                                 "scale", "to", "name", "arg", "picture", "only"};
    for (auto&& [key, v] : p) {
      (void)v;
      if (std::find(keys.begin(), keys.end(), key.str()) == keys.end() || (!tpl && key.str() == "only"))
        return (void)fail(std::string(key.str()) + " is not a key of a placement");
    }
    // Asked before the values are looked at, so a placement that stands elsewhere is checked no
    // further for this screen. A fault in `only` also ends here, with err_ set.
    if (!stands(p, f)) return;
    std::string kind = p["kind"].value_or(std::string());
    // The word must be the whole kind. One that this template doesn't fill, such as {title} on a
    // level screen, becomes empty and is refused below.
    if (tpl && kind == "{title}") kind = f.titleKind;
    else if (tpl && kind == "{banner}") kind = f.banner;
    else if (tpl && kind == "{back}") kind = f.back;
    eng::Placement out;
    out.kind = rt_.kindId(kind);
    if (kind.empty()) return (void)fail("kind: must be an element kind's name");
    if (out.kind < 0) return (void)fail("kind: no element kind '" + kind + "'");
    // A missing key leaves `to` as it was and counts as success, so the defaults of Placement
    // hold. `lo` is the lowest value allowed and also picks the wording of the fault.
    auto number = [&](const char* key, double lo, double& to) {
      if (const toml::node* n = p.get(key)) {
        std::optional<double> v = n->value_exact<double>();
        if (!v) v = eng::wholeNumber(*n);
        if (!v || !std::isfinite(*v) || *v < lo || *v > 100000)
          return fail(std::string(key) + (lo < 0 ? ": must be a number" : ": must be a number, 0 or more"));
        to = *v;
      }
      return true;
    };
    // -1 marks a missing frame, as the lower bound of 0 keeps the file from giving it. Reading it
    // as a double lets 2.5 be refused rather than cut to 2.
    double frame = -1;
    if (!number("x", -100000, out.x) || !number("y", -100000, out.y) || !number("frame", 0, frame) ||
        !number("speed", 0, out.frameSpeed) || !number("scale", 0, out.scale))
      return;
    if (frame >= 0) {
      if (frame != std::floor(frame)) return (void)fail("frame: must be a whole number, 0 or more");
      out.frame = (int)frame;
    }
    // Zero passes the general check, so it is refused here, and only when the key is given: the
    // default need not be above 0.
    if (p.get("scale") && out.scale <= 0) return (void)fail("scale: must be a number above 0");
    if (const toml::node* n = p.get("at")) {
      auto name = n->value<std::string>();
      const Point* pt = nullptr;
      for (const Point& q : kPoints)
        if (name && *name == q.name) pt = &q;
      if (!pt) return (void)fail("at: no point '" + name.value_or("") + "' that the game lays out");
      if (p.get("x") || p.get("y")) return (void)fail("at: stands in place of x and y");
      out.x = pt->x;
      out.y = pt->y;
    }
    const eng::Takes takes = rt_.kindTakes(out.kind);
    if (const toml::node* n = p.get("to")) {
      auto to = n->value<std::string>();
      auto it = to ? std::find(names_.begin(), names_.end(), *to) : names_.end();
      if (it == names_.end()) return (void)fail("to: no screen '" + to.value_or("") + "'");
      if (takes != eng::Takes::Screen) return (void)fail("to: " + kind + " leads to no screen");
      // The place in names_ gives the id, even for a screen not built yet: with base_ 5, the third
      // name is screen 7. `to` and `arg` share this field, but a kind takes at most one of them.
      out.arg = base_ + (int)(it - names_.begin());
    } else if (takes == eng::Takes::Screen) {
      return (void)fail("to: " + kind + " needs the screen it leads to");
    }
    if (const toml::node* n = p.get("arg")) {
      std::optional<int64_t> v = eng::wholeNumber(*n);
      if (takes != eng::Takes::Number) return (void)fail("arg: " + kind + " takes none");
      if (!v || *v < 1 || *v > kLevels) return (void)fail("arg: must be a level number, 1 to 230");
      out.arg = (int)*v;
    } else if (takes == eng::Takes::Number) {
      return (void)fail("arg: " + kind + " needs its level");
    }
    if (const toml::node* n = p.get("picture")) {
      auto picture = n->value<std::string>();
      out.sprite = picture ? rt_.assets().sprite(*picture) : -1;
      if (out.sprite < 0) return (void)fail("picture: must be a picture of manifest.toml");
    }
    if (const toml::node* n = p.get("name")) {
      auto name = n->value<std::string>();
      if (!name || name->empty()) return (void)fail("name: must be a string");
      out.name = *name;
    }
    // Looks at the kind as the file writes it, since `kind` has been replaced by now. A name or
    // frame given in the placement itself goes before the group's.
    if (tpl && p["kind"].value_or(std::string()) == "{title}") {  // the group's own title, in its frame
      if (out.name.empty()) out.name = f.title;
      if (out.frame < 0) out.frame = f.titleFrame;
    }
    def.items.push_back(std::move(out));
  }

  // Whether a template's placement stands on this screen (`only`).
  bool stands(const toml::table& p, const Fill& f) {
    const toml::node* n = p.get("only");
    if (!n) return true;
    // On a group screen `only` lists group numbers. The whole list is checked even after a match,
    // so a bad number is reported whichever group is being built.
    if (f.group) {
      const toml::array* a = n->as_array();
      bool here = false, good = a && !a->empty();
      if (a)
        for (const toml::node& g : *a) {
          std::optional<int64_t> v = eng::wholeNumber(g);
          good &= v && *v >= 1 && *v <= kGroups;
          here |= v && *v == f.group;
        }
      if (!good) return fail("only: must be a list of group numbers, 1 to " + std::to_string(kGroups));
      return here;
    }
    if (n->value<std::string>() != "first_letter") return fail("only: must be \"first_letter\"");
    return f.level && f.level->firstLetterTile;
  }

  void groupTiles(int gr, eng::ScreenDef& def) {
    for (int i = 0; i < 10; ++i) {
      // Group 2 starts at (2 - 1) * 10 + 1 = 11, so its ninth tile, i = 8, is level 19.
      const int L = (gr - 1) * 10 + 1 + i;
      if (L > kLevels) break;
      // Ten tiles stand in rows of 4, 4 and 2. For i = 8 the row is 2, with 2 tiles in it, and the
      // column is 0.
      const int row = i / 4, inRow = row < 2 ? 4 : 2, col = i % 4;
      // Centres the row: the last step of 80 counts without its 16 of gap, so four tiles are 304
      // wide and two are 144.
      const double left = (layout::kScreenW - (inRow * 80 - 16)) / 2;
      eng::Placement p;
      p.kind = tileKind_;
      p.x = left + col * 80;
      p.y = 134 + row * 88;
      p.arg = L;
      p.name = tileNames_[L];
      def.items.push_back(std::move(p));
    }
  }

  void letter(const std::string& kind, double x, double y, double scale, eng::ScreenDef& def) {
    eng::Placement p;
    p.kind = rt_.kindId(kind);
    p.x = x;
    p.y = y;
    p.scale = scale;
    if (p.kind < 0) fail("no element kind '" + kind + "' for the level's tiles");
    else def.items.push_back(p);
  }

  // Letter tiles stand in rows below the answer bar, each row centred, the
  // tiles spread evenly over the rows and as large as the board allows, the
  // block in the middle of the room. On a level with the first-letter tile,
  // the first rows keep to its left.
  void letterTiles(const Level& lv, eng::ScreenDef& def) {
    using namespace layout;
    const size_t n = lv.tiles.size();
    size_t at = 0;
    if (!lv.firstLetterTile) {
      const TileBoard board = tileBoard(n);
      const size_t rows = (size_t)board.rows;
      const double side = board.side, step = side + kTileGap;
      const double height = rows * step - kTileGap;
      // Half of the room left over goes above the block, rounded to keep the rows on whole pixels
      // if the step is whole.
      const double top = std::round(kTileTop + (kTileBottom - kTileTop - height) / 2);
      for (size_t row = 0; row < rows; ++row) {
        // The tiles left are shared over the rows left, rounded up, so rows differ by at most one
        // and the fuller come first: 10 tiles in 4 rows give 3, 3, 2, 2.
        size_t inRow = (n - at + (rows - row) - 1) / (rows - row);
        double left = (kScreenW - (inRow * step - kTileGap)) / 2;
        for (size_t i = 0; i < inRow; ++i, ++at)
          letter(lv.tiles[at], std::round(left + i * step), top + row * step, side / kTileW, def);
      }
      return;
    }
    // Beside the first-letter tile, then the full rows below it, centred.
    for (int row = 0; row < kTileRows && at < n; ++row) {
      const bool beside = row < kFirstLetterRows;
      // Rows beside the first-letter tile stop at the column where it begins; the rows below take
      // the full width.
      const size_t cols = std::min(n - at, (size_t)(beside ? kFirstLetterFromCol : kTilesPerRow));
      // Rows beside the first-letter tile start at the board's left edge. Those below are centred
      // by their own width, which leaves out the gap after the last tile.
      double left = beside ? kTileLeft : std::round((kScreenW - (cols * kTileStep - (kTileStep - kTileW))) / 2);
      for (size_t col = 0; col < cols; ++col, ++at)
        letter(lv.tiles[at], left + col * kTileStep, kTileTop + row * kTileRowStep, -1, def);
    }
  }

  eng::KindId tileKind_ = -1;
  std::vector<std::string> tileNames_;  // [L]: level L's tile's name
};

}  // namespace

// Returns an empty string or the first fault. With `levelsLater` the level screens get their
// names, ids and background, but stay without placements until fillLevelScreens.
std::string buildScreens(eng::Runtime& rt, const Content& content, std::string_view text, bool levelsLater) {
  return ScreenReader(rt, content, levelsLater ? ScreenReader::LevelsBare : ScreenReader::Whole).read(text);
}

// Needs the screens of the same text to have been built already: it finds them by name and works
// out the ids for `to` from the first one. It puts in the level screens' placements and adds no
// screen.
std::string fillLevelScreens(eng::Runtime& rt, const Content& content, std::string_view text) {
  return ScreenReader(rt, content, ScreenReader::LevelsOnly).read(text);
}

}  // namespace vk
