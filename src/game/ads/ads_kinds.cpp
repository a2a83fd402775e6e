// The ads service is set up once, early in the run.
#include "game/game.h"

namespace vk {

namespace {

class Object480 : public Kind {
 public:
  void onCreate() override {
    pf::Platform& p = rt().platform();
    p.adsInitBanner(G().settings.bannerUnit, 0);
    p.adsInitInterstitial(G().settings.interstitialUnit);
    p.adsShowBannerTop();
  }
};

}  // namespace

void registerAdsKinds(eng::Runtime& rt) { reg<Object480>(rt, "object480", nullptr); }

}  // namespace vk
