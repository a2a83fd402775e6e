// The level data: the loader's checks, and the shipped file as a whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "app/check_levels.h"
#include "game/content/content.h"
#include "game/layout.h"
#include "game/settings.h"
#include "level_fixture.h"
#include "support.h"

namespace {

using t::Json;

using t::with;
const char* const kGood = t::kLevelSeven;

TEST(LevelData, AGoodRecordLoadsWithItsTiles) {
  vk::Content c;
  ASSERT_EQ(vk::loadContent(kGood, t::shippedRules(), c, false), "");
  const vk::Level* lv = c.level(7);
  ASSERT_TRUE(lv);
  EXPECT_EQ(lv->hintRaise, 44);
  EXPECT_EQ(lv->maskRaise, 118);
  std::multiset<std::string> tiles(lv->tiles.begin(), lv->tiles.end());
  EXPECT_EQ(tiles, (std::multiset<std::string>{"OK", "OU", "ON", "OC", "OI", "OB", "OX"}));
  EXPECT_EQ(c.level(8), nullptr);
  EXPECT_EQ(c.level(7.5), nullptr);
}

// A level with two answers: the tiles hold, for each letter, as many as the
// answer that uses it most, so either can be typed.
const char* const kTwo = R"(
[[level]]
level = 29
answers = ["KATAK", "KODOK"]
riddle = "Aku melompat di pematang,#bernyanyi saat hujan datang.#Siapakah aku?"
hint = "Hijau dan berkaki panjang"
mask = "K _ _ _ K"
decoys = ["OB", "OX"]
extra = ["OE"]
quote = "Sedia payung sebelum hujan,#sedia kunci sebelum pulang."
)";

// Two answers of 26 different letters, at a level without decoys.
const char* const kCrowded = R"(
[[level]]
level = 138
answers = ["ABCDEFGHIJKLMN", "OPQRSTUVWXYZ"]
riddle = "Aku semua huruf sekaligus,#dari awal sampai akhir.#Apakah aku?"
hint = "Dua puluh enam jumlahku"
mask = "A____________N"
quote = "Sedia payung sebelum hujan, sedia kunci sebelum pulang."
)";

std::multiset<std::string> tilesOf(const std::string& text, int L) {
  vk::Content c;
  std::string err = vk::loadContent(text, t::shippedRules(), c, false);
  EXPECT_EQ(err, "");
  const vk::Level* lv = c.level(L);
  return lv ? std::multiset<std::string>(lv->tiles.begin(), lv->tiles.end()) : std::multiset<std::string>{};
}

TEST(LevelData, TheTilesCoverEveryAcceptedAnswer) {
  // KATAK needs K K A A T, KODOK K K O O D: two K tiles serve both.
  EXPECT_EQ(tilesOf(kTwo, 29),
            (std::multiset<std::string>{"OK", "OK", "OA", "OA", "OT", "OO", "OO", "OD", "OB", "OX", "OE"}));
  // A kind named twice among the decoys is one tile, as when named once.
  EXPECT_EQ(tilesOf(with("[\"OB\", \"OX\"]", "[\"OB\", \"OX\", \"OB\"]", kTwo), 29), tilesOf(kTwo, 29));
  // S2 is a tile of its own and no S of the answers.
  EXPECT_EQ(tilesOf(with("\"KODOK\"]", "\"KASKAS\"]\ns2 = true", kTwo), 29),
            (std::multiset<std::string>{"OK", "OK", "OA", "OA", "OT", "OS", "OS", "S2", "OB", "OX", "OE"}));
  // 18 different letters fill the screen's 18 places; more is a fault (below).
  EXPECT_EQ(tilesOf(with("\"OPQRSTUVWXYZ\"", "\"OPQR\"", kCrowded), 138).size(), vk::layout::tileRoom(false));
  // One more than the places is refused, at the boundary as at 26.
  const size_t room = vk::layout::tileRoom(false);
  const std::string over = std::string("OPQRSTUVWXYZ").substr(0, room + 1 - 14);  // beside the 14 of the first answer
  vk::Content c;
  const std::string err = vk::loadContent(with("\"OPQRSTUVWXYZ\"", "\"" + over + "\"", kCrowded), t::shippedRules(), c, false);
  EXPECT_NE(err.find("level 138, answers: cannot all be typed: their letters need " + std::to_string(room + 1) + " tiles"),
            std::string::npos)
      << err;
}

