// Pictures rasterised off the main thread: a worker makes SVG files into
// pixels of a given size and packs them small (zstd), for the main thread to
// unpack into textures when a frame needs them (the renderer is the main
// thread's alone). Unpacking a full-screen picture takes about a millisecond;
// rasterising it, a hundred.
#pragma once
#include <SDL.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vk::sdl {

// The picture in an SVG file at w x h pixels (ARGB8888), or nullptr when it
// cannot be read; in `bands` of rows rasterised at once on as many threads
// (where the file's root gives its width, height and viewBox).
SDL_Surface* rasteriseSvg(const std::string& path, int w, int h, int bands = 1);
// The bands a picture is rasterised in: four for a large one (a background
// takes tens of milliseconds whole; the first frame waits for the splash's).
inline int bandsFor(int w, int h) { return (size_t)w * h * 4 >= (1u << 20) ? 4 : 1; }
// Whether every pixel of a 32-bit surface is fully opaque.
bool surfaceOpaque(SDL_Surface* s);
// Straight alpha to premultiplied, in place (ARGB8888, rows pitch bytes apart).
void premultiplyPixels(void* pixels, int w, int h, int pitch);
// An ARGB8888 surface's blue, green and red, three bytes a pixel (pixman's
// r8g8b8), into rows `pitch` bytes apart; the alpha is left out. Its rows
// from `top` (`rows` of them, or all the rest), the first at out.
void threeBytePixels(const SDL_Surface* s, void* out, size_t pitch, int top = 0, int rows = -1);

// A file the packed pictures are kept in, out of the process's memory: a
// temporary one with no name, gone with the process. One thread appends to
// it; any reads what was appended.
class PackFile {
 public:
  // In the folder `dir` (else in the system's temporary one); null when
  // neither will do.
  static std::shared_ptr<PackFile> open(const std::string& dir);
  ~PackFile();
  PackFile(const PackFile&) = delete;
  PackFile& operator=(const PackFile&) = delete;
  // Where the bytes now begin in the file, or -1 when they could not be written.
  long long append(const uint8_t* bytes, size_t n);
  bool read(long long at, uint8_t* out, size_t n) const;

 private:
  explicit PackFile(int fd) : fd_(fd) {}
  const int fd_;
  long long end_ = 0;  // the appender's
};

// A picture's pixels (ARGB8888, rows w * 4 bytes apart), packed. A large
// one is packed in parts of rows, each unpacked on its own, so that several
// threads unpack it together. An opaque one may be packed in three bytes a
// pixel (blue, green, red: pixman's r8g8b8 and SDL's BGR24), its rows
// padded to whole words, as it is then held.
struct Packed {
  static constexpr size_t kPartBytes = 256u << 10;  // pictures larger than this come in parts
  static constexpr int kParts = 4;
  int w = 0, h = 0;
  bool opaque = false;
  bool premultiplied = false;
  bool threeBytes = false;
  std::vector<uint8_t> bytes;  // (none once kept in a file)
  std::vector<size_t> ends;    // where each part's bytes end
  int partRows = 0;          // the rows of a part (the last may have fewer)
  static size_t rowBytesOf(int w, bool threeBytes) { return threeBytes ? ((size_t)w * 3 + 3) & ~(size_t)3 : (size_t)w * 4; }
  size_t rowBytes() const { return rowBytesOf(w, threeBytes); }
  size_t pixelBytes() const { return rowBytes() * h; }
  int parts() const { return (int)ends.size(); }
  // The packed bytes, held or in the file.
  size_t size() const { return file ? fileBytes : bytes.size(); }
  // The bytes go to the file, out of memory (kept here if they cannot).
  void keepIn(const std::shared_ptr<PackFile>& f);
  std::shared_ptr<const PackFile> file;
  long long fileAt = 0;
  size_t fileBytes = 0;
  // Packs a surface of ARGB8888 pixels, premultiplied first if asked (the
  // surface's pixels with them), an opaque one in three bytes if asked.
  static Packed of(SDL_Surface* s, bool premultiply = false, bool threeBytes = false);
  // Unpacks a part (its rows of `out`, the whole picture pixelBytes() of
  // it, rows `pitch` apart), or every part. Returns false when the packed
  // bytes are not whole.
  bool unpack(void* out, int pitch, std::vector<uint8_t>& scratch, int part) const;
  bool unpack(void* out, int pitch, std::vector<uint8_t>& scratch) const;
};

