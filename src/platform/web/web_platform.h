// The game in a phone's browser: Canvas 2D, WebAudio, an IndexedDB folder.
#pragma once
#include <string>
#include <vector>

#include "engine/assets.h"
#include "platform/common/dir_storage.h"
#include "platform/common/display_list.h"
#include "platform/platform.h"

namespace pf {

class WebPlatform : public Platform {
 public:
  explicit WebPlatform(std::string dataDir) : storage_(std::move(dataDir)) {}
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

  void playSound(int id, bool loop) override;
  void stopSound(int id) override;
  void stopAllSounds() override;
  void resumeAllSounds() override;

  FileRead readFile(std::string_view name) override;
  bool writeFile(std::string_view name, std::string_view data) override;
  bool setAside(std::string_view name, std::string_view prefix) override { return storage_.setAside(name, prefix); }

  void messageShown(std::string_view text, bool modal) override;
  void openUrl(std::string_view url) override;
  void share(std::string_view text) override;
  void endGame() override;

  // No ad network serves the web build: the ads calls do nothing and no
  // ads event ever comes back.
  bool hasInternet() override;

  const std::string& lastMessage() const { return lastMessage_; }

 private:
  DirStorage storage_;
  std::string lastMessage_;
  DisplayList frames_[2];
  int cur_ = 0;
  uint64_t painted_ = 0;
};

}  // namespace pf
