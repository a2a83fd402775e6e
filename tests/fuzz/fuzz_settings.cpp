// The settings loader on arbitrary text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/settings.h"

// Loads the text as settings and, if the loader reports no error, builds an address from each of
// the two share links.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  vk::Settings s;
  if (vk::loadSettings(std::string_view((const char*)bytes, size), s).empty()) {
    (void)vk::shareAddress(s, s.shareLinkA, true);
    (void)vk::shareAddress(s, s.shareLinkB, false);
  }
  return 0;
}
