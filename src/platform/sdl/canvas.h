// The desktop's drawing: the game's sprites, texts and rectangles on an SDL
// renderer, shared by the window and the off-screen painter. Pictures and
// texts are rasterised at the output scale and kept until the scale changes.
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/assets.h"
#include "platform/common/display_list.h"
#include "platform/platform.h"
#include "platform/sdl/raster.h"
#include "platform/sdl/window_pixels.h"

namespace vk::sdl {

constexpr int kScreenW = 360, kScreenH = 640;

// Where the logical screen lands on an output of outW x outH pixels:
// scaled to fit, centred, the rest left black.
struct Layout {
  double scale = 1;
  SDL_Rect rect{0, 0, kScreenW, kScreenH};  // in output pixels
  static Layout fit(int outW, int outH);
  double logicalX(double px) const { return (px - rect.x) / scale; }
  double logicalY(double py) const { return (py - rect.y) / scale; }
};

class Canvas : public pf::Drawing {
 public:
  // Milliseconds; the text cache's idea of "now" (tests give their own).
  using Clock = std::function<uint64_t()>;
  // Text textures not drawn for this long are dropped.
  static constexpr uint64_t kTextKeepMs = 3000;

  Canvas(SDL_Renderer* r, const eng::Assets& assets, std::string root);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // The scale of logical units to pixels and the screen's rectangle on the
  // current render target. At a new scale the texts go; the pictures are
  // drawn stretched from their old rasters until the new ones are there.
  void setLayout(double scale, const SDL_Rect& viewport);
  double scale() const { return scale_; }
  void setClock(Clock c) { clock_ = std::move(c); }
  // The window's own pixels are the target (the software renderer drawing
  // into the window): pictures are drawn on them with pixman. Asked before
  // the first picture is unpacked.
  void drawOntoWindow() {
    if (lockable_ && !direct_) direct_ = std::make_unique<WindowPixels>();
  }

  // Rasterising ahead (the window): every picture is rasterised on a worker
  // thread at the current scale and kept packed (zstd: the game's whole art
  // takes about 3 MiB so); the ones the last frame drew come first, then the
  // full-screen ones. A frame that draws a picture unpacks it into a texture
  // (a millisecond for a full-screen one), and textures are kept within
  // `budget` bytes of pixels: those drawn longest ago go first. A picture
  // the worker has not done yet when it is drawn is waited for, or
  // rasterised on the spot (counted late).
  void rasteriseAhead(size_t budget);
  // The packed pictures are kept in a file in `dir` (else in the system's
  // temporary folder), out of memory, and read when unpacked. Asked before
  // rasteriseAhead.
  void keepPackedIn(std::string dir) { packDir_ = std::make_unique<std::string>(std::move(dir)); }
  // Asks for a picture to be ready soon (the next house-ad card, say):
  // rasterised first, and unpacked on a thread of its own over the frames
  // that come before it is drawn, then held.
  void prepare(int sprite, int frame);
  // The sprite's pictures are shown one at a time, in turn (the house-ad
  // cards): only the one shown and the one prepared are held unpacked, and
  // they go first when room is needed.
  void showsInTurn(int sprite);
  // Unpacks the pictures of the list that are packed and not held as
  // textures, several at once (a frame's, before it is drawn: a new screen).
  void unpackAll(const std::vector<std::pair<int, int>>& pictures);
  // Takes the worker's finished pictures in; beginFrame does it too.
  void takeFinished();
  // A frame of the game begins, drawn or not (the window calls it every
  // frame; else beginFrame counts the frames): how long ago a picture was
  // drawn is counted in these.
  void nextFrame();
  // Waits until every picture asked for is rasterised and taken in (tests, benchmarks).
  void finishAhead();
  // The bytes of pixels the textures hold now, what they may hold, and the
  // bytes of the packed pictures (held, or in their file).
  size_t pictureBytes() const { return pictureBytes_; }
  size_t pictureBudget() const { return budget_; }
  size_t packedBytes() const { return packedBytes_; }
  // How many pictures were rasterised on the main thread, inside a frame
  // (after the first), because they were not ready in time.
  uint64_t latePictures() const { return late_; }
  // How many textures were unpacked from packed pictures so far.
  uint64_t picturesUnpacked() const { return unpacked_; }
  // Whether the picture is rasterised at the current scale and kept (packed
  // or as a texture), and whether it is held as a texture.
  bool holds(int sprite, int frame) const;
  bool resident(int sprite, int frame) const;

