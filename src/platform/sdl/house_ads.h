// No ad network serves a desktop game, so the desktop shows our own: cards
// and banners for the studio's other games, behind the same calls and with
// the same events as the phone's ads service.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "platform/platform.h"

namespace vk::sdl {

class Canvas;

class HouseAds {
 public:
  // pages[k]: the store page of product k (frame k of the card and banner sprites).
  struct Pages {
    std::vector<std::string> card, banner;
  };
  HouseAds(const eng::Assets& assets, Pages pages, std::function<bool()> online,
           std::function<void(const std::string&)> open);

  void initBanner();
  void initInterstitial();
  void showBanner(bool top);
  void removeBanner();
  void showInterstitial();

  bool cardShown() const { return card_; }
  bool bannerShown() const { return banner_ != None; }
  int cardProduct() const { return cardFrame_; }
  int bannerProduct() const { return bannerFrame_; }

  // A touch going down (down) or up at logical (x, y). True when it is the ads':
  // everything while a card is up, and touches that begin on the banner.
  bool pointer(bool down, double x, double y);
  // The back key closes the card; true when there was one.
  bool back();

  // Hands the events raised since the last call over as Input::Ads, in order.
  void takeEvents(std::vector<pf::Input>& out);
  bool eventsWaiting() const { return !pending_.empty(); }

  // Drawn over the game's frame.
  void draw(pf::Platform& c) const;

  // Where things stand on the screen.
  eng::Box cardBox() const;
  eng::Box closeBox() const;
  eng::Box bannerBox() const;
  double closeX() const, closeY() const, bannerY() const;

 private:
  enum Place { None, Top, Bottom };
  enum Grab { Nothing, OnCard, OnClose, OnBanner, Elsewhere };
  static eng::Box boxAt(const eng::SpriteInfo* s, double x, double y);
  void close();
  void openPage(const std::vector<std::string>& pages, int product);
  int products(int sprite) const;

  const eng::Assets& assets_;
  Pages pages_;
  std::function<bool()> online_;
  std::function<void(const std::string&)> open_;
  int cardSprite_, closeSprite_, bannerSprite_;
  bool card_ = false;
  Place banner_ = None;
  int cardFrame_ = -1, bannerFrame_ = -1;
  Grab grab_ = Nothing;
  std::vector<pf::AdsEvent> pending_;
};

}  // namespace vk::sdl
