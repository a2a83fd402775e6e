// The few things the game asks of the machine it runs on, and the words both
// sides share. Each backend (headless, sdl, web) fills this in; the engine and
// the game see nothing else.
#pragma once
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace pf {

enum class Align { Left, Center, Right };

// Colours are 0xRRGGBB. kNoTint draws a picture as it is.
constexpr uint32_t kNoTint = 0xFFFFFFFFu;

// How long a save waits for another game that holds the storage: a save
// holds it a few milliseconds, one on a slow card a few hundred.
inline constexpr std::chrono::milliseconds kStorageWait{2000};

// Which of a stored file's two places: the file itself, or the copy kept of
// it. Where each is kept is the backend's: a folder names the copy NAME.bak,
// the web keeps it in localStorage.
enum class StorageRole { File, Copy };

struct FileRead {
  enum Status { Ok, Missing, Failed };
  Status status = Missing;
  std::string data;  // when Ok
};

// One of the game's own data files, read whole. One larger than
// kMaxAssetBytes is not the game's (a device such as /dev/zero never ends).
inline constexpr size_t kMaxAssetBytes = 4 << 20;
struct AssetRead {
  enum Status { Ok, Unreadable, TooLarge };
  Status status = Unreadable;
  std::string data;   // when Ok
  std::string where;  // the file as this machine names it, for messages
};

// Anything that draws a frame of the 360 x 640 screen, in logical units: a
// platform, an off-screen painter, a canvas, a display list.
class Drawing {
 public:
  virtual ~Drawing() = default;
  virtual void beginFrame(int background) = 0;  // sprite drawn first at (0, 0), or -1
  virtual void drawSprite(int sprite, int frame, double x, double y, double scale, uint32_t tint,
                          double alpha) = 0;
  // '#' in s is a line break; wrap > 0 also breaks lines at blanks.
  virtual void drawText(int font, std::string_view s, double x, double y, uint32_t rgb, Align align,
                        double wrap) = 0;
  virtual void fillRect(double x, double y, double w, double h, uint32_t rgb, double alpha) = 0;
  virtual void endFrame() = 0;
};

// What the advertising service reports, as its numbers.
enum class AdsEvent : int {
  InterstitialShown = 501,
  InterstitialCached = 502,
  InterstitialFailed = 503,
  InterstitialDismissed = 504,
  InterstitialClosed = 505,
  InterstitialClicked = 506,
  BannerFailed = 507,
  BannerCached = 508,
  BannerShown = 509,
  BannerClicked = 510,
  BannerDismissed = 511,
  BannerRemoved = 512,
  VideoShown = 513,
  VideoCached = 514,
  VideoFailed = 515,
  VideoEnded = 516,
  VideoClicked = 517,
  RewardedVideoCompleted = 519,
};

// A key the player typed: a letter 'A' to 'Z', or one of these. Tab, the
// arrows and Space move and press the keyboard's focus (BackTab: Shift+Tab).
enum class Key : int {
  Backspace = 8, Tab = 9, Return = 13, Escape = 27, Space = 32, A = 'A', Z = 'Z',
  BackTab = 0x100, Left, Up, Right, Down
};
inline Key letterKey(char c) { return (Key)(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); }
inline bool isLetter(Key k) { return k >= Key::A && k <= Key::Z; }

// What became of a text handed to share(), where the machine can tell.
enum class ShareOutcome : int { Copied, NotCopied };

struct Input {
  enum Type { Press, Release, Back, Ads, Dismiss, Quit, KeyDown, Shared };
  Type type = Press;
  double x = 0, y = 0;  // Press, Release
  int code = 0;         // Ads: an AdsEvent; KeyDown: a Key; Shared: a ShareOutcome

  static Input ads(AdsEvent e) { return {Ads, 0, 0, (int)e}; }
  static Input key(Key k) { return {KeyDown, 0, 0, (int)k}; }
  static Input shared(ShareOutcome o) { return {Shared, 0, 0, (int)o}; }
};

// (The game is handed the app's host, src/app/host.cpp, which passes each
// call on to the backend: a call added here is passed on there too.)
class Platform : public Drawing {
 public:
  // A text the game draws soon, as drawText will: a backend may make it ready
  // now (the desktop rasterises it in an idle frame, not in the one showing it).
  virtual void prepareText(int /*font*/, std::string_view /*s*/, uint32_t /*rgb*/, Align /*align*/,
                           double /*wrap*/) {}

  // Audio, by index in the game's sound list.
  virtual void playSound(int /*id*/, bool /*loop*/) {}
  virtual void stopSound(int /*id*/) {}
  virtual void stopAllSounds() {}
  virtual void resumeAllSounds() {}

  // The game's own data (the manifest, the settings, the levels and their
  // rules) by its path in the game's folder, "assets/manifest.toml". The
  // backend knows where that folder is: beside the binary, in the web's
  // preloaded files, in a phone's package.
  virtual AssetRead readAsset(std::string_view path) = 0;

  // The app's storage: small named files, each a file and a copy (its role).
  // A read says whether the file is there, or could not be read at all
  // (which is not "empty"). writeFile replaces the file whole (the old or
  // the new content is on disk at any instant), never writes through a link
  // out of the storage, and says whether it did. setAside renames a file to
  // a free name, its stored name followed by `suffix`, keeping its bytes and
  // mode. exclusive runs f while no other game on the same storage is inside
  // its own exclusive, waiting at most `wait` for one that is; false when f
  // did not run. These four may be called from a writer thread while frames run.
  virtual FileRead readFile(std::string_view name, StorageRole role) = 0;
  virtual bool writeFile(std::string_view name, StorageRole role, std::string_view data) = 0;
  virtual bool setAside(std::string_view /*name*/, StorageRole /*role*/, std::string_view /*suffix*/) {
    return false;
  }
  virtual bool exclusive(const std::function<void()>& f, std::chrono::milliseconds /*wait*/) {
    f();
    return true;
  }
  // Where a write is made durable after it returns (the web's background
  // save): true, once, when one that said it was done was then kept nowhere.
  virtual bool takeLostSave() { return false; }

  // The player asked for less motion (a system setting): springs, shakes and
  // pop-ins become plain fades, and a new screen comes as a cut.
  virtual bool reducedMotion() { return false; }

  // A screen starts (after the old one ended, before its elements are made).
  virtual void screenStarted(std::string_view /*name*/) {}

  // The outside world. Where a share is copied rather than handed to a share
  // sheet, its outcome comes back as Input::Shared.
  virtual void messageShown(std::string_view /*text*/, bool /*modal*/) {}
  virtual void messageDismissed() {}
  // Every frame: whether the short notice (a message that is not modal) is drawn.
  virtual void noticeUp(bool /*up*/) {}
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

// A machine with nothing: draws nothing, stores nothing, stays offline. For
// tools and tests that need the game but no outside world.
class NullPlatform : public Platform {
 public:
  void beginFrame(int) override {}
  void drawSprite(int, int, double, double, double, uint32_t, double) override {}
  void drawText(int, std::string_view, double, double, uint32_t, Align, double) override {}
  void fillRect(double, double, double, double, uint32_t, double) override {}
  void endFrame() override {}
  AssetRead readAsset(std::string_view path) override { return {AssetRead::Unreadable, "", std::string(path)}; }
  FileRead readFile(std::string_view, StorageRole) override { return {}; }
  bool writeFile(std::string_view, StorageRole, std::string_view) override { return false; }
};

// Something that draws frames off screen and saves the last one as a
// picture (the headless runner's `shot`).
class Painter : public Drawing {
 public:
  // Writes the last finished frame as a 360 x 640 PNG to an open file.
  virtual bool savePng(int fd, std::string& err) = 0;
};

}  // namespace pf
