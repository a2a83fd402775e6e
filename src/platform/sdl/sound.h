// The game's sounds through SDL_mixer. Without an audio device the game
// plays on in silence: every call becomes a no-op.
#pragma once
#include <SDL.h>
#include <SDL_mixer.h>

#include <string>
#include <vector>

#include "platform/assets.h"

namespace vk::sdl {

class Sound {
 public:
  ~Sound() { close(); }
  // False when there is no device (the calls then do nothing).
  bool open(const eng::Assets& assets, const std::string& root);
  void close();
  bool enabled() const { return open_; }
  // Loads the next sound not loaded yet (the window, a frame at a time, so
  // that a screen's first sound does not load inside its frame). Returns
  // whether it loaded one.
  bool loadNext();

  // A sound started while a looping copy of it plays, or started looping while
  // copies of it play, starts afresh as the only copy (looping if either was):
  // a tune is never heard twice over itself. One-shots may overlap.
  void play(int id, bool loop);
  void stop(int id);
  void stopAll();
  void pauseAll();
  void resumeAll();

  // Copies of sound `id` playing now, and how many of them loop.
  int copies(int id) const;
  int loopingCopies(int id) const;

 private:
  Mix_Chunk* chunk(int id);
  bool open_ = false, subsystem_ = false;
  std::string dir_;
  std::vector<std::string> files_;
  std::vector<Mix_Chunk*> chunks_;
  std::vector<bool> tried_;
  size_t loaded_ = 0;
  std::vector<bool> loops_;  // by channel: started looping
};

}  // namespace vk::sdl
