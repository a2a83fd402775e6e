// Sharing, rating, feedback, the promotion tiles, the promotion exit and the teaser.
#include <gtest/gtest.h>

#include "game/settings.h"
#include "support.h"

namespace {

using t::Json;

// Settings as the game ships them, so that expected addresses follow the settings file. The check
// is an EXPECT because an ASSERT cannot be used in a function that returns a value; after a failed
// load the tests still go on with whatever s holds.
vk::Settings shipped() {
  vk::Settings s;
  EXPECT_EQ(vk::loadSettings(t::readFile(std::string(VELKARO_SOURCE_DIR) + "/assets/settings.toml"), s), "");
  return s;
}

// Script that reaches the menu and then jumps to the given screen. It ends in a newline, so
// callers append their next command directly.
std::string on(const char* screen) { return std::string(t::kToMenu) + "goto " + screen + "\n"; }

// Taps each button in a run of its own and compares the whole address, so an extra or missing
// query parameter fails as well. A row with a message must show it first and open the link after
// the dismissal; a row with nullptr must open the link with no message at all.
TEST(Share, AddressesAreBuiltAsTheSharePageWantsThem) {
  vk::Settings s = shipped();
  // Query values are form-encoded: a space becomes + and the closing exclamation mark %21. Only
  // the two buttons that share the main link carry this text.
  const std::string quote = "&quote=Mainkan+dan+buktikan+seberapa+pintar+dirimu+dalam+menjawab%21";
  const struct {
    const char* screen;
    const char* kind;
    const char* message;  // nullptr: none
    std::string url;
  } cases[] = {
      {"rmshare", "oShare3", "Share keseruannya ke temen2 mu", s.shareEndpoint + "?u=https%3A%2F%2Fvelkaro.id%2Fmain" + quote},
      {"rmmain", "oshare1", "Share keseruannya ke temen2 mu", s.shareEndpoint + "?u=https%3A%2F%2Fvelkaro.id%2Fmain" + quote},
      {"rmmore", "oshare2", "Share keseruannya ke temen2 mu", s.shareEndpoint + "?u=https%3A%2F%2Fvelkaro.id%2Fajak"},
      {"rmshare", "oShare5", nullptr, s.shareEndpoint + "?u=https%3A%2F%2Fvelkaro.id%2Ftantang"},
      {"rmmore", "oshare6", nullptr, s.shareEndpoint + "?u=https%3A%2F%2Fvelkaro.id%2Fteman"},
      {"rmmain", "orate1", "Beri Bintang 5", s.storePage},
      {"rmmain", "osaya", "Kirim Saran melalui FB", s.developerProfile},
  };
  for (const auto& c : cases) {
    // A message has to be dismissed before its link opens; without one, a single frame after the
    // tap is enough.
    t::Run r = t::play(on(c.screen) + "tap " + c.kind + "\n" + (c.message ? "dump\ndismiss\n" : "frames 1\n"));
    ASSERT_EQ(r.status, 0) << c.kind << ": " << r.err;
    if (c.message) {
      ASSERT_EQ(r.ev("message").size(), 1u) << c.kind;
      EXPECT_EQ((*r.last("message"))["text"].s, c.message);
      EXPECT_TRUE((*r.last("message"))["modal"].b);
      // The link waits for the dismissal.
      EXPECT_GT((*r.last("url"))["f"].n, (*r.last("message"))["f"].n) << c.kind;
    } else {
      EXPECT_TRUE(r.ev("message").empty()) << c.kind;
    }
    // Exactly one address may be opened, so a tap that acts on both press and release would fail
    // here.
    auto urls = r.ev("url");
    ASSERT_EQ(urls.size(), 1u) << c.kind;
    EXPECT_EQ((*urls[0])["url"].s, c.url) << c.kind;
  }
}

TEST(Share, TouchPhaseOfEachShareButton) {
  // oShare3 acts when the touch goes down; oshare1 only on the release over it.
  t::Run down = t::play(on("rmshare") + "press 180 320\n");
  EXPECT_EQ(down.ev("message").size(), 1u);
  t::Run notYet = t::play(on("rmmain") + "press 100 540\nrelease 5 5\n");
  EXPECT_TRUE(notYet.ev("message").empty());
}

TEST(Share, TheShareSheetGetsTheBareStorePageAndTheCaptionStandsAtTheTop) {
  // The caption is read from the dump taken after the tap, so it must still be drawn once the
  // share has been asked for.
  t::Run r = t::play(on("rmshare") + "tap obagi\ndump\n");
  ASSERT_EQ(r.ev("share").size(), 1u);
  EXPECT_EQ((*r.last("share"))["text"].s, shipped().storePage);
  int captions = 0;
  for (const Json* e : t::texts(r))
    if ((*e)["s"].s == "Tantang Teman2mu!#Share Keseruannya#dan Bikin Mereka#MIKIR! :D") {
      ++captions;
      EXPECT_EQ((*e)["x"].n, 180);
      EXPECT_EQ((*e)["y"].n, 66);
      EXPECT_EQ((*e)["color"].s, "#FFFFFF");
    }
  EXPECT_EQ(captions, 2);  // obagi and oShare3
}

TEST(Share, ButtonsThatKeepTheirPlace) {
  // Two dumps are taken, one on each screen. The last argument of t::element picks the dump,
  // counted from 0: 0 is rmmore and 1 is rmshare.
  t::Run r = t::play(on("rmmore") + "frames 1\ndump\n" + "goto rmshare\nframes 1\ndump\n");
  EXPECT_EQ((*t::element(r, "oshare2", 0, 0))["x"].n, 180);
  EXPECT_EQ((*t::element(r, "oshare2", 0, 0))["y"].n, 120);
  EXPECT_EQ((*t::element(r, "oshare6", 0, 0))["x"].n, 32);
  EXPECT_EQ((*t::element(r, "oShare5", 0, 1))["y"].n, 408);
}

// Follows each tile from tap to address in a fresh run. The messages are compared letter for
// letter, and their spelling differs between tiles (Install and Instal), so the table must keep
// both forms.
TEST(Promo, TilesNameTheProductThenOpenItsPage) {
  vk::Settings s = shipped();
  const struct {
    const char* screen;
    const char* kind;
    // With nullptr the tile opens its page straight away, and the script runs one frame instead of
    // a dismissal.
    const char* message;
    std::string url;
  } cases[] = {
      {"rmmain", "oSundalop", "Install Sundalop", s.sundalop1}, {"rmmore", "oad1", "Instal Sundalop", s.sundalop2},
      {"rmteaser", "oad3", "Instal Sundalop", s.sundalop3},       {"rmain", "oiklanku", "Instal Sundalop", s.sundalop4},
      {"rmmore", "oInstal", "Instal Pirokesta", s.pirokesta},   {"rmmore", "oLumbravi", "Install Lumbravi", s.lumbravi},
      {"rmmore", "oad2", "Instal Tokanesh", s.tokanesh},        {"rmLevel1", "oiklanku2", "Instal Tokanesh", s.tokanesh},
      {"rmLevel3", "oVelkaro2", "Instal Velkaro?", s.velkaro2}, {"rmlevel4", "oDravuleno", "Instal Dravuleno", s.dravuleno},
      {"rmLevel2", "opromo1", nullptr, s.promo1},               {"rmmore", "opromo2", nullptr, s.promo2},
      {"rmlevel5", "opromo3", nullptr, s.promo3},
  };
  for (const auto& c : cases) {
    t::Run r = t::play(on(c.screen) + "tap " + c.kind + "\n" + (c.message ? "dismiss\n" : "frames 1\n"));
    ASSERT_EQ(r.status, 0) << c.kind << ": " << r.err;
    if (c.message) {
      EXPECT_EQ((*r.last("message"))["text"].s, c.message) << c.kind;
    }
    ASSERT_EQ(r.ev("url").size(), 1u) << c.kind;
    EXPECT_EQ((*r.last("url"))["url"].s, c.url) << c.kind;
  }
  // This address has to keep its language parameter; the settings loader refuses the file without
  // it, as the bad settings test below shows.
  EXPECT_NE(s.velkaro2.find("hl=in"), std::string::npos);
}

TEST(Promo, FramesPlacesAndTheirOwnRules) {
  // Dump 0 shows rmmore, dump 1 rmLevel3 and dump 2 rmlevel5; the numbers passed to the lookups
  // below depend on this order.
  t::Run r = t::play(on("rmmore") + "dump\n" + "goto rmLevel3\ndump\ngoto rmlevel5\nframes 1\ndump\n");
  EXPECT_EQ((*t::element(r, "oInstal", 0, 0))["frame"].n, 3);
  EXPECT_EQ((*t::element(r, "oLumbravi", 0, 0))["frame"].n, 3);
  EXPECT_EQ((*t::element(r, "oVelkaro2", 0, 1))["frame"].n, 1);
  // The banners at the foot of the group screens stand whole on the screen, on its lower edge.
  for (auto [kind, dump] : {std::pair{"oVelkaro2", 1}, std::pair{"opromo3", 2}}) {
    // The box holds left, top, right and bottom. A bottom of 640 puts the banner on the lower
    // edge, and right minus left must give the full width of 360.
    const t::Json& box = (*t::element(r, kind, 0, dump))["box"];
    ASSERT_EQ(box.a.size(), 4u) << kind;
    EXPECT_EQ(box.a[3].n, 640) << kind;
    EXPECT_EQ(box.a[2].n - box.a[0].n, 360) << kind;
  }
  EXPECT_TRUE(t::text(r, "C _ _ _ T", 0));
  // oInstal plays its sound when made.
  EXPECT_EQ(r.ev("sound", "name", "snpromo").size(), 1u);
}

TEST(Promo, TheExitScreenPromotesEveryTouchAndTheBackKeyLeaves) {
  vk::Settings s = shipped();
  // The press is near the top of the screen and the release near its foot, yet together they must
  // bring up just one message. Dismissing it opens the page, and only then does the back key end
  // the run.
  t::Run r = t::play(on("rmpromo") + "press 5 5\nrelease 5 630\ndismiss\nback\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ((*r.last("message"))["text"].s, "Instal Pirokesta");
  EXPECT_EQ((*r.last("url"))["url"].s, s.pirokesta);
  EXPECT_EQ(r.ev("end").size(), 1u);
  EXPECT_EQ(r.ev("message").size(), 1u);  // the back key leaves without a message
}

TEST(Teaser, RevealsItsAnswersThenTheQuestion) {
  std::string s = on("rmteaser");
  // Steps of 19 and 1 frames put one dump just before each reveal and one right on it. Answer i is
  // due at frame 20 * (i + 1), and the pair 99 and 1 leads from frame 80 to 179 and 180, where the
  // question is due.
  for (int f : {19, 1, 19, 1, 19, 1, 19, 1, 99, 1}) s += "frames " + std::to_string(f) + "\ndump\n";
  t::Run r = t::play(s);
  ASSERT_EQ(r.status, 0) << r.err;
  // Dumps at frames 19, 20, 39, 40, 59, 60, 79, 80, 179, 180 of the teaser (made in frame 0).
  const char* answers[] = {"P _ _ _ T", "G _ _ _", "D _ _ _ _ _", "Y _ _ T _ B _ R"};
  // Answer i is missing from dump 2 * i and present in the next one. For i = 2 these are dumps 4
  // and 5, taken at frames 59 and 60.
  for (int i = 0; i < 4; ++i) {
    EXPECT_FALSE(t::text(r, answers[i], 2 * i)) << i;
    EXPECT_TRUE(t::text(r, answers[i], 2 * i + 1)) << i;
  }
  EXPECT_TRUE(t::text(r, "Kuis Survey Sundalop", 0));
  EXPECT_FALSE(t::text(r, "Cita-cita anak SD", 8));
  EXPECT_TRUE(t::text(r, "Cita-cita anak SD", 9));
  EXPECT_EQ(t::activeCount(r, "ojawaban", 9), 4);
  // Counted over the whole run: the sound plays once, not once for each answer.
  EXPECT_EQ(r.ev("sound", "name", "empat").size(), 1u);
  const Json* st = r.last("state");
  for (const char* j : {"j1", "j2", "j3", "j4", "j5"}) EXPECT_EQ((*st)[j].n, 1) << j;
}

// Each case spoils one value of the shipped file and leaves the rest as it is, so the key named in
// the error can only come from that change.
TEST(Settings, ABadSettingsFileStopsTheStartNamingTheKey) {
  std::string good = t::readFile(std::string(VELKARO_SOURCE_DIR) + "/assets/settings.toml");
  auto replace = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    // Only the first match is replaced. The closing quote in the store page cases limits the match
    // to a value that ends there. If the shipped file changes and the text is no longer found, the
    // check names it before the replacement throws.
    size_t at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return s.replace(at, from.size(), to);
  };
  // The second member is the key that the error text must contain. The store page rows vary the
  // scheme, an empty host, the path, a fragment, an extra parameter, a parameter with no value and
  // a broken percent escape.
  const std::pair<std::string, const char*> cases[] = {
      {replace("https://play.google.com/store/apps/details?id=id.velkaro.tebak\"", "http://play.google.com/store/apps/details?id=x\""), "store_page"},
      {replace("https://play.google.com/store/apps/details?id=id.velkaro.tebak\"", "https:///store/apps/details?id=x\""), "store_page"},
      {replace("https://play.google.com/store/apps/details?id=id.velkaro.tebak\"", "https://play.google.com/apps?id=x\""), "store_page"},
      {replace("https://play.google.com/store/apps/details?id=id.velkaro.tebak\"", "https://play.google.com/store/apps/details?id=id.velkaro.tebak#x\""), "store_page"},
      {replace("https://play.google.com/store/apps/details?id=id.velkaro.tebak\"", "https://play.google.com/store/apps/details?id=id.velkaro.tebak&u=https://elsewhere.example\""), "store_page"},
      {replace("https://play.google.com/store/apps/details?id=id.velkaro.tebak\"", "https://play.google.com/store/apps/details?id=id.velkaro.tebak&x\""), "store_page"},
      {replace("https://play.google.com/store/apps/details?id=id.velkaro.tebak\"", "https://play.google.com/store/apps/details?id=id%2\""), "store_page"},
      {replace("https://www.facebook.com/sharer/sharer.php", "https://www.facebook.com/share.php"), "share.endpoint"},
      {replace("https://velkaro.id/ajak", "javascript:alert(1)"), "share.link_b"},
      {replace("https://velkaro.id/ajak", "https://velkaro.id/a b"), "share.link_b"},
      {replace("&hl=in", ""), "promo.velkaro_2"},
      {replace("banner_unit = \"velkaro-house-banner\"", ""), "ads.banner_unit"},
      {replace("connection = \"auto\"", "connection = \"maybe\""), "ads.connection"},
  };
  for (const auto& [text, key] : cases) {
    t::DataDir d;
    d.write("bad.toml", text);
    t::Run r = t::play("frames 1\n", "", {"--settings", d.file("bad.toml")});
    // The run must end with status 1 and name the key, and it must not have put out a single event
    // line.
    EXPECT_EQ(r.status, 1) << key;
    EXPECT_NE(r.err.find(key), std::string::npos) << key << ": " << r.err;
    EXPECT_TRUE(r.lines.empty());
  }
}

TEST(Settings, AnotherSettingsFileChangesTheAddresses) {
  std::string s = t::readFile(std::string(VELKARO_SOURCE_DIR) + "/assets/settings.toml");
  // 26 is the length of the address being replaced, so the closing quote after it stays in place.
  // Change both together.
  s.replace(s.find("https://velkaro.id/tantang"), 26, "https://example.org/x");
  t::DataDir d;
  d.write("s.toml", s);
  t::Run r = t::play(on("rmshare") + "tap oShare5\n", "", {"--settings", d.file("s.toml")});
  EXPECT_EQ((*r.last("url"))["url"].s, "https://www.facebook.com/sharer/sharer.php?u=https%3A%2F%2Fexample.org%2Fx");
}

// Puts three awkward links into three keys, nine runs in all, and compares the full address each
// time. An ampersand must arrive as %26, a hash as %23 and a percent sign as %25, so 100% ends as
// 100%25.
TEST(Settings, ALinkCannotAddToTheShareAddress) {
  // Whatever a link holds stays inside the one query value it is given.
  const struct {
    const char* link;
    const char* encoded;
  } links[] = {
      {"https://velkaro.id/x&u=https://elsewhere.example#frag",
       "https%3A%2F%2Fvelkaro.id%2Fx%26u%3Dhttps%3A%2F%2Felsewhere.example%23frag"},
      {"https://velkaro.id/?a=1&quote=lain", "https%3A%2F%2Fvelkaro.id%2F%3Fa%3D1%26quote%3Dlain"},
      {"https://velkaro.id/100%", "https%3A%2F%2Fvelkaro.id%2F100%25"},
  };
  for (const auto& l : links) {
    for (const char* key : {"link_b", "link_c", "link_d"}) {
      SCOPED_TRACE(std::string(key) + " = " + l.link);
      std::string s = t::readFile(std::string(VELKARO_SOURCE_DIR) + "/assets/settings.toml");
      // Finds the key's line, then the text between its two quotes, and replaces just that. This
      // way the test does not depend on which link the shipped file holds.
      size_t at = s.find(std::string(key) + " = \"");
      ASSERT_NE(at, std::string::npos);
      size_t from = s.find('"', at) + 1, to = s.find('"', from);
      s.replace(from, to - from, l.link);
      t::DataDir d;
      d.write("s.toml", s);
      // Each key has its own button: link_b is opened by oshare2 and link_d by oshare6, both on
      // rmmore, and link_c by oShare5 on rmshare. Only oshare2 shows a message first, hence the
      // dismissal added for link_b.
      const char* kind = std::string(key) == "link_b" ? "oshare2" : std::string(key) == "link_c" ? "oShare5" : "oshare6";
      const char* screen = std::string(key) == "link_c" ? "rmshare" : "rmmore";
      t::Run r = t::play(on(screen) + "tap " + kind + "\n" + (std::string(key) == "link_b" ? "dismiss\n" : ""), "",
                         {"--settings", d.file("s.toml")});
      ASSERT_EQ(r.status, 0) << r.err;
      // Without this check, a run that opened no link would make the next line read through a null
      // pointer.
      ASSERT_TRUE(r.last("url"));
      EXPECT_EQ((*r.last("url"))["url"].s, std::string("https://www.facebook.com/sharer/sharer.php?u=") + l.encoded);
    }
  }
}

}  // namespace
