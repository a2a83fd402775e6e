// The level data loader and the rules reader on arbitrary text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "game/content/content.h"

// Gives one input to both loaders and drops their errors, since odd text may be refused, then asks
// for every level number from 0 to 231.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  // Kept between inputs, so each load runs over what earlier ones left.
  static auto c = std::make_unique<vk::Content>();
  static const vk::Rules shipped = [] {
    std::ifstream in(VELKARO_SOURCE_DIR "/content/rules.toml", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    vk::Rules r;
    if (!vk::loadRules(text.str(), r).empty()) std::abort();
    return r;
  }();
  const std::string_view text((const char*)bytes, size);
  vk::Rules rules;
  (void)vk::loadRules(text, rules);
  (void)vk::loadContent(text, shipped, *c, false);
  for (int L = 0; L <= 231; ++L) (void)c->level(L);
  return 0;
}
