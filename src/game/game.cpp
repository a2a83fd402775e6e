/*
 * Brings a game up from its data files and gives its screens and controls the words a player
 * hears. Starting runs in stages that lean on each other: texts are read, assets and rules
 * checked, the runtime made, kinds registered, screens built, and names resolved. The first stage
 * to fail ends the start with its message. When the level data is to come later, the checked rules
 * and the screens' text wait in the game until finishStart fills the level screens and gathers the
 * decoys again.
 */
#include "game/game.h"

#include <algorithm>
#include <cstdlib>

#include "game/look.h"
#include "game/state/progress.h"

namespace vk {

// The order must match enum Snd, whose values go to the platform as sound numbers; startGame
// compares each name's place in the manifest with its index here.
const char* const kSoundNames[kSounds] = {"t1",      "t2",  "t3",     "t4",     "t5",
                                          "snclear", "snTrue", "snFalse", "sn1", "snmain",
                                          "snpromo", "empat",  "snawal"};

namespace {

}  // namespace

const char* spokenName(const std::string& sprite) {
  static const struct {
    const char *sprite, *name;
  } kNames[] = {
      {"btn_clear", "HAPUS"},         {"btn_enter", "JAWAB"},         {"btn_firstletter", "Huruf pertama"},
      {"btn_next", "LANJUT"},         {"btn_share_card", "BAGIKAN"},  {"btn_share_small", "Bagikan"},
      {"btn_sound", "Suara"},         {"btn_exit", "Keluar"},         {"btn_back", "Kembali"},
      {"btn_play", "MAIN"},           {"btn_map", "PILIH LEVEL"},     {"btn_bagi", "BAGIKAN"},
      {"btn_share_fb", "TANTANG"},    {"btn_rate", "BERI BINTANG 5"}, {"btn_saya", "SARAN"},
      {"btn_more", "GAME LAIN"},      {"btn_quiz", "KUIS"},           {"btn_hint", "PETUNJUK"},
  };
  for (const auto& n : kNames)
    if (sprite == n.sprite) return n.name;
  return nullptr;
}

// Tries the most specific name first: the screen's own spoken text, then r1, a group's range, a
// level's number, and last the game's name. It also works before there is a runtime, skipping the
// steps that need one.
std::string Game::spokenScreen(const std::string& screen) const {
  if (rt)
    if (int id = rt->screenId(screen); id >= 0 && !rt->screen(id).says.empty()) return rt->screen(id).says;
  // On r1 skor already stands at the level to play next, so the finished one is one less.
  if (screen == "r1") return "Level " + std::to_string(state.skor - 1) + " selesai";
  // A group's screen: rmLevel1 to rmLevel3, rmlevel4 to rmlevel23.
  if (screen.size() > 7 && (screen.compare(0, 7, "rmLevel") == 0 || screen.compare(0, 7, "rmlevel") == 0)) {
    // Ten levels to a group: rmlevel4 gives first = 31 and "Level 31–40". Text that is no number
    // reads as 0 and fails the check below, as does a group that would start past the last level.
    int grp = std::atoi(screen.c_str() + 7), first = (grp - 1) * 10 + 1;
    if (grp >= 1 && first <= kLevels)
      return "Level " + std::to_string(first) + "\u2013" + std::to_string(std::min(first + 9, kLevels));
  }
  if (rt)
    for (int L = 1; L <= kLevels && L < (int)levelScreens.size(); ++L)
      if (levelScreens[L] && screen == rt->screen(levelScreen(L)).name) return "Level " + std::to_string(L);
  return "Velkaro";
}

void Kind::describe(eng::Access& a) const {
  const eng::SpriteInfo* s = rt().assets().spriteInfo(sprite);
  if (const char* n = s ? spokenName(s->name) : nullptr) {
    a.role = eng::Access::Button;
    a.name = n;
  }
}

// Defined here, not in the header, because the unique_ptr members need the full ProgressWriter and
// ProgressFile types to delete them, and the header only declares those.
Game::Game() = default;
Game::~Game() = default;

void Game::startWriterThread() {
  if (writer) writer->startThread();
}

void Game::finishWrites() {
  if (writer) writer->stopThread();
}

namespace {

// "" when read, else what went wrong, naming the file.
std::string readData(pf::Platform& platform, const char* path, const std::string& what, std::string& out) {
  pf::AssetRead r = platform.readAsset(path);
  if (r.status == pf::AssetRead::TooLarge)
    return what + r.where + " is larger than " + std::to_string(pf::kMaxAssetBytes >> 20) +
           " MiB: not a data file of the game";
  if (r.status != pf::AssetRead::Ok) return "cannot read " + what + r.where;
  out = std::move(r.data);
  return "";
}

// The tile kinds each level's hint takes away, by their names in the level data.
std::string takeDecoys(Game& G) {
  // Starts from empty lists each time, as this runs twice when the levels come later. Index 0
  // stays unused, so a level is its own index.
  G.decoyKinds.assign(kLevels + 1, {});
  for (int L = 1; L <= kLevels; ++L)
    if (const Level* lv = G.content.level(L))
      for (const std::string& d : lv->decoys) {
        // The kinds must be registered by now, or every name would count as unknown.
        eng::KindId k = G.rt->kindId(d);
        if (k < 0) return "level " + std::to_string(L) + ": no element kind '" + d + "'";
        G.decoyKinds[L].push_back(k);
      }
  return "";
}

}  // namespace

std::string readDataFiles(pf::Platform& platform, DataFiles& out, bool levels) {
  if (std::string err = readData(platform, "assets/manifest.toml", "", out.manifest); !err.empty()) return err;
  if (std::string err = readData(platform, "assets/settings.toml", "settings file ", out.settings); !err.empty())
    return err;
  if (levels)
    if (std::string err = readData(platform, "content/levels.toml", "", out.levels); !err.empty()) return err;
  if (std::string err = readData(platform, "content/rules.toml", "", out.rules); !err.empty()) return err;
  return readData(platform, "content/screens.toml", "", out.screens);
}

std::string startGame(Game& G, pf::Platform& platform, bool levelsLater) {
  DataFiles files;
  if (std::string err = readDataFiles(platform, files, !levelsLater); !err.empty()) return err;
  if (std::string err = G.assets.load(files.manifest); !err.empty()) return err;
  // Handlers play sounds by enum value, so a manifest in another order would play the wrong ones.
  // Indexes count from 0, the message from 1.
  for (int i = 0; i < kSounds; ++i)
    if (G.assets.sound(kSoundNames[i]) != i)
      return std::string("manifest: sound ") + std::to_string(i + 1) + " must be " + kSoundNames[i];
  if (std::string err = loadSettings(files.settings, G.settings); !err.empty()) return err;
  Rules rules;
  if (std::string err = loadRules(files.rules, rules); !err.empty()) return err;
  if (!levelsLater)
    if (std::string err = loadContent(files.levels, rules, G.content, kRequireAllLevels); !err.empty()) return err;

  G.fonts.riddle = G.assets.font("riddle");
  G.fonts.answer = G.assets.font("answer");
  G.fonts.badge = G.assets.font("badge");
  G.fonts.fontMain = G.assets.font("fontMain");
  G.fonts.fnKet = G.assets.font("fnKet");
  G.fonts.fnKb = G.assets.font("fnKb");
  G.fonts.ui = G.assets.font("ui");
  G.fonts.tile = G.assets.font("tile");
  G.fonts.caption = G.assets.font("caption");
  G.writer = std::make_unique<ProgressWriter>(platform);
  G.xyz = std::make_unique<ProgressFile>(platform, *G.writer, "xyz.ini");
  G.xyz1 = std::make_unique<ProgressFile>(platform, *G.writer, "xyz1.ini");

  // The kinds' registration goes through G.rt and looks up sprites, so the assets are loaded and
  // the runtime made before it.
  G.rt = std::make_unique<eng::Runtime>(platform, G.assets);
  eng::Runtime* out = G.rt.get();
  eng::MessageStyle style;
  style.panel = G.assets.sprite("ui_msgbox");
  style.ok = G.assets.sprite("ui_ok");
  style.toast = G.assets.sprite("ui_toast");
  style.font = G.fonts.ui;
  out->setMessageStyle(style);
  registerStateKinds(G);
  registerRiddleKinds(G);
  registerHintKinds(G);
  registerAdsKinds(G);
  registerInterludeKinds(G);
  registerMenuKinds(G);
  registerSocialKinds(G);
  G.levelScreens.assign(kLevels + 1, nullptr);
  // Asked for by name before the screens are built; the ids are to be used only after resolveNames
  // below has succeeded.
  for (int L = 1; L <= kLevels; ++L) G.levelScreens[L] = out->screenNamed(levelScreenName(L));
  if (std::string err = buildScreens(*out, G.content, files.screens, levelsLater); !err.empty()) return err;
  // Every kind and screen that a handler names is there, or the game does not start.
  if (std::string err = out->resolveNames(); !err.empty()) return err;
  if (std::string err = takeDecoys(G); !err.empty()) return err;
  G.look = makeLook(G);
  out->setLook(G.look.get());
  // Moved last, since buildScreens above still reads the screens' text. A non-null levelsToCome is
  // what tells finishStart there is work left.
  if (levelsLater) G.levelsToCome.reset(new Game::LevelsToCome{std::move(rules), std::move(files.screens)});
  return "";
}

std::string finishStart(Game& G, pf::Platform& platform) {
  if (!G.levelsToCome) return "";
  // Taken out of the game at once, so the kept rules and text are freed on every return, and a
  // further call finds nothing to do.
  const std::unique_ptr<Game::LevelsToCome> later = std::move(G.levelsToCome);
  std::string levels;
  if (std::string err = readData(platform, "content/levels.toml", "", levels); !err.empty()) return err;
  if (std::string err = loadContent(levels, later->rules, G.content, kRequireAllLevels); !err.empty()) return err;
  if (std::string err = fillLevelScreens(*G.rt, G.content, later->screens); !err.empty()) return err;
  // The run in startGame came before the level data was in; this one fills the lists from it.
  return takeDecoys(G);
}

}  // namespace vk
