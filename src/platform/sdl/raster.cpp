#include "platform/sdl/raster.h"

#include <SDL_image.h>
#include <fcntl.h>
#include <unistd.h>
#include <zstd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace vk::sdl {

// SDL keeps one SDL_PixelFormat for every surface of a pixel format, made
// when the first is made and freed with the last. Pictures are rasterised
// (ABGR8888, as the SVG loader makes them) and converted to ARGB8888 on
// several threads at once: the two formats are made here, before those
// threads start, and held until they end, so that no thread frees one under
// another (or makes it while another reads a surface's).
struct HeldFormats {
  SDL_PixelFormat* f[2] = {SDL_AllocFormat(SDL_PIXELFORMAT_ABGR8888), SDL_AllocFormat(SDL_PIXELFORMAT_ARGB8888)};
  ~HeldFormats() {
    for (SDL_PixelFormat* p : f) SDL_FreeFormat(p);
  }
};

namespace {

// Takes over the surface: where a conversion is needed the old one is freed, even if the
// conversion fails and null comes back.
SDL_Surface* toArgb(SDL_Surface* s) {
  if (s && s->format->format != SDL_PIXELFORMAT_ARGB8888) {
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(s);
    s = argb;
  }
  return s;
}

// The leading space keeps "width" from matching inside "stroke-width".
std::string attributeKey(const char* name) { return std::string(" ") + name + "=\""; }

// Reads up to n numbers of the tag's attribute `name` into out; returns how many.
int numbers(const std::string& tag, const char* name, double* out, int n) {
  const std::string key = attributeKey(name);
  const size_t at = tag.find(key);
  if (at == std::string::npos) return 0;
  const char* p = tag.c_str() + at + key.size();
  int got = 0;
  for (; got < n; ++got) {
    char* end = nullptr;
    out[got] = std::strtod(p, &end);
    if (end == p) break;
    p = end;
    while (*p == ' ' || *p == ',') ++p;
  }
  return got;
}

constexpr int kBandOverlap = 4;

// The attribute must be there; rasteriseSvg gets here only after numbers has read both height and
// viewBox.
std::string withAttribute(std::string tag, const char* name, const std::string& value) {
  const std::string key = attributeKey(name);
  const size_t at = tag.find(key), from = at + key.size(), to = tag.find('"', from);
  return tag.replace(from, to - from, value);
}

}  // namespace

