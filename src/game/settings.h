// Addresses and ad unit ids: configuration, read from a TOML file at start.
#pragma once
#include <string>
#include <string_view>

namespace vk {

struct Settings {
  std::string storePage;  // the game's own store page (share texts, rating)
  std::string shareEndpoint, shareLinkA, shareLinkB, shareLinkC, shareLinkD, developerProfile;
  std::string sundalop1, sundalop2, sundalop3, sundalop4, pirokesta, lumbravi, tokanesh,
      velkaro2, dravuleno, promo1, promo2, promo3;
  std::string bannerUnit, interstitialUnit;
  // house ads and connectivity, for the desktop and web builds
  std::string connection = "auto";  // "auto", "on" or "off"
};

// Returns "" or what is wrong, naming the key.
std::string loadSettings(std::string_view text, Settings& out);

// The share page address for a link, percent-encoded; `withQuote` adds the quote.
std::string shareAddress(const Settings& s, const std::string& link, bool withQuote);

}  // namespace vk
