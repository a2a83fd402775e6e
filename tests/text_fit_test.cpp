// Texts against the panels they are drawn on, and the cards and share texts.
#include <gtest/gtest.h>

#include "app/check_levels.h"
#include "game/content/checks.h"
#include "game/layout.h"
#include "level_fixture.h"
#include "support.h"

namespace {

using t::with;
const char* const kLevel = t::kLevelSeven;

// The game's fonts from its manifest, on panels given here.
struct Fit : ::testing::Test {
  eng::Assets assets;
  pf::TextMeasure measure;
  vk::FitSetup setup;
  void SetUp() override {
    ASSERT_EQ(assets.load(t::readFile(std::string(VELKARO_SOURCE_DIR) + "/assets/manifest.toml")), "");
    ASSERT_EQ(vk::makeFitSetup(assets, VELKARO_SOURCE_DIR, measure, setup), "");
    // One tall card for the riddle and the clue, ending a little above the buttons.
    setup.riddle = {"riddle", 12, 62, 336, vk::layout::kButtonRowY - 80, 2};
    setup.clue = setup.riddle;
    setup.answer = {"answer", 12, vk::layout::kAnswerBarTop, 336, vk::layout::kAnswerBarH, 2};
    setup.card = {"card", 31, 141, 298, 286, 2};
  }
  std::vector<std::string> faults(const std::string& text) {
    vk::Content c;
    std::string err = vk::loadContent(text, t::shippedRules(), c, false);
    EXPECT_EQ(err, "");
    return vk::textFitFaults(c, setup);
  }
};

TEST_F(Fit, ATextOutsideItsPanelIsAFaultNamingLevelAndField) {
  const std::pair<std::string, const char*> cases[] = {
      {kLevel, nullptr},
      // Wider than the riddle panel leaves, centred on the screen.
      {with("Aku kecil dan bergerigi,", "Rambutku kaku, tak pernah keramas, tak pernah disisir."),
       "level 7, riddle: line 1 \"Rambutku kaku"},
      {with("Siapakah aku?\"", "Siapakah aku, kunci kecil yang bergerigi dan berkarat?\""),
       "level 7, riddle: line 3 \"Siapakah aku, kunci"},
      // Two lines of hint from 50 above the button run past the panel's bottom.
      {with("Sering digantung beramai-ramai", "Sering digantung#beramai-ramai") + "hint_raise = 50\n",
       "level 7, hint: 2 line(s) end at"},
      {with("Sering digantung beramai-ramai", "Sering digantung beramai-ramai di pintu rumah orang"),
       "level 7, hint: \"Sering"},
      // The answer line holds 14 wide letters no more.
      {with("K _ _ _ I", "W____________W", with("[\"KUNCI\"]", "[\"WWWWWWWWWWWWWW\"]")), "level 7, answers: \"WWWW"},
      // Six lines of card that wrap into twelve reach the share button.
      {with("Sedia payung sebelum hujan,#sedia kunci sebelum pulang.",
            "MMMMM WWWWW MMMMM WWWWW#MMMMM WWWWW MMMMM WWWWW#MMMMM WWWWW MMMMM WWWWW#"
            "MMMMM WWWWW MMMMM WWWWW#MMMMM WWWWW MMMMM WWWWW#MMMMM WWWWW MMMMM WWWWW"),
       "level 7, quote: 12 line(s) end at"},
      // The dash of an attribution left at a line's end, away from the name.
      {with("Sedia payung sebelum hujan,#sedia kunci sebelum pulang.",
            "Sedia payung sebelum hujan, sedia kunci sebelum pulang \u2013#Pepatah lama"),
       "pulang \u2013\" ends with a dash its name does not follow"},
      {with("Sedia payung sebelum hujan,#sedia kunci sebelum pulang.",
            "Sedia payung sebelum hujan,#sedia kunci sebelum pulang.#\u2013 Pepatah lama"),
       nullptr},
      // A word the card would have to cut in two.
      {with("Sedia payung sebelum hujan,", "Sedia WWWWWWWWWWWWWWWWWWWWWWWW sebelum hujan,"),
       "level 7, quote: the word \"WWWWWWWWWWWWWWWWWWWWWWWW\""},
  };
  for (const auto& [text, want] : cases) {
    std::vector<std::string> got = faults(text);
    std::string all;
    for (const std::string& f : got) all += f + "\n";
    if (!want) EXPECT_EQ(all, "");
    else EXPECT_NE(all.find(want), std::string::npos) << "wanted '" << want << "', got:\n" << all;
  }
}

TEST_F(Fit, ThePanelsComeFromTheSetup) {
  // The same two-line hint fits a panel that reaches lower.
  const std::string twoLines = with("Sering digantung beramai-ramai", "Sering digantung#beramai-ramai") + "hint_raise = 50\n";
  ASSERT_FALSE(faults(twoLines).empty());
  setup.clue.h = 320;
  EXPECT_TRUE(faults(twoLines).empty());
  // A riddle card of its own that ends above the riddle's last line.
  setup.riddle.h = 40;
  std::string all;
  for (const std::string& f : faults(twoLines)) all += f + "\n";
  EXPECT_EQ(all.rfind("level 7, riddle: 3 line(s) end at", 0), 0u) << all;
  // And the manifest's own panels are read.
  const eng::PanelInfo* p = assets.panel("riddle");
  ASSERT_TRUE(p);
  EXPECT_GT(p->w, 0);
  EXPECT_TRUE(assets.panel("card") && assets.panel("answer"));
}

TEST(Measure, LinesWrapAtBlanksAndBreakAtHashes) {
  pf::TextMeasure m;
  std::string err;
  int f = m.open(pf::findFontFile("Cabin-Bold.otf", VELKARO_SOURCE_DIR), 17, err);
  ASSERT_GE(f, 0) << err;
  double one = m.width(f, "sedia kunci");
  EXPECT_GT(one, m.width(f, "sedia"));
  // '#' breaks; the box is the widest line wide and a line spacing a line tall.
  pf::TextExtent e = m.measure(f, "sedia#sedia kunci");
  EXPECT_EQ(e.lines, (std::vector<std::string>{"sedia", "sedia kunci"}));
  EXPECT_EQ(e.w, one);
  EXPECT_EQ(e.h, 2 * m.lineSkip(f));
  // With a wrap width, a line breaks at the blank before the word that would
  // make it wider; a line exactly as wide stays.
  e = m.measure(f, "sedia kunci sedia kunci", one);
  EXPECT_EQ(e.lines, (std::vector<std::string>{"sedia kunci", "sedia kunci"}));
  EXPECT_EQ(e.w, one);
  e = m.measure(f, "sedia kunci", one - 1);
  EXPECT_EQ(e.lines, (std::vector<std::string>{"sedia", "kunci"}));
  EXPECT_EQ(e.h, 2 * m.lineSkip(f));
  // Breaks and blanks alone have no ink, and take no room.
  e = m.measure(f, "#");
  EXPECT_EQ(e.w, 0);
  EXPECT_EQ(e.h, 0);
}

// Cards and share texts.
const char* const kCards = R"(
[[level]]
level = 2
answers = ["SAPU"]
riddle = "Rambutku kaku, tak keramas.#Aku menari di lantai.#Apakah aku?"
hint = "Sahabatnya pengki"
mask = "S _ _ U"
decoys = ["OB"]
quote = "Hidup itu seperti bola:#kadang di atas, kadang di bawah."
share = "Hidup itu seperti bola: kadang di atas, kadang di bawah. \r\nDownload dan Mainkan game Velkaro. \r\nhttps://x.test/app"

[[level]]
level = 3
answers = ["BULAN"]
riddle = "Aku datang saat malam tiba.#Kadang bulat penuh.#Siapakah aku?"
hint = "Pernah diinjak manusia"
mask = "B _ _ _ N"
decoys = ["OT"]
quote = "Otak itu seperti otot:#makin sering dipakai, makin kuat."
share = "Otak itu seperti otot: makin sering dipakai, makin kuat. \r\nDownload dan Mainkan game Velkaro. \r\nhttps://x.test/app"

[[level]]
level = 141
answers = ["PARUTAN"]
riddle = "Gigiku tajam berderet rapat, kelapa kugaruk."
hint = "Teman ibu di dapur"
mask = "P _ _ _ _ _ N"
quote = "Nenekku bilang, kunci awet muda adalah jangan pernah menghitung umur."
share = "SELAMAT!!!  Nantikan Level Selanjutnya! Download dan Mainkan game Velkaro. \r\nhttps://x.test/app"
)";

