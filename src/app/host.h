// What every machine's loop shares: the game started on a backend, its
// frames, its progress writer and the writer's end, the studio's house ads
// over it, and the rule of who gets the player's input. A loop only says
// where events come from and when a frame runs:
//
//   Game game;                       // the app's, outliving the host
//   Host host(backend);
//   host.init(game, options);        // once: the game on its feet
//   host.event(in);                  // as input comes (the browser)
//   host.iterate(withFrame);         // a frame (with the input read for it)
//   host.quit();                     // the end: every progress write on disk
//
// The game is given platform(), which passes every call on to the backend,
// except that, with house ads, the ads calls go to them; they are drawn over
// each of the game's frames, in the same frame.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/runtime.h"
#include "platform/common/house_ads.h"
#include "platform/platform.h"

namespace vk {

struct Game;

class Host {
 public:
  struct Options {
    // Progress goes to disk on a thread of its own (else inline: the browser).
    bool writerThread = true;
    // The studio's own ads, for a machine that no ad network serves; without
    // them the game's ads calls go to the backend.
    bool houseAds = false;
    pf::AdPacing::Rules pacing;  // how often the house ads show themselves
    // The level data comes later, through vk::finishStart (the browser: its
    // first frame does not wait for it).
    bool levelsLater = false;
  };

  explicit Host(pf::Platform& backend);
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // Loads a fresh game and sets it up on platform(), then the house ads and
  // the writer. The game outlives the host; its runtime goes with the host.
  // Returns "" or what went wrong.
  std::string init(Game& game, const Options& options);
  // A game built elsewhere on platform() (tests of a few elements); it
  // outlives the host's frames.
  void attach(eng::Runtime& rt) { rt_ = &rt; }
  void openHouseAds(const eng::Assets& assets, pf::HouseAds::Pages pages, pf::AdPacing::Rules pacing);

  // Input that came between frames, for the next one. False when the game
  // will not get it: the game waits (paused), or the house ads took it.
  bool event(const pf::Input& in);
  // One frame. Its input: what the house ads said before it, the events
  // since the last frame, then `withFrame` (input read at the frame's start:
  // what the ads say in answer to it comes in the next frame). Nothing runs
  // while the game waits or once it has ended.
  void iterate(const std::vector<pf::Input>& withFrame = {});
  // Waits for every progress write and stops the writer's thread; the game
  // ends with its progress on disk. (Also when the host goes.)
  void quit();

  // The game waits while it is not shown (another tab, an app in the
  // background) or while the phone is held sideways; input meanwhile is not
  // the game's, and what waited for a frame when the phone turned is let go.
  // True when the game goes on again now: its loop takes up the clock from
  // now, with no frames to catch up.
  bool setHidden(bool hidden) { return wait(hidden_, hidden); }
  bool setTurned(bool turned);
  bool paused() const { return hidden_ || turned_; }

  // What a screen reader meets: the game's screen (eng::Runtime::describe)
  // with the house ads over it. A card covers the game and is read alone, its
  // close button focused; a banner is read first at the top, last at the foot.
  // The ads' ids are below the elements' own.
  static constexpr uint64_t kAdBannerId = 2, kAdCardId = 3, kAdCloseId = 4;
  void describe(std::vector<eng::AccessItem>& out) const;

  pf::Platform& platform();  // what the game is set up on
  eng::Runtime& runtime() { return *rt_; }
  Game& game() { return *game_; }  // the game init() started
  bool ended() const { return !rt_ || rt_->ended(); }
  pf::HouseAds* ads() { return ads_.get(); }
  // Frames run so far: the house ads' clock of play.
  uint64_t frames() const { return frames_; }
  // The input the game got in the last frame.
  const std::vector<pf::Input>& input() const { return in_; }

 private:
  class Front;
  bool toGame(const pf::Input& in);
  bool wait(bool& reason, bool on);

  pf::Platform& backend_;
  std::unique_ptr<Front> front_;
  std::unique_ptr<pf::HouseAds> ads_;
  Game* game_ = nullptr;
  eng::Runtime* rt_ = nullptr;
  std::vector<pf::Input> pending_, in_;
  uint64_t frames_ = 0;
  bool writer_ = false, hidden_ = false, turned_ = false;
};

}  // namespace vk