SDL_Surface* rasteriseSvg(const std::string& path, int w, int h, int bands) {
  if (bands > 1 && h >= bands * 16) {
    // The file's rows in bands, each rasterised on its own thread from the
    // same file with its viewBox cut to the band's rows, at the one scale of
    // the whole width (so that the bands meet exactly). A band begins a few
    // rows early: the rasteriser's first rows miss a little of an edge that
    // comes from above, and those rows are the band before's.
    std::string svg;
    if (SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb")) {
      const Sint64 n = SDL_RWsize(rw);
      if (n > 0) {
        svg.resize((size_t)n);
        if (SDL_RWread(rw, svg.data(), 1, (size_t)n) != (size_t)n) svg.clear();
      }
      SDL_RWclose(rw);
    }
    const size_t open = svg.find("<svg"), close = open == std::string::npos ? open : svg.find('>', open);
    if (close == std::string::npos) return nullptr;
    const std::string tag = svg.substr(open, close - open);
    double box[4], width = 0, height = 0;
    // Only where the box has the picture's own shape (else it is fitted within, and the bands would not meet).
    if (numbers(tag, "width", &width, 1) == 1 && numbers(tag, "height", &height, 1) == 1 &&
        numbers(tag, "viewBox", box, 4) == 4 && width > 0 && height > 0 && box[2] > 0 && box[3] > 0 &&
        std::fabs(box[2] / width - box[3] / height) <= 1e-6 * (box[3] / height)) {
      SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
      if (!out) return nullptr;
      const double scale = w / width, units = box[3] / height;  // pixels a unit; the box's units a unit
      // Each band goes into its rows of the picture as soon as it is done,
      // and is let go: the bands are not all held beside the picture.
      std::vector<char> done((size_t)bands, 0);
      HeldFormats held;
      std::vector<std::thread> threads;
      auto band = [&](int i) {
        const int top = h * i / bands, from = std::max(0, top - kBandOverlap), bottom = h * (i + 1) / bands;
        const int rows = bottom - from;
        char num[64];
        std::snprintf(num, sizeof num, "%.6f", rows / scale);
        std::string cut = withAttribute(tag, "height", num);
        std::snprintf(num, sizeof num, "%.6f %.6f %.6f %.6f", box[0], box[1] + from / scale * units, box[2],
                      rows / scale * units);
        cut = withAttribute(cut, "viewBox", num);
        const std::string file = svg.substr(0, open) + cut + svg.substr(close);
        SDL_Surface* p = nullptr;
        if (SDL_RWops* rw = SDL_RWFromConstMem(file.data(), (int)file.size())) {
          p = IMG_LoadSizedSVG_RW(rw, w, rows);
          SDL_RWclose(rw);
        }
        if (p && p->format->format != SDL_PIXELFORMAT_ABGR8888) p = toArgb(p);
        if (!p || p->w < w || p->h < rows) {
          if (p) SDL_FreeSurface(p);
          return;
        }
        const bool swap = p->format->format == SDL_PIXELFORMAT_ABGR8888;
        for (int y = top; y < bottom; ++y) {
          const uint32_t* src = (const uint32_t*)((const uint8_t*)p->pixels + (size_t)p->pitch * (y - from));
          uint32_t* dst = (uint32_t*)((uint8_t*)out->pixels + (size_t)out->pitch * y);
          if (!swap) {
            SDL_memcpy(dst, src, (size_t)w * 4);
            continue;
          }
          // ABGR to ARGB: red and blue change places.
          for (int x = 0; x < w; ++x) {
            const uint32_t c = src[x];
            dst[x] = (c & 0xFF00FF00u) | (c >> 16 & 0xFFu) | (c & 0xFFu) << 16;
          }
        }
        SDL_FreeSurface(p);
        done[(size_t)i] = 1;
      };
      for (int i = 1; i < bands; ++i) threads.emplace_back(band, i);
      band(0);
      for (std::thread& t : threads) t.join();
      bool ok = true;
      for (char d : done) ok = ok && d;
      if (ok) return out;
      SDL_FreeSurface(out);
    }
  }
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) return nullptr;
  SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, w, h);
  SDL_RWclose(rw);
  return toArgb(s);
}

std::shared_ptr<PackFile> PackFile::open(const std::string& dir) {
  int fd = -1;
#ifdef O_TMPFILE
  if (!dir.empty()) fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
#endif
  if (fd < 0)
    if (std::FILE* f = std::tmpfile()) {
      fd = ::dup(fileno(f));
      std::fclose(f);
    }
  if (fd < 0) return nullptr;
  return std::shared_ptr<PackFile>(new PackFile(fd));
}

PackFile::~PackFile() { ::close(fd_); }

long long PackFile::append(const uint8_t* bytes, size_t n) {
  const long long at = end_;
  for (size_t done = 0; done < n;) {
    const ssize_t got = ::pwrite(fd_, bytes + done, n - done, (off_t)(at + (long long)done));
    if (got <= 0) return -1;
    done += (size_t)got;
  }
  end_ += (long long)n;
  return at;
}

bool PackFile::read(long long at, uint8_t* out, size_t n) const {
  for (size_t done = 0; done < n;) {
    const ssize_t got = ::pread(fd_, out + done, n - done, (off_t)(at + (long long)done));
    if (got <= 0) return false;
    done += (size_t)got;
  }
  return true;
}

void Packed::keepIn(const std::shared_ptr<PackFile>& f) {
  if (!f || file || bytes.empty()) return;
  const long long at = f->append(bytes.data(), bytes.size());
  if (at < 0) return;
  file = f;
  fileAt = at;
  fileBytes = bytes.size();
  std::vector<uint8_t>().swap(bytes);  // its memory too
}

