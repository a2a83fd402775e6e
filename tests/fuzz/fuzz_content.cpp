// The level data loader on arbitrary text.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "game/content/content.h"

// Loads the bytes as level data, then asks for levels 0 to 231, whether or not the load succeeded.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  // Kept between runs, so each load goes into an object that earlier input has already been
  // through.
  static auto c = std::make_unique<vk::Content>();
  (void)vk::loadContent(std::string_view((const char*)bytes, size), *c, false);
  for (int L = 0; L <= 231; ++L) (void)c->level(L);
  return 0;
}
