// One whole, valid level for the loader's and the checks' tests to bend.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "game/content/content.h"

namespace t {

inline const char* const kLevelSeven = R"(
[[level]]
level = 7
answers = ["KUNCI"]
riddle = "Aku kecil dan bergerigi,#pintu terbuka karena aku.#Siapakah aku?"
hint = "Sering digantung beramai-ramai"
mask = "K _ _ _ I"
decoys = ["OB", "OX"]
quote = "Sedia payung sebelum hujan,#sedia kunci sebelum pulang."
)";

// The shipped rules (content/rules.toml), that the fixtures' levels are held to.
inline const vk::Rules& shippedRules() {
  static const vk::Rules rules = [] {
    std::ifstream in(VELKARO_SOURCE_DIR "/content/rules.toml", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    vk::Rules r;
    EXPECT_EQ(vk::loadRules(text.str(), r), "");
    return r;
  }();
  return rules;
}

// s with its first `from` replaced by `to`; a test failure when s has none.
inline std::string with(const std::string& from, const std::string& to, std::string s = kLevelSeven) {
  size_t at = s.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return s.replace(at, from.size(), to);
}

}  // namespace t