Packed Packed::of(SDL_Surface* s, bool premultiply, bool threeBytes) {
  Packed p;
  p.w = s->w;
  p.h = s->h;
  p.opaque = surfaceOpaque(s);
  if (premultiply && !p.opaque) premultiplyPixels(s->pixels, s->w, s->h, s->pitch);
  p.premultiplied = premultiply;
  p.threeBytes = threeBytes && p.opaque;
  const size_t row = p.rowBytes(), n = row * s->h;
  const int parts = n > kPartBytes && s->h >= kParts ? kParts : 1;
  p.partRows = (s->h + parts - 1) / parts;
  // Room for the worst case, left untouched but for what is written (not
  // zeroed: a background's would be all there, fourteen megabytes).
  const size_t room = ZSTD_compressBound(n) + (size_t)parts * 64;
  std::unique_ptr<uint8_t[]> out(new uint8_t[room]);
  // The fastest level packs the game's art about 25 to 1. One context a
  // thread, kept: a context is a large allocation of its own.
  thread_local std::unique_ptr<ZSTD_CCtx, size_t (*)(ZSTD_CCtx*)> cctx(ZSTD_createCCtx(), ZSTD_freeCCtx);
  // Rows not as they are held (three bytes a pixel, or rows not tight) are
  // made so a part at a time: a background's whole would be ten megabytes
  // more beside its pixels.
  std::vector<uint8_t> tight;
  size_t at = 0;
  for (int i = 0; i < parts && cctx; ++i) {
    const int top = i * p.partRows, rows = std::min(p.partRows, s->h - top);
    const uint8_t* from = (const uint8_t*)s->pixels + (size_t)s->pitch * top;
    if (p.threeBytes) {
      tight.assign(row * (size_t)rows, 0);
      threeBytePixels(s, tight.data(), row, top, rows);
      from = tight.data();
    } else if ((size_t)s->pitch != row) {
      tight.resize(row * (size_t)rows);
      for (int y = 0; y < rows; ++y) SDL_memcpy(tight.data() + row * y, from + (size_t)s->pitch * y, row);
      from = tight.data();
    }
    const size_t got = ZSTD_compressCCtx(cctx.get(), out.get() + at, room - at, from, row * (size_t)rows, 1);
    if (ZSTD_isError(got)) {
      p.ends.clear();
      break;
    }
    at += got;
    p.ends.push_back(at);
  }
  if (!p.ends.empty()) p.bytes.assign(out.get(), out.get() + at);
  return p;
}

bool Packed::unpack(void* out, int pitch, std::vector<uint8_t>& scratch, int part) const {
  thread_local std::unique_ptr<ZSTD_DCtx, size_t (*)(ZSTD_DCtx*)> dctx(ZSTD_createDCtx(), ZSTD_freeDCtx);
  if (size() == 0 || !dctx || part < 0 || part >= parts()) return false;
  const size_t row = rowBytes(), from = part ? ends[(size_t)part - 1] : 0, to = ends[(size_t)part];
  const int top = part * partRows, rows = std::min(partRows, h - top);
  if (rows <= 0 || to > size() || from > to) return false;
  const uint8_t* in = bytes.data() + from;
  if (file) {
    // Read from the file into memory of the thread's own, kept for the next.
    thread_local std::vector<uint8_t> read;
    read.resize(to - from);
    if (!file->read(fileAt + (long long)from, read.data(), to - from)) return false;
    in = read.data();
  }
  const size_t n = row * (size_t)rows;
  uint8_t* first = (uint8_t*)out + (size_t)pitch * top;
  if ((size_t)pitch == row) return ZSTD_decompressDCtx(dctx.get(), first, n, in, to - from) == n;
  scratch.resize(n);
  if (ZSTD_decompressDCtx(dctx.get(), scratch.data(), n, in, to - from) != n) return false;
  for (int y = 0; y < rows; ++y) SDL_memcpy(first + (size_t)pitch * y, scratch.data() + row * y, row);
  return true;
}

