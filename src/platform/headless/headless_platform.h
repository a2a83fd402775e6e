// The recording platform: no window, no audio device, no network. Every
// call the game makes of the outside world becomes a trace line.
#pragma once
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/common/dir_storage.h"
#include "platform/common/display_list.h"
#include "platform/common/game_folder.h"
#include "platform/common/house_ads.h"
#include "platform/common/json.h"
#include "platform/platform.h"

namespace pf {

class Trace {
 public:
  explicit Trace(std::FILE* out) : out_(out) {}
  // Starts a line for event `ev` in the current frame.
  JsonLine& begin(const char* ev) { return beginAt(ev, frame ? frame() : 0); }
  JsonLine& beginAt(const char* ev, unsigned long long f);
  void end();
  std::function<unsigned long long()> frame;

 private:
  std::FILE* out_;
  JsonLine line_;
};

class HeadlessPlatform : public Platform {
 public:
  // The game's data from `folder`, its storage in dataDir. sys: the storage's
  // system calls (tests fail them on purpose); null: the real ones.
  HeadlessPlatform(Trace& trace, GameFolder folder, std::string dataDir, Sys* sys = nullptr)
      : trace_(trace), folder_(std::move(folder)), storage_(std::move(dataDir), sys) {}
  void setAssets(const eng::Assets* a) { assets_ = a; }
  void setOnline(bool on) { online_ = on; }
  // With a painter, the last frame's drawing is kept so that it can be painted on demand.
  void setPainter(Painter* p) { painter_ = p; }
  bool shot(int fd, std::string& err);

  void beginFrame(int background) override;
  void drawSprite(int sprite, int frame, double x, double y, double scale, uint32_t tint, double alpha) override;
  void drawText(int font, std::string_view s, double x, double y, uint32_t rgb, Align align, double wrap) override;
  void fillRect(double x, double y, double w, double h, uint32_t rgb, double alpha) override;
  void endFrame() override {}

  void playSound(int id, bool loop) override;
  void stopSound(int id) override;
  void stopAllSounds() override;

  AssetRead readAsset(std::string_view path) override { return folder_.read(path); }
  FileRead readFile(std::string_view name, StorageRole role) override { return storage_.read(name, role); }
  // Files may be written from the game's writer thread: their `save` lines
  // wait for flushSaves, which the runner calls at the end of each frame once
  // the writes are done, so the trace is the same however the thread ran.
  bool writeFile(std::string_view name, StorageRole role, std::string_view data) override;
  bool setAside(std::string_view name, StorageRole role, std::string_view suffix) override {
    return storage_.setAside(name, role, suffix);
  }
  bool exclusive(const std::function<void()>& f, std::chrono::milliseconds wait) override {
    return storage_.exclusive(f, wait);
  }
  void flushSaves(unsigned long long frame);

  void screenStarted(std::string_view name) override;
  void messageShown(std::string_view text, bool modal) override;
  void messageDismissed() override;
  void openUrl(std::string_view url) override;
  void share(std::string_view text) override;
  void endGame() override;

  // Each call is a line; a show the house ads would decline (see AdPacing,
  // played on the game's frames) says why.
  void adsInitBanner(std::string_view, int) override {
    pacing_.setUp();
    ads("init_banner");
  }
  void adsInitInterstitial(std::string_view) override { ads("init_interstitial"); }
  void adsShowBannerTop() override { ads("show_banner_top", online_ ? pacing_.banner() : "offline"); }
  void adsShowBannerBottom() override { ads("show_banner_bottom", online_ ? pacing_.banner() : "offline"); }
  void adsRemoveBanner() override { ads("remove_banner"); }
  void adsShowInterstitial() override { ads("show_interstitial", online_ ? pacing_.card() : "offline"); }
  bool hasInternet() override { return online_; }

 private:
  void ads(const char* op, const char* declined = nullptr);
  double playSeconds() const { return trace_.frame ? (double)trace_.frame() / 30 : 0; }
  std::string_view soundName(int id) const { return assets_ ? assets_->soundName(id) : "?"; }
  Trace& trace_;
  GameFolder folder_;
  DirStorage storage_;
  std::mutex savedMu_;
  std::vector<std::string> saved_;
  const eng::Assets* assets_ = nullptr;
  bool online_ = true;
  AdPacing pacing_{[this] { return playSeconds(); }};
  Painter* painter_ = nullptr;
  DisplayList last_;
};

}  // namespace pf