// Unpacks several pictures at once, on a few threads beside the caller's
// (a new screen's pictures, before its first frame is drawn).
class Unpacker {
 public:
  struct Job {
    const Packed* picture = nullptr;
    int part = 0;
    void* pixels = nullptr;  // the whole picture's, pitch bytes a row
    int pitch = 0;
    bool premultiply = false;  // unless it was packed so
    bool ok = false;
    // Unpacks (and premultiplies) here, setting ok.
    void run(std::vector<uint8_t>& scratch);
  };
  explicit Unpacker(int threads);
  ~Unpacker();
  Unpacker(const Unpacker&) = delete;
  Unpacker& operator=(const Unpacker&) = delete;
  // Does every job, returning when all are done.
  void run(std::vector<Job>& jobs);
  // Hands every job to the helper threads and returns at once; the jobs
  // stay the caller's, untouched by it, until done() says they are finished
  // or finish() returns.
  void begin(std::vector<Job>& jobs);
  bool done();
  void finish();

 private:
  void work(std::vector<uint8_t>& scratch);
  bool take(Job*& job);
  std::mutex mu_;
  std::condition_variable wake_, done_;
  std::vector<Job>* jobs_ = nullptr;
  size_t next_ = 0, busy_ = 0;
  bool stop_ = false;
  std::vector<uint8_t> scratch_;  // the caller's
  std::vector<std::thread> threads_;
};

struct HeldFormats;

class Rasteriser {
 public:
  struct Done {
    size_t slot = 0;
    uint64_t generation = 0;
    bool ok = false;  // false: the file could not be read
    Packed picture;
  };

  // premultiply: pictures are packed premultiplied, and opaque ones in
  // three bytes a pixel (for pixman). openFile, when given, opens the file
  // the packed pictures are kept in: a new one for each generation, so that
  // a file goes (and its room on the disk with it) once the last picture
  // packed in it is let go, rather than growing with every new scale.
  using FileOpener = std::function<std::shared_ptr<PackFile>()>;
  explicit Rasteriser(bool premultiply = false, FileOpener openFile = nullptr);
  ~Rasteriser();
  Rasteriser(const Rasteriser&) = delete;
  Rasteriser& operator=(const Rasteriser&) = delete;

  // Asks for slot's picture; results carry the generation they were asked in.
  void want(size_t slot, uint64_t generation, std::string path, int w, int h);
  // What is finished, handed over.
  void collect(std::vector<Done>& out);
  // The slot's result when the worker is at it now (waits for it), else
  // takes the job back and returns false: the caller does it itself.
  bool await(size_t slot, uint64_t generation, Done& out);
  // Forgets every job not yet begun.
  void clear();
  // Memory the heap holds free goes back to the system, on the worker
  // between pictures (the main thread's textures and texts come and go).
  void trimSoon();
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
  bool busy_ = false, stop_ = false, trim_ = false;
  const bool premultiply_;
  const FileOpener openFile_;
  // The worker's alone: the file this generation's pictures go to.
  std::shared_ptr<PackFile> file_;
  uint64_t fileGeneration_ = 0;
  bool fileOpened_ = false;
  size_t busySlot_ = 0;
  uint64_t busyGeneration_ = 0;
  // SDL's pixel formats the worker's surfaces share, held while it runs (see raster.cpp).
  std::unique_ptr<HeldFormats> formats_;
  std::thread worker_;
};

}  // namespace vk::sdl