TEST(LevelData, FaultsNameTheLevelAndTheField) {
  const std::pair<std::string, const char*> cases[] = {
      {with("level = 7", "level = 231"), "level 231, level:"},
      {with("[\"KUNCI\"]", "[\"kunci\"]"), "level 7, answers:"},
      {with("[\"KUNCI\"]", "[\"KUNCIKUNCIKUNCI\"]"), "level 7, answers:"},
      {with("[\"KUNCI\"]", "[\"KUNCI\", \"ANAK\"]"), "level 7, answers: must have 1"},
      {with("Siapakah aku?\"", "Siapakah aku?#a#b#c#d#e\""), "level 7, riddle: at most 7 lines"},
      {with("riddle = \"Aku kecil dan bergerigi,#pintu terbuka karena aku.#Siapakah aku?\"", "riddle = \"Aku?\""), "level 7, riddle:"},
      {with("Sering digantung beramai-ramai", "Satu#dua#tiga"), "level 7, hint:"},
      {with("Sering digantung beramai-ramai", std::string(63, 'x')), "level 7, hint:"},
      {with("quote = ", "hint_raise = 50\nquote = "), "level 7, hint_raise: must be 44"},
      {with("K _ _ _ I", "K _ _ _ A"), "level 7, mask:"},
      {with("K _ _ _ I", "K _ _ I"), "level 7, mask:"},
      {with("[\"OB\", \"OX\"]", "[\"OK\"]"), "level 7, decoys: take away"},
      {with("[\"OB\", \"OX\"]", "[\"ob\"]"), "level 7, decoys:"},
      {with("decoys = [\"OB\", \"OX\"]", "decoys = []"), "level 7, decoys: needs 1 to 7"},
      {with("quote = ", "s2 = true\nquote = "), "level 7, s2:"},
      // The mask must lead to an answer that the third hint leaves on the board.
      {with("K _ _ _ K", "K A _ _ K", with("\"OB\", \"OX\"", "\"OB\", \"OT\"", kTwo)), "level 29, mask:"},
      // The caption says 'H': every answer must begin with it.
      {with("decoys", "first_letter_tile = true\ndecoys", with("K _ _ _ K", "H _ _ _ K", with("KATAK", "HATAK", kTwo))),
       "level 29, first_letter_tile:"},
      // More tiles than places: 26 letters for the two answers.
      {kCrowded, "level 138, answers: cannot all be typed: their letters need 26 tiles"},
      {with("quote = ", "first_letter_tile = true\nquote = "), "level 7, first_letter_tile:"},
      {with("Sedia payung sebelum hujan,#sedia kunci sebelum pulang.", "Pendek#sekali"), "level 7, quote:"},
      {with("Sedia payung sebelum hujan,#sedia kunci sebelum pulang.", "Sedia payung sebelum hujan, sedia kunci sebelum pulang."), "level 7, quote: must be 2 to 7"},
      {std::string(kGood) + kGood, "level 7, level: appears twice"},
      {"[[level]]\nlevel = \"x\"\n", "without a whole-number"},
      // Numbers the reader would cast out of range, or wrap into range.
      {"[[level]]\nlevel = 88888888888888888888888888.8\n", "without a whole-number"},
      {"[[level]]\nlevel = 7.5\n", "without a whole-number"},
      {"[[level]]\nlevel = 4294967297\n", "level: must be 1 to 230"},
      {with("quote = ", "hint_raise = 4294967340\nquote = "), "level 7, hint_raise: must be 44"},
      // Text the TOML reader must never see: non-ASCII outside strings, bytes that are not UTF-8.
      {with("level = 7", "level = 7\u00f8"), "level data, line 3: non-ASCII"},
      {with("level = 7", "level = 7\n# caf\u00e9"), "level data, line 4: a comment"},
      {with("K _ _ _ I", "K _ _ _ I\xff"), "level data, line 7: not UTF-8"},
      {with("K _ _ _ I", "K _ _ _ I\xc3"), "level data, line 7: not UTF-8"},
      {with("K _ _ _ I", "\xed\xa0\x80"), "not UTF-8"},
      {"[[level]\n", "level data, line 1"},
  };
  for (const auto& [text, msg] : cases) {
    vk::Content c;
    std::string err = vk::loadContent(text, t::shippedRules(), c, false);
    EXPECT_NE(err.find(msg), std::string::npos) << "wanted '" << msg << "', got '" << err << "'";
  }
}

