/*
 * Plays sound files through SDL_mixer, addressed by their index in the list the assets give.
 * Opening sizes the per-sound vectors alike and leaves them unloaded; a file is read when first
 * played or when loadNext reaches it. Playing, stopping and counting find a sound's copies by
 * scanning the channels for its chunk, so one chunk serves them all.
 */
#include "platform/sdl/sound.h"

#include <cstdio>

namespace vk::sdl {

bool Sound::open(const eng::Assets& assets, const std::string& root) {
  close();
  dir_ = root + "/assets/";
  files_.clear();
  for (const eng::SoundInfo& s : assets.sounds()) files_.push_back(s.file);
  chunks_.assign(files_.size(), nullptr);
  tried_.assign(files_.size(), false);
  loaded_ = 0;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    std::fprintf(stderr, "velkaro: no sound (%s)\n", SDL_GetError());
    return false;
  }
  subsystem_ = true;
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    std::fprintf(stderr, "velkaro: no sound (%s)\n", Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    subsystem_ = false;
    return false;
  }
  // Mix_AllocateChannels returns how many channels there are, and that size bounds every later
  // scan.
  loops_.assign((size_t)Mix_AllocateChannels(16), false);
  open_ = true;
  return true;
}

void Sound::close() {
  if (open_) {
    // Channels are halted before their chunks are freed, and chunks are freed while the mixer is
    // still open.
    Mix_HaltChannel(-1);
    for (Mix_Chunk*& c : chunks_)
      if (c) Mix_FreeChunk(c), c = nullptr;
    Mix_CloseAudio();
    open_ = false;
  }
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  subsystem_ = false;
}

bool Sound::loadNext() {
  // The cursor also passes sounds that play already tried; a failed load still ends the call with
  // true.
  while (open_ && loaded_ < chunks_.size())
    if (!tried_[loaded_++]) {
      chunk((int)loaded_ - 1);
      return true;
    }
  return false;
}

// Loaded on first use; a sound whose file is not there stays silent.
Mix_Chunk* Sound::chunk(int id) {
  if (!open_ || id < 0 || id >= (int)chunks_.size()) return nullptr;
  if (!tried_[id]) {
    // Marked before loading, so a missing file is looked for only once per opening.
    tried_[id] = true;
    chunks_[id] = Mix_LoadWAV((dir_ + files_[id]).c_str());
  }
  return chunks_[id];
}

void Sound::play(int id, bool loop) {
  Mix_Chunk* c = chunk(id);
  if (!c) return;
  bool again = false, looped = false;
  for (int ch = 0; ch < (int)loops_.size(); ++ch)
    if (Mix_Playing(ch) && Mix_GetChunk(ch) == c) again = true, looped = looped || loops_[(size_t)ch];
  // With a loop playing, play(id, false) halts it and starts a new loop; with only one-shots
  // playing, it adds another.
  if (again && (loop || looped)) {
    stop(id);
    loop = true;
  }
  int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
  // With no free channel ch is -1 and nothing is recorded. Flags of finished channels go stale, so
  // readers check Mix_Playing first.
  if (ch >= 0 && ch < (int)loops_.size()) loops_[(size_t)ch] = loop;
}

void Sound::stop(int id) {
  // Reads chunks_ directly, since chunk() would load the file.
  if (!open_ || id < 0 || id >= (int)chunks_.size() || !chunks_[id]) return;
  for (int ch = 0; ch < (int)loops_.size(); ++ch)
    if (Mix_Playing(ch) && Mix_GetChunk(ch) == chunks_[id]) Mix_HaltChannel(ch);
}

int Sound::copies(int id) const {
  if (!open_ || id < 0 || id >= (int)chunks_.size() || !chunks_[id]) return 0;
  int n = 0;
  for (int ch = 0; ch < (int)loops_.size(); ++ch) n += Mix_Playing(ch) && Mix_GetChunk(ch) == chunks_[id];
  return n;
}

int Sound::loopingCopies(int id) const {
  if (!open_ || id < 0 || id >= (int)chunks_.size() || !chunks_[id]) return 0;
  int n = 0;
  for (int ch = 0; ch < (int)loops_.size(); ++ch)
    n += Mix_Playing(ch) && Mix_GetChunk(ch) == chunks_[id] && loops_[(size_t)ch];
  return n;
}

void Sound::stopAll() {
  if (open_) Mix_HaltChannel(-1);
}

void Sound::pauseAll() {
  if (open_) Mix_Pause(-1);
}

void Sound::resumeAll() {
  if (open_) Mix_Resume(-1);
}

}  // namespace vk::sdl
