/*
 * Keeps one banner and one full-screen card, and decides which touches belong to them. The calls
 * that show, tap or close an ad push events onto pending_, and takeEvents hands them over in the
 * order raised. Boxes are worked out from the sprites at each call, so drawing and touch testing
 * agree on where an ad stands. The online callback is asked anew at every init and show.
 */
#include "platform/sdl/house_ads.h"

#include "platform/sdl/canvas.h"

namespace vk::sdl {

namespace {
constexpr double kCardX = 180, kCardY = 320;  // the card stands in the middle of the screen
constexpr double kCloseInset = 24;            // the close button's centre, in from the card's top-right
}  // namespace

HouseAds::HouseAds(const eng::Assets& assets, Pages pages, std::function<bool()> online,
                   std::function<void(const std::string&)> open)
    : assets_(assets),
      pages_(std::move(pages)),
      online_(std::move(online)),
      open_(std::move(open)),
      cardSprite_(assets.sprite("ad_interstitial")),
      closeSprite_(assets.sprite("ad_close")),
      bannerSprite_(assets.sprite("ad_banner")) {}

// (x, y) is where the sprite's origin goes: a 300 x 400 sprite with origin (150, 200) at (180,
// 320) spans 30 to 330 across and 120 to 520 down. An unknown sprite gives a default box.
eng::Box HouseAds::boxAt(const eng::SpriteInfo* s, double x, double y) {
  eng::Box b;
  if (!s) return b;
  b.l = x - s->ox;
  b.t = y - s->oy;
  b.r = b.l + s->w;
  b.b = b.t + s->h;
  return b;
}

eng::Box HouseAds::cardBox() const { return boxAt(assets_.spriteInfo(cardSprite_), kCardX, kCardY); }

double HouseAds::closeX() const { return cardBox().r - kCloseInset; }
double HouseAds::closeY() const { return cardBox().t + kCloseInset; }
eng::Box HouseAds::closeBox() const { return boxAt(assets_.spriteInfo(closeSprite_), closeX(), closeY()); }

// Top: the banner's top edge at 0; bottom: at 590, its foot on the screen's.
double HouseAds::bannerY() const {
  const eng::SpriteInfo* s = assets_.spriteInfo(bannerSprite_);
  if (!s) return 0;
  // drawSprite and boxAt place the origin, not the top edge, hence the added oy.
  return (banner_ == Bottom ? 640 - s->h : 0) + s->oy;
}
eng::Box HouseAds::bannerBox() const { return boxAt(assets_.spriteInfo(bannerSprite_), 180, bannerY()); }

// A sprite's frames are its products; a missing sprite has none, which keeps its ad from showing.
int HouseAds::products(int sprite) const {
  const eng::SpriteInfo* s = assets_.spriteInfo(sprite);
  return s ? s->frames : 0;
}

void HouseAds::initBanner() {
  if (products(bannerSprite_) > 0 && online_()) pending_.push_back(pf::AdsEvent::BannerCached);
}

void HouseAds::initInterstitial() {
  if (products(cardSprite_) > 0 && online_()) pending_.push_back(pf::AdsEvent::InterstitialCached);
}

void HouseAds::showBanner(bool top) {
  int n = products(bannerSprite_);
  // A banner already up comes down when the network is gone, and no event tells of it.
  if (n == 0 || !online_()) {
    banner_ = None;
    return;
  }
  banner_ = top ? Top : Bottom;
  // Starts from -1, so three products show as 0, 1, 2, 0, one step at each call.
  bannerFrame_ = (bannerFrame_ + 1) % n;
  pending_.push_back(pf::AdsEvent::BannerShown);
}

void HouseAds::removeBanner() {
  banner_ = None;
  // The finger's release still counts as the ads', but opens nothing.
  if (grab_ == OnBanner) grab_ = Elsewhere;
}

void HouseAds::showInterstitial() {
  int n = products(cardSprite_);
  if (card_ || n == 0 || !online_()) return;
  card_ = true;
  cardFrame_ = (cardFrame_ + 1) % n;
  pending_.push_back(pf::AdsEvent::InterstitialShown);
}

// A product with no page opens nothing, though its click event is still raised.
void HouseAds::openPage(const std::vector<std::string>& pages, int product) {
  if (open_ && product >= 0 && product < (int)pages.size() && !pages[(size_t)product].empty())
    open_(pages[(size_t)product]);
}

void HouseAds::close() {
  card_ = false;
  pending_.push_back(pf::AdsEvent::InterstitialDismissed);
  pending_.push_back(pf::AdsEvent::InterstitialClosed);
}

bool HouseAds::back() {
  if (!card_) return false;
  close();
  return true;
}

bool HouseAds::pointer(bool down, double x, double y) {
  if (down) {
    if (card_) {
      // The close button lies over the card, so it is tested first.
      grab_ = closeBox().holds(x, y) ? OnClose : cardBox().holds(x, y) ? OnCard : Elsewhere;
      return true;
    }
    if (banner_ != None && bannerBox().holds(x, y)) {
      grab_ = OnBanner;
      return true;
    }
    grab_ = Nothing;
    return false;
  }
  Grab g = grab_;
  grab_ = Nothing;
  // A card that came up while the finger was down swallows the release: the grab is then neither
  // OnClose nor OnCard.
  if (card_) {
    // A tap is a touch that goes down and up on the same thing.
    if (g == OnClose && closeBox().holds(x, y)) {
      close();
    } else if (g == OnCard && cardBox().holds(x, y) && !closeBox().holds(x, y)) {
      openPage(pages_.card, cardFrame_);
      pending_.push_back(pf::AdsEvent::InterstitialClicked);
      close();  // the store page opens; the card has done its work
    }
    return true;
  }
  if (g == OnBanner) {
    if (banner_ != None && bannerBox().holds(x, y)) {
      openPage(pages_.banner, bannerFrame_);
      pending_.push_back(pf::AdsEvent::BannerClicked);
    }
    return true;
  }
  return g != Nothing;
}

void HouseAds::takeEvents(std::vector<pf::Input>& out) {
  for (pf::AdsEvent e : pending_) out.push_back(pf::Input::ads(e));
  pending_.clear();
}

void HouseAds::draw(pf::Platform& c) const {
  if (banner_ != None) c.drawSprite(bannerSprite_, bannerFrame_, 180, bannerY(), 1, pf::kNoTint, 1);
  if (card_) {
    // Drawn after the banner, so the veil dims that too.
    c.fillRect(0, 0, 360, 640, 0x000000, 0.6);
    c.drawSprite(cardSprite_, cardFrame_, kCardX, kCardY, 1, pf::kNoTint, 1);
    c.drawSprite(closeSprite_, 0, closeX(), closeY(), 1, pf::kNoTint, 1);
  }
}

}  // namespace vk::sdl
