/*
 * Runs a game on a backend frame by frame and decides, for each press or key, whether the game or
 * the house ads get it. Input given to event() passes toGame() and waits in pending_; iterate()
 * joins it with what the ads report and the frame's own input, then hands the lot to the runtime.
 * Front and Host share ads_, which stays null until house ads are opened and is tested before use.
 * init() or attach() must set rt_ before a frame can run.
 */
#include "app/host.h"

#include "game/ads/house_pages.h"
#include "game/game.h"

namespace vk {

// The game's side of the machine: every call goes on to the backend, but
// with house ads the ads calls are theirs, and they are drawn over the
// game's frame before it ends.
class Host::Front : public pf::Platform {
 public:
  // Keeps the Host rather than its ads, because ads_ is still null when the front is made and may
  // be filled later.
  explicit Front(Host& h) : h_(h), b_(h.backend_) {}

  void beginFrame(int background) override { b_.beginFrame(background); }
  void drawSprite(int sprite, int frame, double x, double y, double scale, uint32_t tint, double alpha) override {
    b_.drawSprite(sprite, frame, x, y, scale, tint, alpha);
  }
  void drawText(int font, std::string_view s, double x, double y, uint32_t rgb, pf::Align align,
                double wrap) override {
    b_.drawText(font, s, x, y, rgb, align, wrap);
  }
  void fillRect(double x, double y, double w, double h, uint32_t rgb, double alpha) override {
    b_.fillRect(x, y, w, h, rgb, alpha);
  }
  void endFrame() override {
    if (h_.ads_) h_.ads_->draw(b_);
    b_.endFrame();
  }
  void prepareText(int font, std::string_view s, uint32_t rgb, pf::Align align, double wrap) override {
    b_.prepareText(font, s, rgb, align, wrap);
  }

  void playSound(int id, bool loop) override { b_.playSound(id, loop); }
  void stopSound(int id) override { b_.stopSound(id); }
  void stopAllSounds() override { b_.stopAllSounds(); }
  void resumeAllSounds() override { b_.resumeAllSounds(); }

  pf::AssetRead readAsset(std::string_view path) override { return b_.readAsset(path); }
  pf::FileRead readFile(std::string_view name, pf::StorageRole role) override { return b_.readFile(name, role); }
  bool writeFile(std::string_view name, pf::StorageRole role, std::string_view data) override {
    return b_.writeFile(name, role, data);
  }
  bool setAside(std::string_view name, pf::StorageRole role, std::string_view suffix) override {
    return b_.setAside(name, role, suffix);
  }
  bool exclusive(const std::function<void()>& f, std::chrono::milliseconds wait) override {
    return b_.exclusive(f, wait);
  }
  bool takeLostSave() override { return b_.takeLostSave(); }
  bool reducedMotion() override { return b_.reducedMotion(); }

  void screenStarted(std::string_view name) override {
    if (h_.ads_) h_.ads_->screenChanged();
    b_.screenStarted(name);
  }
  void messageShown(std::string_view text, bool modal) override { b_.messageShown(text, modal); }
  void messageDismissed() override { b_.messageDismissed(); }
  void noticeUp(bool up) override {
    // Both sides hear of a notice, unlike the ads calls below, which go to one or the other.
    if (h_.ads_) h_.ads_->setNotice(up);
    b_.noticeUp(up);
  }
  void openUrl(std::string_view url) override { b_.openUrl(url); }
  void share(std::string_view text) override { b_.share(text); }
  void endGame() override { b_.endGame(); }

  void adsInitBanner(std::string_view unit, int option) override {
    // With house ads the unit and option are dropped, and the backend does not hear of the banner.
    if (h_.ads_) h_.ads_->initBanner();
    else b_.adsInitBanner(unit, option);
  }
  void adsInitInterstitial(std::string_view unit) override {
    if (h_.ads_) h_.ads_->initInterstitial();
    else b_.adsInitInterstitial(unit);
  }
  void adsShowBannerTop() override {
    if (h_.ads_) h_.ads_->showBanner(true);
    else b_.adsShowBannerTop();
  }
  void adsShowBannerBottom() override {
    if (h_.ads_) h_.ads_->showBanner(false);
    else b_.adsShowBannerBottom();
  }
  void adsRemoveBanner() override {
    if (h_.ads_) h_.ads_->removeBanner();
    else b_.adsRemoveBanner();
  }
  void adsShowInterstitial() override {
    if (h_.ads_) h_.ads_->showInterstitial();
    else b_.adsShowInterstitial();
  }
  bool hasInternet() override { return b_.hasInternet(); }

