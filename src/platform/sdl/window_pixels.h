// Drawing straight onto the window's pixels with pixman, where SDL's
// software renderer draws into the window itself. SDL blends a picture with
// an alpha channel through its general per-pixel path and scales one through
// a temporary copy; pixman's own loops are four to ten times faster, which at
// a large window is the difference between a frame that keeps its budget and
// one that does not. Pictures drawn this way are premultiplied (those with
// an alpha channel) or opaque.
//
// What a frame draws is written down first and composited when the caller
// flushes (before SDL draws anything itself, and at the frame's end): the
// screen is cut into bands of rows (of as much of the part each, for a frame
// painted in part), twice as many as there are threads, and each band is
// composited by whichever thread takes it first, every drawing in order,
// clipped to the band: the caller does not wait for a helper that is slow
// to wake. What an opaque picture then hides wholly is not drawn.
//
// A picture drawn scaled or tinted again and again (a button held pressed)
// is made into a copy of that size and tint, and drawn from the copy while
// it is drawn so: the same pixels, blended only. The copies are held within
// kCopyBytes; one not drawn for a while goes.
#pragma once
#include <SDL.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

union pixman_image;

namespace vk::sdl {

class WindowPixels {
 public:
  static constexpr int kMaxBands = 4;
  // The most rectangles a frame painted in part is cut to.
  static constexpr int kMaxRects = 8;
  // A picture's pixels as pixman sees them: a view for each band, since a
  // view carries the transform it is drawn with. The pixels stay the caller's.
  struct Image {
    pixman_image* view[kMaxBands] = {};
    bool coverage = false;  // a byte a pixel: how much of its colour (draw's tint) each pixel takes
    // Three bytes a pixel: its pixels and rows, drawn at its size through
    // four-byte rows made as they are drawn (pixman reads three-byte ones
    // a byte at a time, several times slower).
    const uint8_t* rgb = nullptr;
    int pitch = 0;
    bool opaque = false;
    uint64_t id = 0;  // this picture's alone (its copies are found by it)
  };
  // threeBytes: opaque, blue, green and red a pixel (pixman's r8g8b8).
  static Image* wrap(void* pixels, int w, int h, int pitch, bool opaque, bool threeBytes = false);
  // A shape of one colour, a byte a pixel (rows a multiple of four bytes
  // apart): drawn whole, at its size, in the colour draw's tint gives.
  static Image* wrapCoverage(void* coverage, int w, int h, int stride);
  static void release(Image* picture);

  // bands: how many threads composite a frame (1: the caller alone).
  // The frame is cut into twice as many bands.
  explicit WindowPixels(int bands = defaultBands());
  ~WindowPixels();
  WindowPixels(const WindowPixels&) = delete;
  WindowPixels& operator=(const WindowPixels&) = delete;
  static int defaultBands();
  int bands() const { return bands_; }

  // The frame's target: the window's surface, drawn within clip. Returns
  // false when its pixels are not of a kind drawn here (then SDL draws).
  // What was written down for another target is composited first.
  bool target(SDL_Surface* out, const SDL_Rect& clip);
  // The picture (pw x ph pixels) over dst, faded by alpha (0..255), its
  // colours multiplied by tint (0xRRGGBB, or all ones), bilinear when scaled.
  // The picture must stay until the next flush.
  void draw(const Image* picture, int pw, int ph, const SDL_Rect& dst, uint8_t alpha, uint32_t tint);
  // A rectangle of one colour over what is there, faded by alpha (255: in
  // place of what is there).
  void fill(const SDL_Rect& r, uint32_t rgb, uint8_t alpha);
  // Composites everything written down since the last flush.
  void flush();
  // What is composited from now on lands only within these rectangles of
  // the clip (a frame painted in part; none: nowhere), or anywhere in it.
  void clipTo(const SDL_Rect* rects, int n);
  void clipWhole();
  bool pending() const { return !ops_.empty(); }
  // The bytes the copies of pictures scaled or tinted hold.
  size_t copyBytes() const { return copyBytes_; }
  static constexpr size_t kCopyBytes = 3u << 20;
  // A copy is made once its picture is drawn so in this many frames in turn.
  static constexpr int kSightings = 3;

