/*
 * Decides when a house card or banner shows, places it on the screen, and turns touches into
 * opened pages and queued events. Events wait in pending_ until takeEvents hands them over. A
 * touch is remembered in grab_ from its down to its up, and a card that is up takes it ahead of
 * the banner and the game. AdPacing can refuse a show, and it needs screenChanged at each new
 * screen to judge a request by.
 */
#include "platform/common/house_ads.h"

#include <algorithm>

namespace pf {

namespace {
constexpr double kCardX = 180, kCardY = 320;  // the card stands in the middle of the screen
constexpr double kCloseInset = 24;            // the close button's centre, in from the card's top-right

bool secure(const std::string& url) { return url.rfind("https://", 0) == 0 && url.size() > 8; }
}  // namespace

AdPacing::AdPacing(std::function<double()> clock) : AdPacing(std::move(clock), Rules()) {}
AdPacing::AdPacing(std::function<double()> clock, Rules rules) : clock_(std::move(clock)), rules_(rules) {}

// A null return also records the card as shown, so ask only when a card will really go up. By the
// default rules, a card asked for as a screen begins at 200 s gets "first_minutes"; at 400 s,
// after one at 250 s, only 150 s have passed and it gets "too_soon".
const char* AdPacing::card() {
  const double t = now();
  // Asked in the frame a screen began: the game's own card between levels.
  if (t <= changedAt_) {
    if (t < rules_.firstCard) return "first_minutes";
    if (shownOne_ && t - lastCard_ < rules_.cardGap) return "too_soon";
  }
  shownOne_ = true;
  lastCard_ = t;
  return nullptr;
}

const char* AdPacing::banner() const { return setUpScreen_ && !rules_.openingBanner ? "opening" : nullptr; }

// Cleared entries keep their place in the list, since a page's index is its product's number.
HouseAds::HouseAds(Pictures pictures, Pages pages, std::function<bool()> online,
                   std::function<void(const std::string&)> open, AdPacing pacing)
    : pictures_(pictures), pages_(std::move(pages)), online_(std::move(online)), open_(std::move(open)),
      pacing_(std::move(pacing)) {
  // A page that is not https is never opened: its product is still shown.
  for (auto* list : {&pages_.card, &pages_.banner})
    for (std::string& p : *list)
      if (!secure(p)) p.clear();
}

// (x, y) is where the picture's origin lands. A missing picture gives an empty box, which holds no
// point.
HouseAds::Box HouseAds::boxAt(const Picture& p, double x, double y) {
  Box b;
  if (p.sprite < 0) return b;
  b.l = x - p.ox;
  b.t = y - p.oy;
  b.r = b.l + p.w;
  b.b = b.t + p.h;
  return b;
}

HouseAds::Box HouseAds::cardBox() const { return boxAt(pictures_.card, kCardX, kCardY); }

double HouseAds::closeX() const { return cardBox().r - kCloseInset; }
double HouseAds::closeY() const { return cardBox().t + kCloseInset; }

HouseAds::Box HouseAds::closeBox() const {
  Box b = boxAt(pictures_.close, closeX(), closeY());
  if (pictures_.close.sprite < 0) return b;
  b.l = std::min(b.l, closeX() - kCloseReach);
  b.t = std::min(b.t, closeY() - kCloseReach);
  b.r = std::max(b.r, closeX() + kCloseReach);
  b.b = std::max(b.b, closeY() + kCloseReach);
  return b;
}

// Top: the banner's top edge at 0; bottom: its foot on the screen's.
double HouseAds::bannerY() const {
  const Picture& p = pictures_.banner;
  if (p.sprite < 0) return 0;
  // This is the origin's y, not the top edge: a bottom banner 50 high with oy 25 gives 590 + 25 =
  // 615, and boxAt takes the 25 off again.
  return (banner_ == Bottom ? 640 - p.h : 0) + p.oy;
}
HouseAds::Box HouseAds::bannerBox() const { return boxAt(pictures_.banner, 180, bannerY()); }

void HouseAds::initBanner() {
  pacing_.setUp();
  if (pictures_.banner.frames > 0 && online_()) pending_.push_back(AdsEvent::BannerCached);
}

void HouseAds::initInterstitial() {
  if (pictures_.card.frames > 0 && online_()) pending_.push_back(AdsEvent::InterstitialCached);
}

// Having no pictures or no connection takes down a banner already up; a refusal by the pacing
// leaves it as it was.
void HouseAds::showBanner(bool top) {
  int n = pictures_.banner.frames;
  if (n <= 0 || !online_()) {
    banner_ = None;
    return;
  }
  if (const char* why = pacing_.banner()) {
    if (declined) declined(top ? "show_banner_top" : "show_banner_bottom", why);
    return;
  }
  banner_ = top ? Top : Bottom;
  // The frame starts at -1, so three products come up as 0, 1, 2, 0.
  bannerFrame_ = (bannerFrame_ + 1) % n;
  pending_.push_back(AdsEvent::BannerShown);
}

void HouseAds::removeBanner() {
  banner_ = None;
  // The release must still be kept from the game, and Elsewhere does that without counting as a
  // click.
  if (grab_ == OnBanner) grab_ = Elsewhere;
}

void HouseAds::screenChanged() {
  pacing_.screenChanged();
  removeBanner();
}

void HouseAds::showInterstitial() {
  int n = pictures_.card.frames;
  if (card_ || n <= 0 || !online_()) return;
  // Asked last, because an accepted request starts the gap: a call without a picture or a
  // connection must not count.
  if (const char* why = pacing_.card()) {
    if (declined) declined("show_interstitial", why);
    return;
  }
  card_ = true;
  cardFrame_ = (cardFrame_ + 1) % n;
  pending_.push_back(AdsEvent::InterstitialShown);
}

void HouseAds::openPage(const std::vector<std::string>& pages, int product) {
  if (open_ && product >= 0 && product < (int)pages.size() && !pages[(size_t)product].empty())
    open_(pages[(size_t)product]);
}

void HouseAds::close() {
  card_ = false;
  pending_.push_back(AdsEvent::InterstitialDismissed);
  pending_.push_back(AdsEvent::InterstitialClosed);
}

bool HouseAds::back() {
  if (!card_) return false;
  close();
  return true;
}

bool HouseAds::pointer(bool down, double x, double y) {
  if (down) {
    if (card_) {
      // The close box goes first because it can overlap the card.
      grab_ = closeBox().holds(x, y) ? OnClose : cardBox().holds(x, y) ? OnCard : Elsewhere;
      return true;
    }
    if (bannerShown() && bannerBox().holds(x, y)) {
      grab_ = OnBanner;
      return true;
    }
    grab_ = Nothing;
    return false;
  }
  Grab g = grab_;
  grab_ = Nothing;
  if (card_) {
    // A tap is a touch that goes down and up on the same thing.
    if (g == OnClose && closeBox().holds(x, y)) {
      close();
    } else if (g == OnCard && cardBox().holds(x, y) && !closeBox().holds(x, y)) {
      openPage(pages_.card, cardFrame_);
      pending_.push_back(AdsEvent::InterstitialClicked);
      close();  // the store page opens; the card has done its work
    }
    return true;
  }
  if (g == OnBanner) {
    if (banner_ != None && bannerBox().holds(x, y)) {
      openPage(pages_.banner, bannerFrame_);
      pending_.push_back(AdsEvent::BannerClicked);
    }
    return true;
  }
  // Elsewhere remains when the card or banner went away during the touch, so its release is still
  // taken.
  return g != Nothing;
}

void HouseAds::takeEvents(std::vector<Input>& out) {
  for (AdsEvent e : pending_) out.push_back(Input::ads(e));
  pending_.clear();
}

void HouseAds::draw(Platform& c) const {
  if (bannerShown())
    c.drawSprite(pictures_.banner.sprite, bannerFrame_, 180, bannerY(), 1, kNoTint, 1);
  if (card_) {
    c.fillRect(0, 0, 360, 640, 0x000000, 0.6);
    c.drawSprite(pictures_.card.sprite, cardFrame_, kCardX, kCardY, 1, kNoTint, 1);
    c.drawSprite(pictures_.close.sprite, 0, closeX(), closeY(), 1, kNoTint, 1);
  }
}

}  // namespace pf
