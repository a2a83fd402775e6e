#include "platform/sdl/raster.h"

#include <SDL_image.h>

#include <algorithm>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace vk::sdl {

SDL_Surface* rasteriseSvg(const std::string& path, int w, int h) {
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) return nullptr;
  SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
  SDL_RWclose(rw);
  return s;
}

bool surfaceOpaque(SDL_Surface* s) {
  if (!s || s->format->BytesPerPixel != 4 || !s->format->Amask) return false;
  const uint32_t mask = s->format->Amask;
  for (int y = 0; y < s->h; ++y) {
    const uint32_t* row = (const uint32_t*)((const uint8_t*)s->pixels + (size_t)y * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if ((row[x] & mask) != mask) return false;
  }
  return true;
}

Rasteriser::Rasteriser() : worker_([this] { run(); }) {}

Rasteriser::~Rasteriser() {
  {
    std::lock_guard<std::mutex> l(mu_);
    stop_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  worker_.join();
  for (Done& d : done_)
    if (d.surface) SDL_FreeSurface(d.surface);
}

void Rasteriser::want(size_t slot, uint64_t generation, std::string path, int w, int h) {
  {
    std::lock_guard<std::mutex> l(mu_);
    jobs_.push_back({slot, generation, std::move(path), w, h});
  }
  wake_.notify_one();
}

void Rasteriser::collect(std::vector<Done>& out) {
  std::lock_guard<std::mutex> l(mu_);
  out.insert(out.end(), done_.begin(), done_.end());
  done_.clear();
}

bool Rasteriser::await(size_t slot, uint64_t generation, Done& out) {
  std::unique_lock<std::mutex> l(mu_);
  auto queued = std::find_if(jobs_.begin(), jobs_.end(),
                             [&](const Job& j) { return j.slot == slot && j.generation == generation; });
  if (queued != jobs_.end()) {
    jobs_.erase(queued);
    return false;
  }
  finished_.wait(l, [&] { return !(busy_ && busySlot_ == slot && busyGeneration_ == generation); });
  auto it = std::find_if(done_.begin(), done_.end(),
                         [&](const Done& d) { return d.slot == slot && d.generation == generation; });
  if (it == done_.end()) return false;
  out = *it;
  done_.erase(it);
  return true;
}

void Rasteriser::clear() {
  std::lock_guard<std::mutex> l(mu_);
  jobs_.clear();
}

size_t Rasteriser::pending() const {
  std::lock_guard<std::mutex> l(mu_);
  return jobs_.size() + (busy_ ? 1 : 0) + done_.size();
}

void Rasteriser::run() {
  std::unique_lock<std::mutex> l(mu_);
  for (;;) {
    wake_.wait(l, [this] { return stop_ || !jobs_.empty(); });
    if (stop_) return;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    busySlot_ = job.slot;
    busyGeneration_ = job.generation;
    l.unlock();
    Done d;
    d.slot = job.slot;
    d.generation = job.generation;
    d.surface = rasteriseSvg(job.path, job.w, job.h);
    d.opaque = surfaceOpaque(d.surface);
#ifdef __GLIBC__
    // The rasteriser's scratch memory goes back to the system between pictures.
    malloc_trim(0);
#endif
    l.lock();
    done_.push_back(d);
    busy_ = false;
    finished_.notify_all();
  }
}

}  // namespace vk::sdl
