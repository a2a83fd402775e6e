// The game's sounds through SDL_mixer. Without an audio device the game
// plays on in silence: every call becomes a no-op.
#pragma once
#include <SDL.h>
#include <SDL_mixer.h>

#include <string>
#include <vector>

#include "engine/assets.h"

namespace vk::sdl {

class Sound {
 public:
  ~Sound() { close(); }
  // False when there is no device (the calls then do nothing).
  bool open(const eng::Assets& assets, const std::string& root);
  void close();
  bool enabled() const { return open_; }

  void play(int id, bool loop);
  void stop(int id);
  void stopAll();
  void resumeAll();

 private:
  Mix_Chunk* chunk(int id);
  bool open_ = false, subsystem_ = false;
  std::string dir_;
  std::vector<std::string> files_;
  std::vector<Mix_Chunk*> chunks_;
  std::vector<bool> tried_;
};

}  // namespace vk::sdl