// Stops at the first part that fails, with the rows of earlier parts already written.
bool Packed::unpack(void* out, int pitch, std::vector<uint8_t>& scratch) const {
  if (parts() == 0) return false;
  for (int i = 0; i < parts(); ++i)
    if (!unpack(out, pitch, scratch, i)) return false;
  return true;
}

void threeBytePixels(const SDL_Surface* s, void* out, size_t pitch, int top, int rows) {
  if (rows < 0) rows = s->h - top;
  for (int y = 0; y < rows; ++y) {
    const uint32_t* from = (const uint32_t*)((const uint8_t*)s->pixels + (size_t)s->pitch * (top + y));
    uint8_t* to = (uint8_t*)out + pitch * y;
    for (int x = 0; x < s->w; ++x) {
      to[3 * x] = (uint8_t)from[x];
      to[3 * x + 1] = (uint8_t)(from[x] >> 8);
      to[3 * x + 2] = (uint8_t)(from[x] >> 16);
    }
  }
}

bool surfaceOpaque(SDL_Surface* s) {
  // A format without an alpha mask is reported as not opaque, as is a null surface.
  if (!s || s->format->BytesPerPixel != 4 || !s->format->Amask) return false;
  const uint32_t mask = s->format->Amask;
  for (int y = 0; y < s->h; ++y) {
    const uint32_t* row = (const uint32_t*)((const uint8_t*)s->pixels + (size_t)y * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if ((row[x] & mask) != mask) return false;
  }
  return true;
}

void premultiplyPixels(void* pixels, int w, int h, int pitch) {
  for (int y = 0; y < h; ++y) {
    uint32_t* row = (uint32_t*)((uint8_t*)pixels + (size_t)y * pitch);
    for (int x = 0; x < w; ++x) {
      const uint32_t c = row[x], a = c >> 24;
      if (a == 255) continue;
      if (a == 0) {
        row[x] = 0;
        continue;
      }
      // Adding 127 rounds to the nearest: 200 at alpha 128 is (25600 + 127) / 255 = 100.
      auto ch = [&](int sh) { return ((c >> sh & 0xFF) * a + 127) / 255 << sh; };
      row[x] = a << 24 | ch(16) | ch(8) | ch(0);
    }
  }
}

// Touches only the rows of its part, so parts of one picture can run at once. A picture
// premultiplied when packed is left alone, as a second pass would darken it.
void Unpacker::Job::run(std::vector<uint8_t>& scratch) {
  ok = picture->unpack(pixels, pitch, scratch, part);
  if (ok && premultiply && !picture->premultiplied) {
    const int top = part * picture->partRows, rows = std::min(picture->partRows, picture->h - top);
    premultiplyPixels((uint8_t*)pixels + (size_t)pitch * top, picture->w, rows, pitch);
  }
}

Unpacker::Unpacker(int threads) {
  for (int i = 0; i < threads; ++i)
    threads_.emplace_back([this] {
      std::vector<uint8_t> scratch;
      std::unique_lock<std::mutex> l(mu_);
      for (;;) {
        // jobs_ is null between runs, which keeps the threads asleep.
        wake_.wait(l, [this] { return stop_ || (jobs_ && next_ < jobs_->size()); });
        if (stop_) return;
        // work takes the lock itself for each job, so it must be free here.
        l.unlock();
        work(scratch);
        l.lock();
      }
    });
}

Unpacker::~Unpacker() {
  {
    std::lock_guard<std::mutex> l(mu_);
    stop_ = true;
  }
  wake_.notify_all();
  for (std::thread& t : threads_) t.join();
}

bool Unpacker::take(Job*& job) {
  std::lock_guard<std::mutex> l(mu_);
  if (!jobs_ || next_ >= jobs_->size()) return false;
  job = &(*jobs_)[next_++];
  ++busy_;
  return true;
}

void Unpacker::work(std::vector<uint8_t>& scratch) {
  Job* job = nullptr;
  while (take(job)) {
    job->run(scratch);
    std::lock_guard<std::mutex> l(mu_);
    // jobs_ is still set here: run clears it under this lock, and only once busy_ is 0.
    if (--busy_ == 0 && next_ >= jobs_->size()) done_.notify_all();
  }
}

void Unpacker::run(std::vector<Job>& jobs) {
  if (jobs.empty()) return;
  {
    std::lock_guard<std::mutex> l(mu_);
    jobs_ = &jobs;
    next_ = busy_ = 0;
  }
  if (jobs.size() > 1) wake_.notify_all();
  work(scratch_);
  finish();
}

void Unpacker::begin(std::vector<Job>& jobs) {
  {
    std::lock_guard<std::mutex> l(mu_);
    jobs_ = jobs.empty() ? nullptr : &jobs;
    next_ = busy_ = 0;
  }
  wake_.notify_all();
}

bool Unpacker::done() {
  std::lock_guard<std::mutex> l(mu_);
  return !jobs_ || (next_ >= jobs_->size() && busy_ == 0);
}

void Unpacker::finish() {
  std::unique_lock<std::mutex> l(mu_);
  if (!jobs_) return;
  if (threads_.empty()) {
    l.unlock();
    work(scratch_);
    l.lock();
  }
  done_.wait(l, [&] { return next_ >= jobs_->size() && busy_ == 0; });
  jobs_ = nullptr;
}

Rasteriser::Rasteriser(bool premultiply, FileOpener openFile)
    : premultiply_(premultiply), openFile_(std::move(openFile)), formats_(std::make_unique<HeldFormats>()), worker_([this] { run(); }) {}

// Queued jobs are dropped, but a picture under way is finished before join returns.
Rasteriser::~Rasteriser() {
  {
    std::lock_guard<std::mutex> l(mu_);
    stop_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  worker_.join();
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
  for (Done& d : done_) out.push_back(std::move(d));
  done_.clear();
}

// A job still queued is withdrawn and gives false, rather than waiting behind the others. One
// under way is waited for, and its result moved out, so collect will not deliver it again. True
// means only that the job ended: out.ok tells whether there is a picture.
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
  out = std::move(*it);
  done_.erase(it);
  return true;
}

void Rasteriser::trimSoon() {
  {
    std::lock_guard<std::mutex> l(mu_);
    trim_ = true;
  }
  wake_.notify_one();
}

// A picture under way is not stopped and still turns up in done_.
void Rasteriser::clear() {
  std::lock_guard<std::mutex> l(mu_);
  jobs_.clear();
}

size_t Rasteriser::pending() const {
  std::lock_guard<std::mutex> l(mu_);
  // Finished pictures count until they are collected.
  return jobs_.size() + (busy_ ? 1 : 0) + done_.size();
}

void Rasteriser::run() {
  std::unique_lock<std::mutex> l(mu_);
  for (;;) {
    wake_.wait(l, [this] { return stop_ || trim_ || !jobs_.empty(); });
    if (stop_) return;
    if (jobs_.empty()) {
      trim_ = false;
      l.unlock();
#ifdef __GLIBC__
      malloc_trim(0);
#endif
      l.lock();
      continue;
    }
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    busySlot_ = job.slot;
    busyGeneration_ = job.generation;
    l.unlock();
    Done d;
    d.slot = job.slot;
    d.generation = job.generation;
    if (SDL_Surface* s = rasteriseSvg(job.path, job.w, job.h, bandsFor(job.w, job.h))) {
      d.picture = Packed::of(s, premultiply_, premultiply_);
      d.ok = !d.picture.bytes.empty();
      SDL_FreeSurface(s);
      if (openFile_ && (!fileOpened_ || fileGeneration_ != job.generation)) {
        file_ = openFile_();  // the last generation's goes once its pictures do
        fileGeneration_ = job.generation;
        fileOpened_ = true;
      }
      d.picture.keepIn(file_);
    }
#ifdef __GLIBC__
    // The rasteriser's scratch memory goes back to the system between pictures.
    malloc_trim(0);
#endif
    l.lock();
    trim_ = false;
    done_.push_back(std::move(d));
    busy_ = false;
    finished_.notify_all();
  }
}

}  // namespace vk::sdl