// The loader walks the table of fields: each field of the table is read with
// its type (a value of another type is refused, naming the field), a required
// one may not be left out, and a key outside the table is refused.
TEST(LevelData, EachFieldOfTheTableIsReadWithItsType) {
  auto without = [](const std::string& field) {
    std::string out;
    std::istringstream in(kGood);
    for (std::string line; std::getline(in, line);)
      if (line.rfind(field + " = ", 0) != 0) out += line + "\n";
    return out;
  };
  const std::map<vk::LevelField::Type, std::pair<const char*, const char*>> wrong = {
      {vk::LevelField::Integer, {"\"x\"", "must be a whole number"}},
      {vk::LevelField::Text, {"7", "must be a string"}},
      {vk::LevelField::Texts, {"\"OB\"", "must be a list of strings"}},
      {vk::LevelField::Flag, {"\"yes\"", "must be true or false"}},
  };
  int required = 0;
  for (const vk::LevelField& f : vk::levelFields()) {
    const std::string name = f.name;
    if (name == "level") continue;
    vk::Content c;
    const auto& [value, said] = wrong.at(f.type);
    EXPECT_EQ(vk::loadContent(without(name) + name + " = " + value + "\n", t::shippedRules(), c, false),
              "level 7, " + name + ": " + said);
    if (f.need != vk::LevelField::Required) continue;
    ++required;
    EXPECT_EQ(vk::loadContent(without(name), t::shippedRules(), c, false), "level 7, " + name + ": missing");
  }
  EXPECT_EQ(required, 4) << "answers, riddle, hint and mask";
  vk::Content c;
  EXPECT_EQ(vk::loadContent(std::string(kGood) + "hnit = \"x\"\n", t::shippedRules(), c, false),
            "level 7, hnit: not a field of a level in levels.toml");
}

// What a level may be comes from the rules in the data: the same record is
// held to whatever content/rules.toml says, and a rule left out or misspelt
// stops the reading of the rules, naming the key.
TEST(LevelData, TheRulesInTheDataDecideWhatALevelMayBe) {
  const std::string shipped = t::readFile(std::string(VELKARO_SOURCE_DIR) + "/content/rules.toml");
  struct Case {
    std::string rules, level;
    const char* said;  // "" when the level loads
  };
  const Case cases[] = {
      {with("three = [24]", "three = [7, 24]", shipped), kGood, "level 7, answers: must have 3 accepted answer(s)"},
      {with("none = [24, 109]", "none = [7, 24, 109]", shipped), kGood, "level 7, decoys: this level has none"},
      {with("\nuntil = 120", "\nuntil = 6", shipped), kGood, "level 7, decoys: this level has none"},
      {with("[[78, 40],", "[[7, 50], [78, 40],", shipped), with("quote = ", "hint_raise = 44\nquote = "),
       "level 7, hint_raise: must be 50 here"},
      {with("[[140, 113]]", "[[7, 113]]", shipped), with("quote = ", "mask_raise = 118\nquote = "),
       "level 7, mask_raise: must be 113 here"},
      {with("last = 200", "last = 6", shipped), kGood, "level 7, quote: only levels 2 to 6 have a card"},
      {with("last = 200", "last = 7", shipped), kGood, "level 7, quote: must be the congratulation"},
      {with("broken_by_hand_until = 120", "broken_by_hand_until = 6", shipped), kGood, "level 7, quote: must hold no '#'"},
      {with("\nuntil = 120", "\nuntl = 120", shipped), kGood, "rules.toml: decoys.untl is not a rule"},
      {with("one_line = 44\n", "", shipped), kGood, "rules.toml: hint_raise.one_line must be a whole number"},
      {with("three = [24]", "three = [231]", shipped), kGood, "rules.toml: answers.three must be a level number"},
      {with("[[140, 113]]", "[140, 113]", shipped), kGood, "rules.toml: mask_raise.levels must be a list of [level, raise]"},
  };
  for (const Case& c : cases) {
    vk::Rules rules;
    std::string err = vk::loadRules(c.rules, rules);
    vk::Content content;
    if (err.empty()) err = vk::loadContent(c.level, rules, content, false);
    EXPECT_NE(err.find(c.said), std::string::npos) << "wanted '" << c.said << "', got '" << err << "'";
  }
  // Where the rules raise the level's hint, the level draws it there.
  vk::Rules rules;
  ASSERT_EQ(vk::loadRules(with("[[78, 40],", "[[7, 50], [78, 40],", shipped), rules), "");
  vk::Content content;
  ASSERT_EQ(vk::loadContent(kGood, rules, content, false), "");
  EXPECT_EQ(content.level(7)->hintRaise, 50);
}