  void beginFrame(int background) override;
  // The next frames are painted only within these logical boxes (of whole
  // pixels: see partBox), where the window's pixels keep the last frame, or
  // whole again; and the rectangles of window pixels a part paints (none
  // when its boxes miss the screen).
  void paintPart(const pf::Rect* boxes, int n);
  void paintWhole();
  // A box widened to whole pixels and `margin` more around, in logical units.
  pf::Rect partBox(const pf::Rect& box, int margin) const;
  const std::vector<SDL_Rect>& partPainted() const { return part_; }
  // Whether frames are drawn straight onto the window's pixels (pixman).
  bool drawsOntoWindow() const { return drawingDirect_; }
  // Frames are painted onto this surface in place of the window's pixels,
  // by pixman alone: what pixman does not draw is left out (null: onto the
  // window again). Returns whether everything since the last call was drawn.
  bool paintOnto(SDL_Surface* s);
  // Whether every picture of the list is held as a texture pixman draws
  // (SDL's own drawing is not cut to a part of the frame).
  bool drawnByPixman(const std::vector<std::pair<int, int>>& pictures) const;
  // Where a picture and a text land, in logical units, as they are drawn
  // (a text's box is known once the text is made: else the whole screen).
  pf::Rect spriteBox(int sprite, int frame, double x, double y, double scale) const;
  pf::Rect textBox(int font, std::string_view s, double x, double y, pf::Align align, double wrap);
  // Whether the picture drawn at one place and scale covers the very pixels
  // it covers at the other (and so draws them alike).
  bool spritesAlike(int sprite, int frame, double x0, double y0, double s0, double x1, double y1, double s1) const;
  void drawSprite(int sprite, int frame, double x, double y, double scale, uint32_t tint, double alpha) override;
  void drawText(int font, std::string_view s, double x, double y, uint32_t rgb, pf::Align align, double wrap) override;
  void fillRect(double x, double y, double w, double h, uint32_t rgb, double alpha) override;
  void endFrame() override;
  // The sprite's first frame over the whole render target, scaled to cover
  // it and darkened by shade (0..255): the art behind the screen in the bars.
  void drawCover(int sprite, int outW, int outH, uint8_t shade);

  // Opens the next font at the current scale and renders its letters once,
  // so that a screen's first texts are not slowed by it. Returns whether
  // fonts are left (the window calls it once a frame after its first, and
  // again after a resize).
  bool warmNextFont();

  // A text drawn soon (as drawText would draw it) made now, and whether a
  // text is made and kept.
  void prepareText(int font, std::string_view s, uint32_t rgb, pf::Align align, double wrap);
  bool holdsText(int font, std::string_view s, uint32_t rgb, pf::Align align, double wrap) const;

  // How many text textures were made so far, and how many are kept.
  uint64_t textTexturesMade() const { return textMade_; }
  // How many pictures were rasterised so far.
  uint64_t picturesMade() const { return picturesMade_; }
  // Whether the last frame had a picture whose file is still missing.
  bool drewPlaceholder() const { return drewPlaceholder_; }
  // Whether the last frame drew a picture at its old size (after a resize).
  bool drewStale() const { return drewStale_; }
  size_t textCacheSize() const { return text_.size(); }
  SDL_Renderer* renderer() const { return r_; }

