// The few things the game asks of the machine it runs on. Each backend
// (headless, sdl, web) fills this in; the engine and the game see nothing else.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pf {

enum class Align { Left, Center, Right };

// Colours are 0xRRGGBB. kNoTint draws a picture as it is.
constexpr uint32_t kNoTint = 0xFFFFFFFFu;

struct Input {
  enum Type { Press, Release, Back, Ads, Dismiss, Quit };
  Type type = Press;
  double x = 0, y = 0;
  int code = 0;  // ads event type
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Drawing, in logical units of the 360 x 640 screen.
  virtual void beginFrame(int /*background sprite or -1*/) {}
  virtual void drawSprite(int /*sprite*/, int /*frame*/, double /*x*/, double /*y*/,
                          double /*scale*/, uint32_t /*tint*/, double /*alpha*/) {}
  // '#' in s is a line break; wrap > 0 also breaks lines at blanks.
  virtual void drawText(int /*font*/, std::string_view /*s*/, double /*x*/, double /*y*/,
                        uint32_t /*rgb*/, Align /*align*/, double /*wrap*/) {}
  virtual void fillRect(double, double, double, double, uint32_t /*rgb*/, double /*alpha*/) {}
  virtual void endFrame() {}

  // Audio, by index in the game's sound list.
  virtual void playSound(int /*id*/, bool /*loop*/) {}
  virtual void stopSound(int /*id*/) {}
  virtual void stopAllSounds() {}
  virtual void resumeAllSounds() {}

  // The app's storage: small named files. writeFile replaces the file whole
  // (the old or the new content is on disk at any instant) and says whether it did.
  virtual bool fileExists(std::string_view name) = 0;
  virtual std::optional<std::string> readFile(std::string_view name) = 0;
  virtual bool writeFile(std::string_view name, std::string_view data) = 0;

  // A screen starts (after the old one ended, before its elements are made).
  virtual void screenStarted(std::string_view /*name*/) {}

  // The outside world. None of these reports back.
  virtual void messageShown(std::string_view /*text*/, bool /*modal*/) {}
  virtual void messageDismissed() {}
  virtual void openUrl(std::string_view /*url*/) {}
  virtual void share(std::string_view /*text*/) {}
  virtual void endGame() {}

  // The advertising service. Its events come back as Input::Ads.
  virtual void adsInitBanner(std::string_view /*unit*/, int /*option*/) {}
  virtual void adsInitInterstitial(std::string_view /*unit*/) {}
  virtual void adsShowBannerTop() {}
  virtual void adsShowBannerBottom() {}
  virtual void adsRemoveBanner() {}
  virtual void adsShowInterstitial() {}
  virtual bool hasInternet() { return false; }
};

// Something that can draw frames off screen and save the last one as a
// picture (the headless runner's `shot`).
class Painter {
 public:
  virtual ~Painter() = default;
  virtual void beginFrame(int background) = 0;
  virtual void drawSprite(int sprite, int frame, double x, double y, double scale, uint32_t tint,
                          double alpha) = 0;
  virtual void drawText(int font, std::string_view s, double x, double y, uint32_t rgb, Align align,
                        double wrap) = 0;
  virtual void fillRect(double x, double y, double w, double h, uint32_t rgb, double alpha) = 0;
  virtual void endFrame() = 0;
  // Writes the last finished frame as a 360 x 640 PNG.
  virtual bool savePng(const std::string& file, std::string& err) = 0;
};

}  // namespace pf
