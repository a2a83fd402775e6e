// The ads service is set up once, early in the run.
#include "game/game.h"

namespace vk {

namespace {

class Object480 : public Kind {
 public:
  void onCreate() override {
    pf::Platform& p = rt().platform();
    p.adsInitBanner(game().settings.bannerUnit, 0);
    p.adsInitInterstitial(game().settings.interstitialUnit);
    p.adsShowBannerTop();
  }
};

}  // namespace

void registerAdsKinds(Game& game) { reg<Object480>(game, "object480", nullptr); }

}  // namespace vk
