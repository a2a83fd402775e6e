// The desktop's drawing: the game's sprites, texts and rectangles on an SDL
// renderer, shared by the window and the off-screen painter. Pictures and
// texts are rasterised at the output scale and kept until the scale changes.
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets.h"
#include "platform/platform.h"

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
  // current render target. A new scale drops every rasterised picture and text.
  void setLayout(double scale, const SDL_Rect& viewport);
  double scale() const { return scale_; }
  void setClock(Clock c) { clock_ = std::move(c); }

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
  // Whether the last frame had a picture whose file is still missing.
  bool drewPlaceholder() const { return drewPlaceholder_; }
  size_t textCacheSize() const { return text_.size(); }
  SDL_Renderer* renderer() const { return r_; }

 private:
  struct Picture {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    bool tried = false;
    bool placeholder = false;  // the file was not there; looked for again now and then
    uint64_t retryAt = 0;
    uint64_t usedAt = 0;  // the frame that last drew it
  };
  // Pictures are kept up to this many bytes of pixels; beyond, the ones
  // drawn longest ago go (a screen's art stays while it is shown).
  static constexpr size_t kPictureBytes = 12u << 20;
  void keepWithinBudget();
  size_t pictureBytes_ = 0;
  uint64_t frameNo_ = 0;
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
  TTF_Font* font(int id);
  TTF_Font* measureFont(int id);  // at the font's logical size, for line breaks
  TextTex makeText(const TextKey& k);
  void dropRaster();

  SDL_Renderer* r_;
  const eng::Assets& assets_;
  std::string root_;
  double scale_ = 1;
  SDL_Rect viewport_{0, 0, kScreenW, kScreenH};
  Clock clock_;
  uint64_t now_ = 0, lastSweep_ = 0;

  std::vector<size_t> firstFrame_;  // per sprite, its first slot in pictures_
  std::vector<Picture> pictures_;
  std::vector<TTF_Font*> fonts_, measureFonts_;
  std::vector<bool> fontTried_;
  std::unordered_map<std::string, std::string> fontFiles_;  // face -> path ("" not found)
  std::unordered_map<TextKey, TextTex, TextKeyHash> text_;
  TextKey probe_;  // reused for look-ups, so a cached text costs no allocation
  uint64_t textMade_ = 0;
  bool drewPlaceholder_ = false;
};

// Where a font face file is: next to the game, in the system's DejaVu
// folder, or anywhere fontconfig knows of. "" when nowhere.
std::string findFontFile(const std::string& face, const std::string& root);

}  // namespace vk::sdl