TEST(Cards, EachCardItsOwnAndEveryShareTextInItsForm) {
  const std::string card3 = "Otak itu seperti otot:#makin sering dipakai, makin kuat.";
  const std::string share3 = R"(Otak itu seperti otot: makin sering dipakai, makin kuat. \r\nDownload)";
  const std::pair<std::string, const char*> cases[] = {
      {kCards, nullptr},
      // The same words as level 2's card, with or without its line break.
      {with(card3, "Hidup itu seperti bola:#kadang di atas, kadang di bawah.",
            with(share3, R"(Hidup itu seperti bola: kadang di atas, kadang di bawah. \r\nDownload)", kCards)),
       "level 3, quote: the same card as level 2"},
      {with(card3, "Hidup itu seperti bola: kadang di atas,#kadang di bawah.",
            with(share3, R"(Hidup itu seperti bola: kadang di atas, kadang di bawah. \r\nDownload)", kCards)),
       "level 3, quote: the same card as level 2"},
      // The suffix with other blanks, a word spelt otherwise, another address.
      {with(R"(makin kuat. \r\nDownload)", R"(makin kuat. Download)", kCards), "level 3, share:"},
      {with(R"(makin kuat. \r\nDownload)", R"(makin kuat. \r\n Download)", kCards), "level 3, share:"},
      {with(R"(dipakai, makin kuat. \r\n)", R"(dipakai, makin kuat! \r\n)", kCards), "level 3, share:"},
      {with("https://x.test/app\"\n\n[[level]]\nlevel = 3", "https://y.test/app\"\n\n[[level]]\nlevel = 3", kCards),
       "level 2, share:"},
      {with(R"(Selanjutnya! Download dan Mainkan game Velkaro. \r\nhttps://x.test)",
            R"(Selanjutnya! Download dan Mainkan game Velkaro. \r\nhttps://y.test)", kCards),
       "level 141, share:"},
  };
  for (const auto& [text, want] : cases) {
    vk::Content c;
    ASSERT_EQ(vk::loadContent(text, t::shippedRules(), c, false), "") << (want ? want : "");
    std::string all;
    for (const std::string& f : vk::cardFaults(c, "https://x.test/app")) all += f + "\n";
    if (!want) EXPECT_EQ(all, "");
    else EXPECT_NE(all.find(want), std::string::npos) << "wanted '" << want << "', got:\n" << all;
  }
}

