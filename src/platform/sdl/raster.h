// Pictures rasterised off the main thread: SVG files made into surfaces of
// a given size by a worker, handed back for the main thread to make textures
// of (the renderer is the main thread's alone).
#pragma once
#include <SDL.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vk::sdl {

// The picture in an SVG file at w x h pixels, or nullptr when it cannot be read.
SDL_Surface* rasteriseSvg(const std::string& path, int w, int h);
// Whether every pixel of a 32-bit surface is fully opaque.
bool surfaceOpaque(SDL_Surface* s);

class Rasteriser {
 public:
  struct Done {
    size_t slot = 0;
    uint64_t generation = 0;
    SDL_Surface* surface = nullptr;  // nullptr: the file could not be read
    bool opaque = false;
  };

  Rasteriser();
  ~Rasteriser();
  Rasteriser(const Rasteriser&) = delete;
  Rasteriser& operator=(const Rasteriser&) = delete;

  // Asks for slot's picture; results carry the generation they were asked in.
  void want(size_t slot, uint64_t generation, std::string path, int w, int h);
  // What is finished, handed over (the caller owns the surfaces).
  void collect(std::vector<Done>& out);
  // The slot's result when the worker is at it now (waits for it), else
  // takes the job back and returns false: the caller does it itself.
  bool await(size_t slot, uint64_t generation, Done& out);
  // Forgets every job not yet begun.
  void clear();
  // Jobs asked for and not yet collected.
  size_t pending() const;

 private:
  struct Job {
    size_t slot;
    uint64_t generation;
    std::string path;
    int w, h;
  };
  void run();

  mutable std::mutex mu_;
  std::condition_variable wake_, finished_;
  std::deque<Job> jobs_;
  std::vector<Done> done_;
  bool busy_ = false, stop_ = false;
  size_t busySlot_ = 0;
  uint64_t busyGeneration_ = 0;
  std::thread worker_;
};

}  // namespace vk::sdl
