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
#include "platform/platform.h"
#include "platform/sdl/raster.h"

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

  // Rasterising ahead (the window): every picture is rasterised on a worker
  // thread at the current scale, the ones the last frame drew first, within
  // `budget` bytes of pixels; beyond it, the pictures drawn longest ago go.
  // A picture the worker has not done yet when it is drawn is waited for, or
  // rasterised on the spot.
  void rasteriseAhead(size_t budget);
  // Asks for a picture to be ready soon (the next house-ad card, say).
  void prepare(int sprite, int frame);
  // The sprite's pictures are rasterised ahead only when asked for by prepare
  // (a picture shown one frame at a time, in turn).
  void rasteriseWhenAsked(int sprite);
  // Takes the worker's finished pictures in as textures; beginFrame does it too.
  void takeFinished();
  // A frame of the game begins, drawn or not (the window calls it every
  // frame; else beginFrame counts the frames): how long ago a picture was
  // drawn is counted in these.
  void nextFrame();
  // Waits until every picture asked for is rasterised and taken in (tests, benchmarks).
  void finishAhead();
  // The bytes of pixels the pictures hold now, and what they may hold.
  size_t pictureBytes() const { return pictureBytes_; }
  size_t pictureBudget() const { return budget_; }
  // The bytes every picture of the manifest takes at the current scale.
  size_t allPictureBytes() const;
  // How many pictures were rasterised on the main thread, inside a frame
  // (after the first), because they were not ready in time.
  uint64_t latePictures() const { return late_; }
  // Whether the picture is rasterised at the current scale and held.
  bool holds(int sprite, int frame) const;

  void beginFrame(int background) override;
  void drawSprite(int sprite, int frame, double x, double y, double scale, uint32_t tint, double alpha) override;
  void drawText(int font, std::string_view s, double x, double y, uint32_t rgb, pf::Align align, double wrap) override;
  void fillRect(double x, double y, double w, double h, uint32_t rgb, double alpha) override;
  void endFrame() override;
  // The sprite's first frame over the whole render target, scaled to cover
  // it and darkened by shade (0..255): the art behind the screen in the bars.
  void drawCover(int sprite, int outW, int outH, uint8_t shade);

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
    uint64_t generation = 0;  // the scale it was rasterised at (older: drawn stretched)
    bool tried = false;
    bool asked = false;        // with the worker
    bool shed = false;         // let go for room: not rasterised ahead again at this scale
    bool opaque = false;
    bool placeholder = false;  // the file was not there; looked for again now and then
    uint64_t retryAt = 0;
    uint64_t usedAt = 0;    // the frame that last drew it (0: not drawn yet)
    uint64_t listedAt = 0;  // the drawing that last listed it in lastDrawn_
    size_t bytes() const { return (size_t)w * h * 4; }
  };
  void keepWithinBudget();
  void orderAhead();
  void askAhead();
  void ask(size_t slot);
  bool wanted(size_t slot) const;
  bool roomFor(size_t slot);
  void unask(Picture& p);
  void evict(Picture& p);
  void accept(size_t slot, SDL_Surface* s, bool opaque);
  size_t pictureBytes_ = 0, askedBytes_ = 0, budget_ = 12u << 20;
  uint64_t frameNo_ = 0, generation_ = 1, late_ = 0;
  std::unique_ptr<Rasteriser> worker_;
  std::vector<size_t> order_;  // slots in the order they are rasterised ahead
  size_t orderPos_ = 0, prepared_ = ~(size_t)0;
  bool ticked_ = false;
  uint64_t renders_ = 0;
  std::vector<size_t> lastDrawn_;  // the slots the last frame drew
  std::vector<Rasteriser::Done> done_;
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
    int w = 0, h = 0;
    uint64_t used = 0;
  };

  Picture* picture(int sprite, int frame);
  void load(Picture& p, const eng::SpriteInfo& info, int frame);
  std::string path(const eng::SpriteInfo& info, int frame) const;
  int pixelsW(const eng::SpriteInfo& info) const;
  int pixelsH(const eng::SpriteInfo& info) const;
  void dropPictures();
  void dropTexts();
  TTF_Font* font(int id);
  TTF_Font* measureFont(int id);  // at the font's logical size, for line breaks
  TextTex makeText(const TextKey& k);

  SDL_Renderer* r_;
  const eng::Assets& assets_;
  std::string root_;
  double scale_ = 1;
  SDL_Rect viewport_{0, 0, kScreenW, kScreenH};
  Clock clock_;
  uint64_t now_ = 0, lastSweep_ = 0;

  std::vector<size_t> firstFrame_;  // per sprite, its first slot in pictures_
  std::vector<std::pair<int, int>> slotSprite_;  // per slot, its sprite and frame
  std::vector<bool> askedOnly_;                   // per sprite
  std::vector<Picture> pictures_;
  std::vector<TTF_Font*> fonts_, measureFonts_;
  std::vector<bool> fontTried_;
  std::unordered_map<std::string, std::string> fontFiles_;  // face -> path ("" not found)
  std::unordered_map<TextKey, TextTex, TextKeyHash> text_;
  TextKey probe_;  // reused for look-ups, so a cached text costs no allocation
  uint64_t textMade_ = 0, picturesMade_ = 0;
  bool drewPlaceholder_ = false, drewStale_ = false;
};

}  // namespace vk::sdl