 private:
  struct Picture {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    uint64_t generation = 0;  // the scale the texture was made at (older: drawn stretched)
    Packed packed;            // the pixels at packedGeneration, packed
    uint64_t packedGeneration = 0;
    uint64_t missingGeneration = 0;  // the worker found no readable file at this scale
    bool tried = false;
    bool asked = false;        // with the worker
    bool opaque = false;
    bool placeholder = false;  // the file was not there; looked for again now and then
    WindowPixels::Image* img = nullptr;  // its pixels as pixman sees them (drawn straight onto the window)
    uint64_t retryAt = 0;
    uint64_t usedAt = 0;    // the frame that last drew it (0: not drawn yet)
    uint64_t listedAt = 0;  // the drawing that last listed it in lastDrawn_
    bool threeBytes = false;  // opaque, held in three bytes a pixel
    size_t bytes() const { return Packed::rowBytesOf(w, threeBytes) * h; }
  };
  size_t slotOf(const Picture& p) const { return (size_t)(&p - pictures_.data()); }
  // The pixels of the screen a picture drawn so covers.
  SDL_Rect landsOn(const eng::SpriteInfo& info, const Picture& p, double x, double y, double scale) const;
  bool fullScreen(size_t slot) const;
  bool fresh(const Picture& p) const { return p.tex && p.generation == generation_; }
  void orderAhead();
  void askAhead();
  void ask(size_t slot);
  bool wanted(size_t slot) const;
  // Lets textures go until `need` more bytes fit the budget, among those not
  // drawn in the last `idle` frames. Returns whether they fit.
  bool makeRoom(size_t slot, size_t need, uint64_t idle);
  void keepWithinBudget();
  void evict(Picture& p);
  void accept(Rasteriser::Done& d);
  bool unpack(size_t slot);
  void unpackSlots();
  void unpackAhead(size_t slot);
  void landAhead(bool wait);
  SDL_Texture* spareFor(const Packed& k);
  SDL_Texture* newTexture(const Packed& k);
  SDL_Texture* lockedTexture(size_t slot, Unpacker::Job& job, SDL_Texture* t = nullptr);
  void adopt(size_t slot, SDL_Texture* t, void* pixels, int pitch);
  void dropTexture(Picture& p);
  SDL_Texture* copyForSdl(const Picture& p);
  void dropCopy(SDL_Texture* t);
  void releaseSpares();
  void setTexture(Picture& p, SDL_Texture* t, int w, int h, bool opaque, bool threeBytes = false);
  size_t pictureBytes_ = 0, packedBytes_ = 0, budget_ = 12u << 20;
  uint64_t frameNo_ = 0, generation_ = 1, late_ = 0, unpacked_ = 0;
  std::unique_ptr<Rasteriser> worker_;
  std::unique_ptr<std::string> packDir_;  // where the packed pictures' file goes (none: memory)
  std::unique_ptr<Unpacker> unpacker_;
  // The picture prepared, on its way into its texture on the ahead thread.
  std::unique_ptr<Unpacker> ahead_;
  std::vector<Unpacker::Job> aheadJobs_;
  size_t aheadSlot_ = ~(size_t)0;
  SDL_Texture* aheadTexture_ = nullptr;
  std::vector<size_t> slots_;
  std::vector<Unpacker::Job> jobs_;
  struct Made {
    size_t slot;
    SDL_Texture* texture;
    size_t firstJob;  // its parts' jobs begin here in jobs_
  };
  std::vector<Made> made_;
  std::vector<size_t> order_;  // slots in the order they are rasterised ahead
  size_t orderPos_ = 0, prepared_ = ~(size_t)0;
  bool ticked_ = false, lockable_ = false;
  bool letGo_ = false;  // textures or texts went since the last sweep
  uint64_t renders_ = 0;
  std::vector<size_t> lastDrawn_;  // the slots the last frame drew
  std::vector<Rasteriser::Done> done_;
  std::vector<uint8_t> scratch_;  // unpacking where a texture's rows are not tight
  std::vector<uint8_t> staging_;  // a picture on its way into a texture that cannot be locked
  // Textures let go to make room, kept until the pictures that needed the
  // room are unpacked: one of the same size and kind is taken again, its
  // pages already there (a background's are thousands).
  std::vector<SDL_Texture*> spare_;
  std::vector<SDL_Texture*> taken_;  // unpackSlots': the spare each slot takes again (or none)
  std::unique_ptr<WindowPixels> direct_;
  bool drawingDirect_ = false;
  struct TextKey {
    int font = -1;
    uint32_t color = 0;
    int align = 0;
    double wrap = 0;
    std::string s;
    bool operator==(const TextKey& o) const {
      return font == o.font && color == o.color && align == o.align && wrap == o.wrap && s == o.s;
    }
  };
  struct TextKeyHash {
    size_t operator()(const TextKey& k) const;
  };
  struct TextTex {
    SDL_Texture* tex = nullptr;
    // Drawn by pixman: its coverage, a byte a pixel, rows `stride` apart
    // (the text is of one colour, its key's), or where it is not, its
    // pixels premultiplied; and pixman's view of them.
    std::vector<uint8_t> mask;
    int stride = 0;
    SDL_Surface* pixels = nullptr;
    WindowPixels::Image* img = nullptr;
    int w = 0, h = 0;
    uint64_t used = 0;
  };
  void dropText(TextTex& t);
  // Every text's size in pixels, whatever its colour (the key's colour 0).
  std::unordered_map<TextKey, std::pair<int, int>, TextKeyHash> textSizes_;
  std::vector<SDL_Rect> part_;
  bool inPart_ = false;
  SDL_Surface* onto_ = nullptr;
  bool leftOut_ = false;  // painting onto onto_, something only SDL draws
  // Composites what was written down for pixman (before SDL draws, and at the end of a frame).
  void flushDirect();