// The runner's dump gives each drawn text the box it is laid out in.
TEST(Dump, TextsCarryTheirLaidOutSize) {
  t::Run r = t::play(std::string(t::kToMenu) + "level 3\ntap op1a\ntap op1a\ndump\n");
  ASSERT_EQ(r.status, 0) << r.err;
  eng::Assets assets;
  ASSERT_EQ(assets.load(t::readFile(std::string(VELKARO_SOURCE_DIR) + "/assets/manifest.toml")), "");
  pf::TextMeasure m;
  std::string err;
  const eng::FontInfo& font = assets.fonts()[assets.font("riddle")];
  int f = m.open(pf::findFontFile(font.face, VELKARO_SOURCE_DIR), (int)font.size, err);
  ASSERT_GE(f, 0) << err;
  const t::Json& lv = t::levels()[3];
  for (const char* field : {"riddle", "hint", "mask"}) {
    const t::Json* d = t::text(r, lv[field].s);
    ASSERT_TRUE(d) << field;
    pf::TextExtent e = m.measure(f, lv[field].s);
    EXPECT_EQ((*d)["w"].n, e.w) << field;
    EXPECT_EQ((*d)["h"].n, e.lines.size() * m.lineSkip(f)) << field;
  }
  // The card wraps at its width: its box is its widest line wide.
  t::Run card = t::play(std::string(t::kToMenu) + "level 121\n" + t::typeWord(t::tileAnswer(121)) + "tap oEnter1\nframes 80\ndump\n");
  ASSERT_EQ(card.status, 0) << card.err;
  const std::string& quote = t::levels()[122]["quote"].s;
  const t::Json* q = t::text(card, quote);
  ASSERT_TRUE(q);
  const eng::FontInfo& main = assets.fonts()[assets.font("fontMain")];
  int fm = m.open(pf::findFontFile(main.face, VELKARO_SOURCE_DIR), (int)main.size, err);
  ASSERT_GE(fm, 0) << err;
  pf::TextExtent e = m.measure(fm, quote, vk::layout::kCardWrap);
  ASSERT_GT(e.lines.size(), 1u);
  EXPECT_EQ((*q)["w"].n, e.w);
  EXPECT_LE(e.w, vk::layout::kCardWrap);
  EXPECT_EQ((*q)["h"].n, e.lines.size() * m.lineSkip(fm));
}

}  // namespace

namespace {

// The game's notices (the share's outcome, the hint button's two) stand
// inside their pill, as the frame draws them: the pill centred at (180, 560),
// the text from y 548, wrapped at 300, in the messages' font.
TEST(Notices, EachFitsItsPill) {
  eng::Assets assets;
  ASSERT_EQ(assets.load(t::readFile(std::string(VELKARO_SOURCE_DIR) + "/assets/manifest.toml")), "");
  const eng::FontInfo& ui = assets.fonts()[(size_t)assets.font("ui")];
  pf::TextMeasure m;
  std::string err;
  const int f = m.open(pf::findFontFile(ui.face, VELKARO_SOURCE_DIR), ui.size, err);
  ASSERT_GE(f, 0) << err;
  const eng::SpriteInfo* pill = assets.spriteInfo(assets.sprite("ui_toast"));
  ASSERT_TRUE(pill);
  const double top = 560 - pill->oy, bottom = top + pill->h, left = 180 - pill->ox, right = left + pill->w;
  for (const char* text : {"Teks disalin. Tempel untuk membagikan.", "Teks tidak bisa disalin.",
                           "Klik Iklan Untuk dapatkan Petunjuk 1", "Nyalakan koneksi internet/#Coba Lagi"}) {
    SCOPED_TRACE(text);
    pf::TextExtent e = m.measure(f, text, 300);
    EXPECT_GE(548, top + 4);
    EXPECT_LE(548 + e.h, bottom - 4) << e.lines.size() << " lines";
    EXPECT_GE(180 - e.w / 2, left + 8);
    EXPECT_LE(180 + e.w / 2, right - 8);
  }
}

}  // namespace