TEST(LevelData, CharactersInStringsComeThroughUnchanged) {
  const std::string quote = "\u201cKata\u201d \u2013 hemat\u2026#caf\u00e9 \U0001F600 di sini, ya";
  vk::Content c;
  ASSERT_EQ(vk::loadContent(with("Sedia payung sebelum hujan,#sedia kunci sebelum pulang.", quote), t::shippedRules(), c, false), "");
  EXPECT_EQ(*c.level(7)->quote, quote);
}

TEST(LevelData, EveryLevelMustBeThereInTheShippedGame) {
  vk::Content c;
  EXPECT_EQ(vk::loadContent(kGood, t::shippedRules(), c, true), "level 1, level: missing");
}

// The game's data files read whole: a key none of them knows, misspelt or
// stray, stops the start with the file and the key named, where it would
// otherwise read as absent and take its default.
TEST(DataFiles, AMisspeltKeyInAnyOfThemStopsTheStartNamingFileAndKey) {
  const std::string src = VELKARO_SOURCE_DIR;
  struct Case {
    const char* file;
    std::string from, to;
    const char* said;
  };
  const Case cases[] = {
      {"content/levels.toml", "level = 1\n", "level = 1\nhnit = \"x\"\n", "level 1, hnit: not a field of a level in levels.toml"},
      {"content/levels.toml", "level = 1\n", "level = 1\nmask_raize = 5\n", "level 1, mask_raize: not a field of a level in levels.toml"},
      {"content/levels.toml", "[[level]]", "levle = 3\n[[level]]", "levle is not a key of levels.toml"},
      {"assets/manifest.toml", "[sprites.tile_A]\nsize = [48, 48]\n", "[sprites.tile_A]\nsize = [48, 48]\norign = [2, 2]\n",
       "manifest.toml: sprite tile_A: orign is not one of its keys"},
      {"assets/manifest.toml", "face =", "fase =", "manifest.toml: font"},
      {"assets/manifest.toml", "[[sounds]]\n", "[[sounds]]\nloop = true\n", "manifest.toml: sound 1: loop is not one of its keys"},
      {"assets/settings.toml", "link_a =", "lnk_a =", "settings.toml: share.lnk_a is not a setting"},
      {"assets/settings.toml", "[ads]", "[adds]", "settings.toml: adds is not a setting"},
      {"content/rules.toml", "ad_click_first", "ad_clik_first", "rules.toml: hint.ad_clik_first is not a rule"},
      {"content/screens.toml", "background = \"bg_logo\"", "backgroud = \"bg_logo\"",
       "screens.toml: screen rmLogo, backgroud is not a key of a screen"},
  };
  for (const Case& c : cases) {
    t::DataDir root;
    for (const char* f : {"assets/manifest.toml", "assets/settings.toml", "content/levels.toml", "content/rules.toml",
                          "content/screens.toml"}) {
      std::filesystem::create_directories(std::filesystem::path(root.file(f)).parent_path());
      std::string text = t::readFile(src + "/" + f);
      if (c.file == std::string(f)) {
        size_t at = text.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, c.from.size(), c.to);
      }
      root.write(f, text);
    }
    t::Run r = t::play("frames 1\n", "", {"--root", root.path});
    EXPECT_EQ(r.status, 1) << c.said;
    EXPECT_NE(r.err.find(c.said), std::string::npos) << "wanted '" << c.said << "', got '" << r.err << "'";
    EXPECT_TRUE(r.lines.empty()) << c.said;
  }
}

// The shipped levels against the rules they are held to (content/rules.toml),
// and the rules against the figures the game is made to.
class Shipped : public ::testing::Test {
 protected:
  const std::vector<Json>& L = t::levels();
  const vk::Rules& rules = t::shippedRules();
};

TEST_F(Shipped, EveryLevelIsThereWithItsScreen) {
  std::set<std::string> screens;
  for (int i = 1; i <= 230; ++i) {
    ASSERT_EQ(L[i]["level"].n, i);
    screens.insert(L[i]["screen"].s);
  }
  EXPECT_EQ(screens.size(), 230u);
  const std::pair<int, const char*> named[] = {{1, "rm1"},     {2, "rm2b"},     {26, "rm26z"}, {27, "rm27a"},
                                               {100, "rm100v"}, {131, "rm131a"}, {141, "rm141k"}, {142, "rm142"},
                                               {230, "rm230"}};
  for (const auto& [level, screen] : named) EXPECT_EQ(L[level]["screen"].s, screen) << level;
}