 private:
  Host& h_;
  pf::Platform& b_;
};

// Front's constructor reads backend_, so that member must stay declared before front_.
Host::Host(pf::Platform& backend) : backend_(backend), front_(std::make_unique<Front>(*this)) {}

Host::~Host() {
  // Writes are finished while the game is still whole. A runtime given through attach() alone has
  // no game_ here and is left to its owner.
  quit();
  // The game's elements go before the ads and the platform they call.
  if (game_) game_->rt.reset();
}

pf::Platform& Host::platform() { return *front_; }

std::string Host::init(Game& game, const Options& o) {
  // Set before the start, so the destructor drops the runtime even when the start fails. rt_ is
  // set only on success; until then ended() is true and iterate() runs nothing.
  game_ = &game;
  if (std::string e = startGame(game, *front_, o.levelsLater); !e.empty()) return e;
  rt_ = game.rt.get();
  if (o.houseAds) openHouseAds(game.assets, houseAdPages(game.settings), o.pacing);
  if (o.writerThread) {
    game.startWriterThread();
    writer_ = true;
  }
  return "";
}

void Host::openHouseAds(const eng::Assets& assets, pf::HouseAds::Pages pages, pf::AdPacing::Rules pacing) {
  pf::Platform& b = backend_;
  // The pacing clock counts frames played, not wall time: 45 frames give 1.5, and it stands still
  // while the game waits. The cast comes before the division to keep the fraction. These callbacks
  // hold references to the backend and to this Host, so both must outlive the ads.
  ads_ = std::make_unique<pf::HouseAds>(
      pf::HouseAds::picturesOf(assets), std::move(pages), [&b] { return b.hasInternet(); },
      [&b](const std::string& url) { b.openUrl(url); },
      pf::AdPacing([this] { return (double)frames_ / 30; }, pacing));
}

void Host::quit() {
  if (!writer_) return;
  // Cleared first, so the destructor's call after a loop's own quit() does nothing.
  writer_ = false;
  game_->finishWrites();
}

// The house ads come first: they take the touches on them (all of them while
// a card is up), and while a card is up the keys too: the back key, Escape,
// Enter and Space close it (the card's close button is where the focus is).
bool Host::toGame(const pf::Input& in) {
  if (!ads_) return true;
  if ((in.type == pf::Input::Press || in.type == pf::Input::Release) &&
      ads_->pointer(in.type == pf::Input::Press, in.x, in.y))
    return false;
  if (ads_->cardShown() && (in.type == pf::Input::Back || in.type == pf::Input::KeyDown)) {
    if (in.type == pf::Input::Back || in.code == (int)pf::Key::Escape || in.code == (int)pf::Key::Return ||
        in.code == (int)pf::Key::Space)
      ads_->back();
    // A key that closes nothing, such as a letter, is still held back from the game.
    return false;
  }
  return true;
}

bool Host::event(const pf::Input& in) {
  // paused() is asked first, so the ads get no touches either while the game waits.
  if (paused() || !toGame(in)) return false;
  pending_.push_back(in);
  return true;
}

void Host::iterate(const std::vector<pf::Input>& withFrame) {
  // Emptied even when no frame runs, so input() does not show an older frame's input again.
  in_.clear();
  // Events queued before a pause stay in pending_ for the next frame that runs, unless setTurned()
  // drops them.
  if (paused() || ended()) return;
  if (ads_) ads_->takeEvents(in_);
  // These went through toGame() in event(); only withFrame still has to be asked about.
  in_.insert(in_.end(), pending_.begin(), pending_.end());
  pending_.clear();
  for (const pf::Input& i : withFrame)
    if (toGame(i)) in_.push_back(i);
  rt_->frame(in_);
  ++frames_;
}

// rt_ is used without a test, so init() or attach() must have set it.
void Host::describe(std::vector<eng::AccessItem>& items) const {
  rt_->describe(items);
  if (!ads_) return;
  auto button = [](const char* name, uint64_t id, const pf::HouseAds::Box& b) {
    eng::AccessItem it;
    it.role = eng::AccessItem::Button;
    it.name = name;
    it.id = id;
    it.box = {b.l, b.t, b.r, b.b};
    return it;
  };
  if (ads_->cardShown()) {
    items.clear();
    eng::AccessItem d;
    d.role = eng::AccessItem::Dialog;
    d.name = "Iklan: game lain dari kami";
    items.push_back(d);
    items.push_back(button("Lihat game ini", kAdCardId, ads_->cardBox()));
    items.push_back(button("Tutup iklan", kAdCloseId, ads_->closeBox()));
    items.back().focused = true;
  } else if (ads_->bannerShown()) {
    eng::AccessItem b = button("Iklan: game lain dari kami", kAdBannerId, ads_->bannerBox());
    if (ads_->bannerAtTop()) items.insert(items.begin(), b);
    else items.push_back(b);
  }
}

// Sets one of the two reasons to wait and tells whether that ended the wait. With both hidden_ and
// turned_ true, clearing hidden_ returns false because the phone is still turned; clearing turned_
// next returns true. Clearing a reason that was not set returns false.
bool Host::wait(bool& reason, bool on) {
  const bool was = paused();
  reason = on;
  return was && !paused();
}

bool Host::setTurned(bool turned) {
  // Only turning empties the queue; hiding the game keeps it.
  if (turned) pending_.clear();
  return wait(turned_, turned);
}

}  // namespace vk
