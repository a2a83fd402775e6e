// The game in a phone's browser: Canvas 2D, WebAudio, an IndexedDB folder.
#pragma once
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/assets.h"
#include "platform/common/dir_storage.h"
#include "platform/common/display_list.h"
#include "platform/common/game_folder.h"
#include "platform/platform.h"

namespace pf {

class WebPlatform : public Platform {
 public:
  // The game's data in `folder` (the files packed with the build), the
  // player's in dataDir (kept in IndexedDB).
  WebPlatform(GameFolder folder, std::string dataDir) : folder_(std::move(folder)), storage_(std::move(dataDir)) {}
  // Hands the manifest's pictures, fonts and sounds to the page.
  static void defineAssets(const eng::Assets& assets);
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

  AssetRead readAsset(std::string_view path) override { return folder_.read(path); }
  FileRead readFile(std::string_view name, StorageRole role) override;
  bool writeFile(std::string_view name, StorageRole role, std::string_view data) override;
  bool setAside(std::string_view name, StorageRole role, std::string_view suffix) override;
  bool takeLostSave() override {
    bool lost = lost_;
    lost_ = false;
    return lost;
  }
  // How a background save to IndexedDB ended (the page calls it, through vk_saved).
  void savedToDisk(bool ok);

  void messageShown(std::string_view text, bool modal) override;
  void openUrl(std::string_view url) override;
  void share(std::string_view text) override;
  void endGame() override;

  // (No ad network serves the web build: the host's house ads take its place.)
  bool hasInternet() override;
  bool reducedMotion() override { return reduced_; }
  void setReducedMotion(bool on) { reduced_ = on; }

  const std::string& lastMessage() const { return lastMessage_; }

 private:
  void paintAll(Drawing& to, const DisplayList& list);
  GameFolder folder_;
  DirStorage storage_;
  std::set<std::pair<std::string, StorageRole>> unsaved_;  // written to the folder since IndexedDB last took everything
  bool lost_ = false;
  std::string lastMessage_;
  DisplayList frames_[2];
  int cur_ = 0;
  uint64_t painted_ = 0;
  double pixelScale_ = 2;  // device pixels a logical unit across, as the page paints
  bool reduced_ = false;
};

}  // namespace pf