  Picture* picture(int sprite, int frame);
  void load(Picture& p, const eng::SpriteInfo& info, int frame);
  bool holdForPixman(Picture& p, SDL_Surface* s, bool opaque);
  std::string path(const eng::SpriteInfo& info, int frame) const;
  int pixelsW(const eng::SpriteInfo& info) const;
  int pixelsH(const eng::SpriteInfo& info) const;
  void dropPictures();
  void dropTexts();
  TTF_Font* font(int id);
  TTF_Font* measureFont(int id);  // at the font's logical size, for line breaks
  TextTex makeText(const TextKey& k);
  TextTex* text(int font, std::string_view s, uint32_t rgb, pf::Align align, double wrap);
  static void setKey(TextKey& k, int font, std::string_view s, uint32_t rgb, pf::Align align, double wrap);

  SDL_Renderer* r_;
  const eng::Assets& assets_;
  std::string root_;
  double scale_ = 1;
  SDL_Rect viewport_{0, 0, kScreenW, kScreenH};
  Clock clock_;
  uint64_t now_ = 0, lastSweep_ = 0;

  std::vector<size_t> firstFrame_;  // per sprite, its first slot in pictures_
  std::vector<std::pair<int, int>> slotSprite_;  // per slot, its sprite and frame
  std::vector<bool> inTurn_;                      // per sprite
  std::vector<Picture> pictures_;
  std::vector<TTF_Font*> fonts_, measureFonts_;
  std::vector<bool> fontTried_;
  size_t warmed_ = 0;
  std::unordered_map<std::string, std::string> fontFiles_;  // face -> path ("" not found)
  std::unordered_map<TextKey, TextTex, TextKeyHash> text_;
  TextKey probe_;  // reused for look-ups, so a cached text costs no allocation
  uint64_t textMade_ = 0, picturesMade_ = 0;
  bool drewPlaceholder_ = false, drewStale_ = false;
};

}  // namespace vk::sdl
