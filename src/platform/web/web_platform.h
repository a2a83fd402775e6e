// The game in a phone's browser: Canvas 2D, WebAudio, an IndexedDB folder.
#pragma once
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/common/dir_storage.h"
#include "platform/common/display_list.h"
#include "platform/common/house_ads.h"
#include "platform/platform.h"

namespace pf {

class WebPlatform : public Platform {
 public:
  explicit WebPlatform(std::string dataDir) : storage_(std::move(dataDir)) {}
  // Hands the manifest's pictures, fonts and sounds to the page.
  static void defineAssets(const eng::Assets& assets);
  // No ad network serves the web build: the studio's own ads take its place.
  // Without them the ads calls do nothing and no ads event ever comes back.
  void openAds(const eng::Assets& assets, HouseAds::Pages pages, AdPacing::Rules pacing = {});
  HouseAds* ads() { return ads_.get(); }
  // A touch or the back key, offered to the ads first: true when they took it.
  bool adsPointer(bool down, double x, double y) { return ads_ && ads_->pointer(down, x, y); }
  bool adsBack() { return ads_ && ads_->back(); }
  bool adsCardShown() const { return ads_ && ads_->cardShown(); }
  // What the ads said since the last frame, for the start of the next.
  void takeAdsEvents(std::vector<Input>& out) {
    if (ads_) ads_->takeEvents(out);
  }

  void beginFrame(int background) override;
  void drawSprite(int sprite, int frame, double x, double y, double scale, uint32_t tint, double alpha) override;
  void drawText(int font, std::string_view s, double x, double y, uint32_t rgb, Align align, double wrap) override;
  void fillRect(double x, double y, double w, double h, uint32_t rgb, double alpha) override;
  void endFrame() override;
  // A frame that draws just what the last one drew is not painted again,
  // unless the page itself changed (a picture came in, the window turned).
  uint64_t paintedFrames() const { return painted_; }
  // The last frame painted again whole (tests: to hold a frame painted in part to it).
  void paintLastWhole();

  void playSound(int id, bool loop) override;
  void stopSound(int id) override;
  void stopAllSounds() override;
  void resumeAllSounds() override;

  FileRead readFile(std::string_view name) override;
  bool writeFile(std::string_view name, std::string_view data) override;
  bool setAside(std::string_view name, std::string_view prefix) override;
  bool takeLostSave() override {
    bool lost = lost_;
    lost_ = false;
    return lost;
  }
  // How a background save to IndexedDB ended (the page calls it, through vk_saved).
  void savedToDisk(bool ok);

  void screenStarted(std::string_view) override {
    if (ads_) ads_->screenChanged();
  }
  void messageShown(std::string_view text, bool modal) override;
  void noticeUp(bool up) override {
    if (ads_) ads_->setNotice(up);
  }
  void openUrl(std::string_view url) override;
  void share(std::string_view text) override;
  void endGame() override;

  void adsInitBanner(std::string_view, int) override {
    if (ads_) ads_->initBanner();
  }
  void adsInitInterstitial(std::string_view) override {
    if (ads_) ads_->initInterstitial();
  }
  void adsShowBannerTop() override {
    if (ads_) ads_->showBanner(true);
  }
  void adsShowBannerBottom() override {
    if (ads_) ads_->showBanner(false);
  }
  void adsRemoveBanner() override {
    if (ads_) ads_->removeBanner();
  }
  void adsShowInterstitial() override {
    if (ads_) ads_->showInterstitial();
  }
  bool hasInternet() override;
  bool reducedMotion() override { return reduced_; }
  void setReducedMotion(bool on) { reduced_ = on; }

  const std::string& lastMessage() const { return lastMessage_; }

 private:
  void paintAll(Drawing& to, const DisplayList& list);
  DirStorage storage_;
  std::set<std::string> unsaved_;  // written to the folder since IndexedDB last took everything
  bool lost_ = false;
  std::string lastMessage_;
  DisplayList frames_[2];
  int cur_ = 0;
  uint64_t painted_ = 0;
  uint64_t playFrames_ = 0;  // the house ads' clock: game frames
  std::unique_ptr<HouseAds> ads_;
  bool reduced_ = false;
};

}  // namespace pf