 private:
  // A picture at w x h in a tint (premultiplied, as it is drawn); the
  // views are one a band, as a picture's are.
  struct Copy {
    uint64_t id = 0;  // the picture's (0: none)
    int w = 0, h = 0;
    uint32_t tint = 0xFFFFFF;
    std::vector<uint32_t> pixels;
    pixman_image* view[kMaxBands] = {};
    uint64_t usedAt = 0;  // the frame that last drew it
    int seen = 0;         // the frames that drew it so in turn, before it is made
    bool opaque = false;
    bool made = false;    // its pixels are there
    bool making = false;  // an op of the pending ones makes them
    size_t bytes() const { return pixels.capacity() * 4; }
  };
  static constexpr int kCopies = 48;
  // A copy not drawn for this many frames goes.
  static constexpr uint64_t kCopyFrames = 30;
  struct Op {
    const Image* picture;  // nullptr: a fill
    int pw, ph;
    SDL_Rect dst;
    uint8_t alpha;
    uint32_t rgb;  // the tint, or the fill's colour
    Copy* copy;    // drawn from this copy (nullptr: scaled as it is drawn)
    bool makes;    // and its pixels are made as it is drawn
  };
  // A band of rows and the rectangles of the clip within them (apart).
  struct Rows {
    SDL_Rect rows{0, 0, 0, 0};
    std::vector<SDL_Rect> reach;
  };
  // A thread's own: its view of the target, and what it draws with.
  struct Band {
    pixman_image* out = nullptr;
    SDL_Rect rows{0, 0, 0, 0};  // the band of rows it draws now
    pixman_image* solid[256] = {};
    // Colours of shapes drawn lately (their pixman images), taken in turn.
    static constexpr int kColours = 16;
    uint32_t colourOf[kColours] = {};
    pixman_image* colour[kColours] = {};
    int nextColour = 0;
    std::vector<uint32_t> scratch;  // a tinted picture is scaled and tinted here first
    // A three-byte picture's rows in four bytes, a few at a time, and pixman's view of them.
    std::vector<uint32_t> four;
    pixman_image* fourView = nullptr;
    int fourW = 0;
    const std::vector<SDL_Rect>* reach = nullptr;  // its clip: the rows, or the part's rectangles in them
  };
  void copyFor(Op& op);
  bool claim(Copy& c, const Image* picture, int w, int h);
  void dropCopy(Copy& c);
  void makeCopy(Band& b, int band, const Op& op);
  void hideUnder(const SDL_Rect& dst);
  void cutBands(const SDL_Rect* rects, int n);
  void finishOps();
  void composite(int band, int rows);
  void take(int band, std::unique_lock<std::mutex>& l);
  void drawOp(Band& b, pixman_image* view, const Op& op);
  void fillOp(Band& b, const Op& op);
  void shapeOp(Band& b, pixman_image* coverage, const Op& op);
  bool threeByteOp(Band& b, const Op& op, pixman_image* mask);
  pixman_image* solid(Band& b, uint8_t alpha);
  pixman_image* colour(Band& b, uint32_t rgb);
  void releaseTarget();
  void setClip(Rows& r, const SDL_Rect* rects, int n, bool whole);
  void work(int band);

  const int bands_, cuts_;
  Band band_[kMaxBands];
  Rows cut_[2 * kMaxBands];
  std::vector<Op> ops_;
  Copy copies_[kCopies];
  size_t copyBytes_ = 0;
  uint64_t frame_ = 1;
  void* outPixels_ = nullptr;
  int outW_ = 0, outH_ = 0, outPitch_ = 0;
  SDL_Rect clip_{0, 0, 0, 0};
  bool inPart_ = false;
  long partArea_ = 0;  // the pixels of the clip the part's rectangles cover
  // A part of at most this share of the clip is composited by the caller alone.
  static constexpr long kInlineShare = 16;

  // The helpers (threads 1 and up; the caller is 0), and the bands of the
  // frame being composited: the next to take, and how many are done.
  std::mutex mu_;
  std::condition_variable wake_, done_;
  uint64_t round_ = 0;
  int next_ = 0, done_cuts_ = 0;
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace vk::sdl
