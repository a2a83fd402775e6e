// What every element of Velkaro can reach: the runtime, the level data,
// the settings, the sound list and fonts, and the progress files.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime.h"
#include "game/content/content.h"
#include "game/settings.h"
#include "game/state/game_state.h"

namespace vk {

// The game's sound list, in the manifest's order (numbered from 1 there).
enum Snd { t1, t2, t3, t4, t5, snclear, snTrue, snFalse, sn1, snmain, snpromo, empat, snawal, kSounds };
extern const char* const kSoundNames[kSounds];

struct Fonts {
  int riddle = -1, answer = -1, badge = -1, fontMain = -1, fnKet = -1, fnKb = -1, ui = -1, tile = -1, caption = -1;
};

class ProgressFile;
class ProgressWriter;

// One running game: what it loaded, its state and progress files, and its
// runtime. The app makes it and starts it (startGame); several may run in
// one process, each on its own platform.
struct Game {
  Game();
  ~Game();
  Game(const Game&) = delete;
  Game& operator=(const Game&) = delete;

  GameState state;
  Content content;
  Settings settings;
  eng::Assets assets;
  Fonts fonts;
  std::unique_ptr<ProgressWriter> writer;  // before the files, which hold it
  std::unique_ptr<ProgressFile> xyz, xyz1;
  bool toldUnsaved = false;  // the player was told progress cannot be kept
  std::vector<const eng::Named*> levelScreens;  // [L]: level L's screen
  std::vector<std::vector<eng::KindId>> decoyKinds;  // [L]: the tile kinds level L's hint takes away
  // What the handlers name, resolved as the kinds are registered.
  struct {
    const eng::Named *oCl, *oEnter1, *oControl, *oTrue, *oFalse, *op1a, *r1, *rmmain;
  } riddle{};
  struct {
    const eng::Named *rmmain, *oTimer2b, *oNext0, *lowNext[3];
  } interlude{};
  struct {
    const eng::Named* rmain;
  } menus{};
  std::unique_ptr<eng::Look> look;
  // Of a game started with its levels to come (startGame): what reading them needs.
  struct LevelsToCome {
    Rules rules;
    std::string screens;
  };
  std::unique_ptr<LevelsToCome> levelsToCome;
  std::unique_ptr<eng::Runtime> rt;  // last: its elements go before what they use

  // Level L's screen (1 to kLevels), as resolved at start-up.
  int levelScreen(int level) const { return levelScreens[level]->id; }
  // The screen's name as a player says it ("Menu", "Level 12").
  std::string spokenScreen(const std::string& screen) const;
  // Progress is written on a thread of its own from now on (desktop, headless).
  void startWriterThread();
  // Waits for every progress write and stops the writer's thread: a game that
  // ends, ends with its progress on disk.
  void finishWrites();
};

// Base of Velkaro's element kinds: short ways to the usual things. Each
// element is given its game when it is made (reg).
class Kind : public eng::Element {
 protected:
  Game& game() const { return *game_; }
  GameState& state() const { return game_->state; }
  void play(Snd s, bool loop = false) { rt().platform().playSound(s, loop); }
  void stopAll() { rt().platform().stopAllSounds(); }

 public:
  // A control whose picture shows words is named by them (spokenName).
  void describe(eng::Access& a) const override;

 private:
  Game* game_ = nullptr;
  template <class T, class... A>
  friend eng::KindId reg(Game& game, const char* name, const char* sprite, A... args);
};

// What a control's picture says, by the picture's name; nullptr: it is no control.
const char* spokenName(const std::string& sprite);

template <class T, class... A>
eng::KindId reg(Game& game, const char* name, const char* sprite, A... args) {
  eng::Runtime& rt = *game.rt;
  return rt.registerKind(name, sprite ? rt.assets().sprite(sprite) : -1, [&game, args...] {
    T* e = new T(args...);
    e->game_ = &game;
    return std::unique_ptr<eng::Element>(e);
  });
}

// Each subsystem registers its kinds.
void registerStateKinds(Game& game);
void registerRiddleKinds(Game& game);
void registerHintKinds(Game& game);
void registerAdsKinds(Game& game);
void registerInterludeKinds(Game& game);
void registerMenuKinds(Game& game);
void registerSocialKinds(Game& game);

// The one kind of the groups' titles; each title's placement gives its frame.
constexpr const char* kGroupTitle = "olabel";
// The one kind of the level tiles; each tile's placement gives its level.
constexpr const char* kLevelTile = "otile";
// Level L's tile as it is named: orm1..orm230, with otm48 and om117.
std::string levelTileName(int level);
// What an element of the level map stands for, for the look, by its kind and
// its placement's argument: the group a group button opens (0: not one), the
// level a level tile opens (0: not one), and the level whose reaching opens a
// button or tile (0: always open).
struct MapKind {
  int group = 0, level = 0, opensAt = 0;
};
MapKind mapKindOf(const std::string& kind, int arg);

// The screens of content/screens.toml (its text), in its order, with the
// level data for the level screens. Returns "" or the first fault, naming
// the screen and the key. With `levelsLater` nothing stands on the level
// screens yet: fillLevelScreens puts it there once the level data is in.
std::string buildScreens(eng::Runtime& rt, const Content& content, std::string_view text, bool levelsLater = false);
std::string fillLevelScreens(eng::Runtime& rt, const Content& content, std::string_view text);

// The texts of the game's data files, read whole through the platform: the
// manifest, the settings, the level data and its rules, the screens. Returns
// "" or which file could not be read.
struct DataFiles {
  std::string manifest, settings, levels, rules, screens;
};
std::string readDataFiles(pf::Platform& platform, DataFiles& out, bool levels = true);

// Loads everything from the game's data files and sets a fresh game up on a
// platform, which outlives it. Returns "" or what went wrong.
// With `levelsLater` (the browser, whose first frame does not wait for them)
// the level data is left unread, and the level screens without their tiles,
// until finishStart; every other file is read and checked as ever.
std::string startGame(Game& game, pf::Platform& platform, bool levelsLater = false);
// The level data of a game started with its levels later: read, checked and
// put on the level screens. Returns "" or what went wrong, as startGame would.
std::string finishStart(Game& game, pf::Platform& platform);

}  // namespace vk
