// The studio's own ads, for a machine that no ad network serves (the desktop,
// the browser): cards and banners for the other games, behind the same calls
// and with the same events as a phone's ads service. The app's host hands it
// the player's touches and keys first, and draws it over the game's frame.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace pf {

// How often the house ads show themselves, as an ad service keeps its own
// caps whatever the game asks: the game asks for a card at every level change
// and hint press, and for a banner on the splash, the levels and the interlude.
//  - A card asked for at a screen change (between levels): none in the first
//    minutes of a session's play (the first levels); after a card, none for a
//    few minutes of play.
//  - A card asked for later on a screen (the player's own press: a hint
//    bought with an ad, the back key from a level) is always shown: an ad the
//    player chose is never capped. It counts for the gap all the same.
//  - No banner on the screen the service was set up on (the splash): the
//    game's opening is its own. A banner lasts the screen it was asked on,
//    and stands aside while a card is up: one ad on a screen at a time. A
//    bottom banner also stands aside while the game's short notice is up
//    over the screen's foot, where it would cover it.
// A call it declines shows nothing and raises no event: the game goes on as
// with no ad to show. The service keeps nothing between sessions, so every
// session starts as a first one.
class AdPacing {
 public:
  struct Rules {
    double firstCard = 300;  // seconds of play before a session's first card
    double cardGap = 180;    // seconds of play from one card to the next
    bool openingBanner = false;
    // Every call answered (tests and benchmarks of the cards themselves).
    static Rules unpaced() { return {0, 0, true}; }
  };
  // clock: seconds of play so far (the game's frames, at 30 a second).
  explicit AdPacing(std::function<double()> clock);
  AdPacing(std::function<double()> clock, Rules rules);

  // Why a call is declined, or null when it is answered.
  const char* card();    // a card shown from now on counts for the gap
  const char* banner() const;
  void setUp() { setUpScreen_ = true; }
  void screenChanged() {
    setUpScreen_ = false;
    changedAt_ = now();
  }

 private:
  double now() const { return clock_ ? clock_() : 0; }
  std::function<double()> clock_;
  Rules rules_;
  bool setUpScreen_ = false, shownOne_ = false;
  double lastCard_ = 0;
  double changedAt_ = 0;  // when the last screen began
};

class HouseAds {
 public:
  struct Box {
    double l = 0, t = 0, r = 0, b = 0;
    bool holds(double x, double y) const { return x >= l && x < r && y >= t && y < b; }
  };
  // A picture of the manifest: its sprite number, size, origin and frames.
  struct Picture {
    int sprite = -1;
    double w = 0, h = 0, ox = 0, oy = 0;
    int frames = 0;
  };
  struct Pictures {
    Picture card, close, banner;  // frame k of card and banner: product k
  };
  // The pictures named ad_interstitial, ad_close and ad_banner in a manifest
  // (anything with sprite(name) and spriteInfo(id), as eng::Assets has).
  template <class Manifest>
  static Pictures picturesOf(const Manifest& m) {
    auto one = [&m](const char* name) {
      Picture p;
      p.sprite = m.sprite(name);
      if (const auto* s = p.sprite >= 0 ? m.spriteInfo(p.sprite) : nullptr)
        p.w = s->w, p.h = s->h, p.ox = s->ox, p.oy = s->oy, p.frames = s->frames;
      else
        p.sprite = -1;
      return p;
    };
    return {one("ad_interstitial"), one("ad_close"), one("ad_banner")};
  }
  // pages[k]: the store page of product k. Only https pages are opened.
  struct Pages {
    std::vector<std::string> card, banner;
  };
  // The close button answers a finger this far around its centre, whatever its picture's size.
  static constexpr double kCloseReach = 28;

  HouseAds(Pictures pictures, Pages pages, std::function<bool()> online,
           std::function<void(const std::string&)> open, AdPacing pacing = AdPacing(nullptr, AdPacing::Rules::unpaced()));

  void initBanner();
  void initInterstitial();
  void showBanner(bool top);
  void removeBanner();
  void showInterstitial();
  // A new screen: a banner asked for on the last one is taken down.
  void screenChanged();
  // Told of every call the service declines (its name and why).
  std::function<void(const char* call, const char* why)> declined;

  bool cardShown() const { return card_; }
  bool bannerShown() const { return banner_ != None && !card_ && !(notice_ && banner_ == Bottom); }
  // Whether the game's short notice is on the screen (told every frame).
  void setNotice(bool up) { notice_ = up; }
  bool bannerAtTop() const { return banner_ == Top; }
  int cardProduct() const { return cardFrame_; }
  // The card the next interstitial shows, and its picture (to have it ready).
  int nextCardProduct() const { return pictures_.card.frames > 0 ? (cardFrame_ + 1) % pictures_.card.frames : 0; }
  int cardSprite() const { return pictures_.card.sprite; }
  int bannerProduct() const { return bannerFrame_; }

  // A touch going down (down) or up at logical (x, y). True when it is the ads':
  // everything while a card is up, and touches that begin on the banner.
  bool pointer(bool down, double x, double y);
  // The back key closes the card; true when there was one.
  bool back();

  // Hands the events raised since the last call over as Input::Ads, in order.
  void takeEvents(std::vector<Input>& out);
  bool eventsWaiting() const { return !pending_.empty(); }

  // Drawn over the game's frame.
  void draw(Platform& c) const;

  // Where things stand on the screen.
  Box cardBox() const;
  Box closeBox() const;  // where a finger closes the card: at least the picture
  Box bannerBox() const;
  double closeX() const, closeY() const, bannerY() const;

 private:
  enum Place { None, Top, Bottom };
  enum Grab { Nothing, OnCard, OnClose, OnBanner, Elsewhere };
  static Box boxAt(const Picture& p, double x, double y);
  void close();
  void openPage(const std::vector<std::string>& pages, int product);

  Pictures pictures_;
  Pages pages_;
  std::function<bool()> online_;
  std::function<void(const std::string&)> open_;
  bool card_ = false, notice_ = false;
  Place banner_ = None;
  int cardFrame_ = -1, bannerFrame_ = -1;
  Grab grab_ = Nothing;
  std::vector<AdsEvent> pending_;
  AdPacing pacing_;
};

}  // namespace pf