TEST_F(Shipped, AnswerCounts) {
  int total = 0, one = 0;
  for (int i = 1; i <= 230; ++i) {
    size_t n = L[i]["answers"].a.size();
    total += (int)n;
    one += n == 1;
    EXPECT_EQ(n, (size_t)rules.answers(i)) << i;
  }
  EXPECT_EQ(total, 265);
  EXPECT_EQ(one, 196);
  EXPECT_EQ(rules.answers(24), 3);
  bool longest = false;
  for (const Json& a : L[rules.longestLevel]["answers"].a) longest |= (int)a.s.size() == rules.longestLetters;
  EXPECT_TRUE(longest);
  for (int i = 1; i <= 230; ++i)
    for (const Json& a : L[i]["answers"].a) EXPECT_LE((int)a.s.size(), rules.longestLetters) << i;
}

TEST_F(Shipped, DecoysWhereTheRulesPutThem) {
  int lists = 0;
  for (int i = 1; i <= 230; ++i) {
    EXPECT_EQ(!L[i]["decoys"].a.empty(), rules.hasDecoys(i)) << i;
    lists += !L[i]["decoys"].a.empty();
  }
  EXPECT_EQ(lists, 118);
}

// Counted again from the tiles the game puts on each screen: every accepted
// answer can be typed there (S2 starts used), and after the third hint the
// mask's answer still can.
TEST_F(Shipped, EveryAcceptedAnswerCanBeTypedFromItsTiles) {
  auto spells = [](const std::string& word, std::map<char, int> have) {
    for (char c : word)
      if (--have[c] < 0) return false;
    return true;
  };
  for (int i = 1; i <= 230; ++i) {
    std::map<char, int> have, left;
    std::set<char> gone;
    for (const Json& d : L[i]["decoys"].a) gone.insert(d.s[1]);
    for (const Json& k : L[i]["tiles"].a) {
      if (k.s == "S2") continue;
      ++have[k.s[1]];
      if (!gone.count(k.s[1])) ++left[k.s[1]];
    }
    bool maskLeads = false;
    for (const Json& a : L[i]["answers"].a) {
      EXPECT_TRUE(spells(a.s, have)) << "level " << i << ": " << a.s;
      std::string m;
      for (char c : L[i]["mask"].s)
        if (c != ' ') m += c;
      bool fits = m.size() == a.s.size();
      for (size_t k = 0; fits && k < m.size(); ++k) fits = m[k] == '_' || m[k] == a.s[k];
      maskLeads |= fits && spells(a.s, left);
    }
    EXPECT_TRUE(maskLeads) << "level " << i << ": the mask's answer is gone after the third hint";
  }
}

TEST_F(Shipped, HintAndMaskRaises) {
  for (int i = 1; i <= 230; ++i) {
    bool twoLines = L[i]["hint"].s.find('#') != std::string::npos;
    EXPECT_EQ(L[i]["hint_raise"].n, rules.hintRaise(i, twoLines ? 2 : 1)) << i;
    EXPECT_EQ(L[i]["mask_raise"].n, rules.maskRaiseOf(i)) << i;
  }
  // A level the rules list stands otherwise than its hint's lines would put it.
  for (const auto& [level, raise] : rules.hintRaiseAt) {
    bool twoLines = L[level]["hint"].s.find('#') != std::string::npos;
    EXPECT_NE(raise, twoLines ? rules.hintRaiseTwoLines : rules.hintRaiseOneLine) << level;
  }
  for (const auto& [level, raise] : rules.maskRaiseAt) EXPECT_NE(raise, rules.maskRaise) << level;
  EXPECT_EQ(rules.hintRaiseAt.size(), 18u);
  EXPECT_EQ(rules.maskRaiseAt.size(), 1u);
}

