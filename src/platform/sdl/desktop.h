// The game in a desktop window: the 360 x 640 screen scaled to fit and
// letterboxed, 30 frames a second, mouse, touch and keyboard, sound and the
// player's files. (The house ads in place of an ad network are the host's:
// the window draws them as it draws the game.)
#pragma once
#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/common/dir_storage.h"
#include "platform/common/display_list.h"
#include "platform/common/game_folder.h"
#include "platform/platform.h"
#include "platform/sdl/canvas.h"
#include "platform/sdl/sound.h"

namespace vk::sdl {

class Desktop : public pf::Platform {
 public:
  static constexpr int kFps = 30;
  // The bytes of textures the pictures may hold, at a screen of `screen`
  // bytes of pixels: four screens' worth (a busy screen draws three and a
  // half: its background, cards, banners and tiles), 13.6 MiB at a window of
  // 693 x 1232. The others wait packed, about 3 MiB for the whole art, and
  // are unpacked when drawn.
  static size_t pictureBudget(size_t screen) { return screen * 4; }

  // The game's data and art from `folder`, the player's files in dataDir.
  Desktop(pf::GameFolder folder, std::string dataDir);
  ~Desktop() override;

  struct Options {
    std::string connection = "auto";  // "on", "off", or "auto": ask the network
    // A picture whose frames are shown in turn, one at a time (the house
    // ads' cards): the one due next is made ready (prepareNext), not all.
    int inTurn = -1;
    // Each frame is drawn into a texture first, so that `shot` can read it
    // back after it was shown (scripts).
    bool keepFrames = false;
  };
  // Opens the window, its renderer and the sound. Returns "" or what went wrong.
  std::string open(const eng::Assets& assets, Options options);

  // A frame's input: what the share said since the last frame, then the
  // window's events: the user's touches and keys, or, while a script plays
  // (`user` false), only the window's own (the script's come in their place).
  std::vector<pf::Input>& takeInput(bool user = true);
  // Makes frame `frame` of the picture shown in turn ready before it is drawn.
  void prepareNext(int sprite, int frame) { canvas_->prepare(sprite, frame); }
  // Shows the frame drawn since takeInput, then waits for the next one.
  // `taken`: the input the game got in it (the frame log counts its presses
  // and keys); null: the window's, as takeInput gave it.
  void show(const std::vector<pf::Input>* taken = nullptr);
  void setPaced(bool on) { paced_ = on; }
  // The pacing's parts, on any clock (ticks): the deadline of the next
  // frame after one due at `deadline`, at `now`, frames `step` apart; and
  // whether input the game takes waits in the queue (not a key's repeats).
  static double nextDeadline(double deadline, double now, double step);
  bool inputWaiting();
  // The last shown frame as a 360 x 640 PNG (needs keepFrames).
  bool shot(int fd, std::string& err);
  void forceOnline(bool on) { forced_ = on; }
  // How many frames were drawn in part (only what changed), and the last
  // frame drawn again whole (tests: to hold a part to the whole).
  uint64_t partFrames() const { return partFrames_; }
  // The rectangles of window pixels the last present showed (empty: the
  // whole window, or nothing when the window showed the frame already).
  const std::vector<SDL_Rect>& shownPart() const { return shownPart_; }
  bool shownNothing() const { return shownNothing_; }
  void redrawWhole();
  // The last frame painted whole again off the window, as the window would
  // show it: the screen's rectangle of output pixels, 0xAARRGGBB row after
  // row (tests: to hold what the window shows to it). False when it cannot
  // be painted so (on the software renderer, a picture only SDL draws).
  bool paintWhole(std::vector<uint32_t>& out);

  SDL_Window* window() const { return window_; }
  Canvas& canvas() { return *canvas_; }
  const Layout& layout() const { return layout_; }
  bool soundEnabled() const { return sound_.enabled(); }
  // The window is minimised or hidden: nothing of it is seen (its sounds
  // are paused meanwhile, and resumed when it is seen again).
  bool hidden() const { return hidden_; }
  const Sound& sound() const { return sound_; }
  // Window coordinates (points, as mouse events give them) of a logical point.
  void windowPoint(double x, double y, int& wx, int& wy) const;

  // pf::Platform
  void beginFrame(int background) override;
  void drawSprite(int sprite, int frame, double x, double y, double scale, uint32_t tint, double alpha) override;
  void drawText(int font, std::string_view s, double x, double y, uint32_t rgb, pf::Align align,
                double wrap) override;
  void fillRect(double x, double y, double w, double h, uint32_t rgb, double alpha) override;
  void endFrame() override;

  void prepareText(int font, std::string_view s, uint32_t rgb, pf::Align align, double wrap) override {
    canvas_->prepareText(font, s, rgb, align, wrap);
  }

  void playSound(int id, bool loop) override { sound_.play(id, loop); }
  void stopSound(int id) override { sound_.stop(id); }
  void stopAllSounds() override { sound_.stopAll(); }
  void resumeAllSounds() override { sound_.resumeAll(); }

