// Which of the studio's games the house ads show, in the order of the frames
// of their pictures (ad_interstitial, ad_banner), and the store page of each.
#pragma once
#include "game/settings.h"
#include "platform/common/house_ads.h"

namespace vk {

inline pf::HouseAds::Pages houseAdPages(const Settings& s) {
  pf::HouseAds::Pages p;
  p.card = {s.sundalop1, s.pirokesta, s.tokanesh, s.dravuleno};
  p.banner = {s.sundalop4, s.pirokesta, s.tokanesh, s.dravuleno};
  return p;
}

}  // namespace vk