TEST_F(Shipped, CardsAndShareTexts) {
  vk::Settings settings;
  ASSERT_EQ(vk::loadSettings(t::readFile(std::string(VELKARO_SOURCE_DIR) + "/assets/settings.toml"), settings), "");
  std::map<std::string, int> cards;
  for (int i = 1; i <= 230; ++i) {
    bool card = rules.hasCard(i);
    EXPECT_EQ(L[i]["quote"].type == Json::Str, card) << i;
    EXPECT_EQ(L[i]["share"].type == Json::Str, card) << i;
    if (!card) continue;
    const std::string& q = L[i]["quote"].s;
    if (i > rules.brokenByHandUntil && i < rules.lastCard) {
      EXPECT_EQ(q.find('#'), std::string::npos) << i;
    }
    std::string line = q;
    for (char& c : line)
      if (c == '#') c = ' ';
    auto [first, fresh] = cards.emplace(line, i);
    EXPECT_TRUE(fresh) << "level " << i << " has the card of level " << first->second;
    const std::string& s = L[i]["share"].s;
    if (i == rules.congratulationLevel)
      EXPECT_EQ(s, rules.congratulationShare + settings.storePage);
    else
      EXPECT_EQ(s, line + " \r\nDownload dan Mainkan game Velkaro. \r\n" + settings.storePage) << i;
  }
  EXPECT_EQ(cards.size(), 199u);
  EXPECT_EQ(L[rules.lastCard]["quote"].s, rules.lastCardText);
  EXPECT_EQ(rules.lastCardText, "SELAMAT!!!# Nantikan Level Selanjutnya!");
  EXPECT_EQ(rules.congratulationShare,
            "SELAMAT!!!  Nantikan Level Selanjutnya! Download dan Mainkan game Velkaro. \r\n");
}

// The shipped file against every check at once, texts fitting their panels
// among them (the same run the writers use).
TEST(ShippedChecks, PassesEveryCheckOfTheLevelData) {
  std::string err;
  std::vector<std::string> faults = vk::levelFaults(pf::GameFolder(VELKARO_SOURCE_DIR), err);
  ASSERT_EQ(err, "");
  std::string all;
  for (const std::string& f : faults) all += f + "\n";
  EXPECT_EQ(all, "");
}

TEST_F(Shipped, SpecialTilesAppearSomewhere) {
  int s2 = 0, first = 0;
  for (int i = 1; i <= 230; ++i) {
    for (const Json& k : L[i]["tiles"].a) s2 += k.s == "S2";
    first += L[i]["first_letter_tile"].b;
    if (i > 120) {
      EXPECT_GT(L[i]["tiles"].a.size(), t::tileAnswer(i).size()) << i << ": tiles spell the answer alone";
    }
  }
  EXPECT_GT(s2, 0);
  EXPECT_GT(first, 0);
}

// The whole game, from a fresh start to the end, through every level's own tiles.
TEST(Playthrough, EveryLevelIsSolvedThroughItsOwnTiles) {
  std::string s = std::string(t::kToMenu) + "tap olinkmap\ntap OLV1\ntap orm1\n";
  for (int L = 1; L <= 230; ++L) {
    s += t::typeWord(t::tileAnswer(L)) + "tap oEnter1\nframes 80\n";
    if (L < 200) s += "tap oNext0\n";
    else if (L < 230) s += "level " + std::to_string(L + 1) + "\n";
  }
  t::DataDir d;
  t::Run r = t::play(s, d.path);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.ev("sound", "name", "snTrue").size(), 230u);
  EXPECT_TRUE(r.ev("sound", "name", "snFalse").empty());
  EXPECT_EQ((*r.last("state"))["skor"].n, 231);
  EXPECT_EQ((*r.ev("screen").back())["name"].s, "rmmain");
  EXPECT_NE(d.read("xyz.ini").find("highscore = 231"), std::string::npos);
}

// Every accepted answer of every level, each typed on a fresh visit to its
// level through that screen's own tiles, is judged right.
TEST(Playthrough, EveryAcceptedAnswerIsRightOnAFreshVisit) {
  std::string s = t::kToMenu;
  std::vector<std::pair<std::string, std::string>> want;  // level screen, answer
  for (int L = 1; L <= 230; ++L)
    for (const Json& a : t::levels()[L]["answers"].a) {
      s += "level " + std::to_string(L) + "\n" + t::typeWord(a.s) + "tap oEnter1\n";
      want.push_back({vk::levelScreenName(L), a.s});
    }
  t::Run r = t::play(s);
  ASSERT_EQ(r.status, 0) << r.err;
  // Each verdict sound, with the screen it was heard on and the line it judged.
  std::vector<std::pair<std::string, std::string>> right;
  std::string screen, line;
  for (const Json& j : r.lines) {
    const std::string& ev = j["ev"].s;
    if (ev == "screen") screen = j["name"].s;
    if (ev == "state") line = j["text"].s;
    if (ev == "sound" && j["name"].s == "snFalse") ADD_FAILURE() << screen << ": \"" << line << "\" judged wrong";
    if (ev == "sound" && j["name"].s == "snTrue") right.push_back({screen, line});
  }
  EXPECT_EQ(right, want);
}

}  // namespace