  pf::AssetRead readAsset(std::string_view path) override { return folder_.read(path); }
  pf::FileRead readFile(std::string_view name, pf::StorageRole role) override { return storage_.read(name, role); }
  // (Called on the progress writer's thread.)
  bool writeFile(std::string_view name, pf::StorageRole role, std::string_view data) override {
    writes_.fetch_add(1, std::memory_order_relaxed);
    return storage_.write(name, role, data);
  }
  bool setAside(std::string_view name, pf::StorageRole role, std::string_view suffix) override {
    return storage_.setAside(name, role, suffix);
  }
  bool exclusive(const std::function<void()>& f, std::chrono::milliseconds wait) override {
    return storage_.exclusive(f, wait);
  }

  void screenStarted(std::string_view name) override;
  void openUrl(std::string_view url) override;
  void share(std::string_view text) override;
  bool hasInternet() override;

 private:
  void relayout();
  void pollEvents(bool user);
  void pointer(bool down, double px, double py);  // output pixels
  void key(const SDL_Keysym& k);
  void present();
  void pace();

  pf::GameFolder folder_;
  pf::DirStorage storage_;
  Sound sound_;
  std::string connection_ = "auto";
  std::optional<bool> forced_;
  bool online_ = false;
  uint64_t onlineCheckedAt_ = 0;
  bool onlineChecked_ = false;

  bool video_ = false, ttf_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* target_ = nullptr;  // the frame, kept: shown again as it is while nothing changes
  SDL_Texture* wholeTarget_ = nullptr;  // paintWhole's, where frames go through a texture
  SDL_Surface* wholeSurface_ = nullptr;  // paintWhole's, where they are drawn onto the window
  bool keepFrames_ = false;
  std::unique_ptr<Canvas> canvas_;
  Layout layout_;
  double pointScale_ = 1;  // output pixels per window point

  // What the game drew this frame and the last, to draw again only on a change.
  void render(const pf::DisplayList& f);
  // The pictures of the frame's items (of those touching `reach`, if given), unpacked together.
  void unpackPictures(const pf::DisplayList& f, const pf::Damage* reach);
  // Where the window shows the last frame drawn and only a little changed,
  // draws only that part again (and presents only it). Returns whether it did.
  bool renderPart(const pf::DisplayList& now, const pf::DisplayList& last);
  struct Sizes;
  struct TextMaker;
  std::unique_ptr<Sizes> sizes_;
  std::unique_ptr<TextMaker> textMaker_;
  bool shown_ = false;  // the window holds the last frame drawn
  uint64_t partFrames_ = 0;
  std::vector<SDL_Rect> presentPart_;  // the rectangles the next present shows (empty: the whole window)
  bool presentNothing_ = false;        // the next present has nothing new to show: the window keeps its pixels
  std::vector<SDL_Rect> shownPart_;
  bool shownNothing_ = false;
  bool exposed_ = false;               // the window system lost some of the window's pixels
  bool hidden_ = false;
  struct PictureList;
  std::unique_ptr<PictureList> pictureList_;
  void paintBars(int backdrop);
  pf::DisplayList frames_[2];
  int cur_ = 0;
  bool stale_ = true;  // the kept frame must be drawn afresh (new size, first frame, placeholders)

  std::vector<pf::Input> in_, raised_;  // raised_: between frames (the share's outcome)
  bool drew_ = false;
  bool presented_ = false;
  bool keepsPixels_ = false, barsDirty_ = true;
  int barsBackdrop_ = -1;
  bool paced_ = true;
  double deadline_ = 0;  // performance counter ticks
  // A press or key ends the wait for the next frame: the frame due next runs
  // at once (never sooner than kEarliestMs after the last one began), and
  // the one after it at its own time, so that the frames keep their rate.
  // Other events that came meanwhile are held here for the frame's input.
  static constexpr double kEarliestMs = 4;
  bool wakes_ = false;  // the user's input is taken (not a script's)
  std::vector<SDL_Event> held_;

  // With VELKARO_FRAME_LOG=FILE (the benchmarks), every frame's cost is kept
  // and written to FILE at the end, one line a frame: milliseconds from the
  // frame's start to its present, screen, presses, saves, drawn afresh (1) or
  // the kept frame shown (0), pictures rasterised inside it (not ready in
  // time), then the milliseconds of drawing and of the present alone, when
  // the present ended on the system's monotonic clock (microseconds), and
  // the keys the frame took.
  struct FrameRecord {
    float ms;
    int screen, presses, writes, drawn, rasters;
    float renderMs, presentMs;
    double shownUs;
    int keys;
  };
  void logFrame(uint64_t start, const std::vector<pf::Input>& taken);
  void writeFrameLog();
  std::string frameLogFile_;
  std::vector<FrameRecord> frameLog_;
  std::vector<std::string> screenNames_;
  std::atomic<int> writes_{0};  // files written since the last frame's record, by the writer's thread
  int screen_ = -1;
  uint64_t frameStart_ = 0;
  uint64_t rastersBefore_ = 0;
  uint64_t renderTicks_ = 0, presentTicks_ = 0, presentedAt_ = 0;
  bool rendered_ = false;
};

}  // namespace vk::sdl
