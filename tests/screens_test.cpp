// The screens as content/screens.toml gives them: faults refused at start-up
// with the screen and key named, and screens that lead by name, not by order.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "inprocess.h"
#include "support.h"

namespace {

const char* const kDataFiles[] = {"assets/manifest.toml", "assets/settings.toml", "content/levels.toml",
                                  "content/rules.toml", "content/screens.toml"};

// A game folder with the shipped data, content/screens.toml changed: `from`
// (which must be there) becomes `to`.
struct GameCopy {
  t::DataDir root;
  GameCopy(const std::string& from, const std::string& to) {
    const std::string src = VELKARO_SOURCE_DIR;
    for (const char* f : kDataFiles) {
      std::filesystem::create_directories(std::filesystem::path(root.file(f)).parent_path());
      std::string text = t::readFile(src + "/" + f);
      if (std::string(f) == "content/screens.toml") {
        size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
      }
      root.write(f, text);
    }
  }
  t::Run play(const std::string& script) const { return t::play(script, "", {"--root", root.path}); }
};

TEST(Screens, AFaultInTheScreensFileStopsTheStartNamingScreenAndKey) {
  struct Case {
    std::string from, to;
    const char* said;
  } cases[] = {
      // A misspelt key, where a screen, a placement and a template have theirs.
      {"name = \"rmpromo\"", "nmae = \"rmpromo\"", "screens.toml: screen 14, nmae is not a key of a screen"},
      {"background = \"bg_menu\"", "backgrond = \"bg_menu\"", "screens.toml: screen rmmain, backgrond is not a key of a screen"},
      {"{ kind = \"oplay\", x = 176", "{ kind = \"oplay\", xx = 176",
       "screens.toml: screen rmmain, place 3: xx is not a key of a placement"},
      {"tile_names =", "tile_nmes =", "screens.toml: [groups], tile_nmes is not a key of [groups]"},
      {"[[screen]]\ntemplate = \"groups\"", "[[screen]]\ntemplate = \"gruops\"",
       "screens.toml: screen 5, template: must be \"groups\" or \"levels\""},
      // A kind, a picture, a point or a screen that is not there.
      {"kind = \"oplay\"", "kind = \"oplya\"", "screens.toml: screen rmmain, place 3: kind: no element kind 'oplya'"},
      {"\"bg_menu\"", "\"bg_mneu\"", "screens.toml: screen rmmain, background: must be a picture of manifest.toml"},
      {"at = \"clear\"", "at = \"claer\"", "screens.toml: [levels], place 3: at: no point 'claer' that the game lays out"},
      {"at = \"back\", to = \"rmshare\"", "at = \"back\", to = \"rmshar\"", "screens.toml: screen rmmore, place 2: to: no screen 'rmshar'"},
      {"title = \"olabel\"", "title = \"olabl\"", "screens.toml: [groups], title: no element kind 'olabl'"},
      {"[0, 1, 2, 3, 4, 6,", "[0, 1, 2, 3, -4, 6,", "screens.toml: [groups], title_frames: must be a list of 23 whole numbers"},
      // A value of the wrong sort or out of its range.
      {"y = 336", "y = \"336\"", "screens.toml: screen rmmain, place 3: y: must be a number"},
      {"x = 40, y = 140", "x = 40, y = 140, scale = 0", "screens.toml: screen rmpromo, place 1: scale: must be a number above 0"},
      {"x = 40, y = 140", "x = 40, y = 140, frame = 1.5", "screens.toml: screen rmpromo, place 1: frame: must be a whole number"},
      {"only = [2]", "only = [24]", "screens.toml: [groups], place 5: only: must be a list of group numbers, 1 to 23"},
      {"48 = \"otm48\"", "231 = \"otm48\"", "screens.toml: [groups], tile_names: must be a table of level = name"},
      {"tile_name = \"orm{level}\"", "tile_name = \"orm\"",
       "screens.toml: [groups], tile_name: must be a name with {level} in it"},
      {"\"rmLevel1\", \"rmLevel2\",", "\"rmLevel1\",", "screens.toml: [groups], names: must be a list of 23 names"},
      // What a kind needs, or cannot take.
      {", to = \"rmpromo\"", "", "screens.toml: screen rmmore, place 11: to: oNext needs the screen it leads to"},
      {"{ kind = \"oxit\", x = 40", "{ kind = \"oxit\", to = \"rmmain\", x = 40",
       "screens.toml: screen rmpromo, place 1: to: oxit leads to no screen"},
      {"{ kind = \"oxit\", x = 40", "{ kind = \"oxit\", arg = 3, x = 40", "screens.toml: screen rmpromo, place 1: arg: oxit takes none"},
      {"says = \"Kuis\"", "says = 4", "screens.toml: screen rmteaser, says: must be a string"},
      {"{ kind = \"oxit\", x = 40", "{ kind = \"oxit\", picture = \"btn_quizz\", x = 40",
       "screens.toml: screen rmpromo, place 1: picture: must be a picture of manifest.toml"},
      {"{ kind = \"oxit\", x = 40", "{ kind = \"otile\", x = 40", "screens.toml: screen rmpromo, place 1: arg: otile needs its level"},
      {"name = \"rmpromo\"", "name = \"rmshare\"", "screens.toml: screen rmshare, name: an earlier screen has it too"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    GameCopy game(c.from, c.to);
    t::Run r = game.play("frames 1\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.said), std::string::npos) << "got '" << r.err << "'";
    EXPECT_TRUE(r.lines.empty());
  }
}

// A page inserted after the menu, opened from it by a button of its own and
// left by a back button, takes nobody there by accident: the start-up chain,
// the map's back arrow and the other games' onward and back buttons still go
// where they went.
TEST(Screens, AScreenInsertedAfterTheMenuSendsNothingElsewhere) {
  GameCopy game("[[screen]]\nname = \"rmain\"",
                "[[screen]]\nname = \"rmsettings\"\nbackground = \"bg_promo\"\n"
                "place = [{ kind = \"omap\", at = \"back\", to = \"rmmain\" }]\n\n[[screen]]\nname = \"rmain\"");
  // The menu's button to it: a link with a picture and a name of its own.
  const std::string button = "{ kind = \"olinkmap\", name = \"olinksettings\", picture = \"btn_quiz\", x = 16, y = 400, to = \"rmsettings\" },\n";
  std::string menu = t::readFile(game.root.file("content/screens.toml"));
  menu.insert(menu.find("  { kind = \"osound\""), "  " + button);
  game.root.write("content/screens.toml", menu);
  struct Case {
    const char* script;
    const char* lands;  // the screen the last step leads to
    bool settings;      // the new page is on the way
  } cases[] = {
      {"frames 91\n", "rmmain", false},
      {"frames 91\ntap olinkmap\ntap oprev\n", "rmmain", false},
      {"frames 91\ngoto rmmore\nframes 2\ntap oprev\n", "rmshare", false},
      {"frames 91\ngoto rmmore\nframes 2\ntap oNext\n", "rmpromo", false},
      {"frames 91\ntap olinksettings\n", "rmsettings", true},
      {"frames 91\ntap olinksettings\ntap omap\n", "rmmain", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    t::Run r = game.play(std::string(c.script) + "dump\n");
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<const t::Json*> screens = r.ev("screen");
    ASSERT_FALSE(screens.empty());
    EXPECT_EQ((*screens.back())["name"].str(), c.lands);
    EXPECT_EQ(r.ev("screen", "name", "rmsettings").size(), c.settings ? 1u : 0u);
  }
  // The button is as large as its own picture (the quiz's, 150 wide), not the map link's.
  t::Run r = game.play("frames 91\ndump\n");
  const t::Json* b = t::element(r, "olinksettings");
  ASSERT_TRUE(b);
  EXPECT_EQ((*b)["box"][2].num() - (*b)["box"][0].num(), 150);
}

// A screen reader hears a screen by the name the file gives it, or by the
// group or level it shows; the others are the game.
TEST(Screens, AScreenIsReadOutAsTheFileNamesIt) {
  t::Game g;
  ASSERT_EQ(g.error, "");
  const std::pair<const char*, const char*> cases[] = {
      {"rmmain", "Menu"},      {"rmain", "Pilih level"},          {"rmshare", "Bagikan"}, {"rmmore", "Game lain"},
      {"rmteaser", "Kuis"},    {"rmLevel2", "Level 11\u201320"}, {"rm12l", "Level 12"},  {"rmpromo", "Velkaro"},
      {"rmSplash", "Velkaro"},
  };
  for (const auto& [screen, says] : cases) EXPECT_EQ(g.velkaro.spokenScreen(screen), says) << screen;
}

}  // namespace
