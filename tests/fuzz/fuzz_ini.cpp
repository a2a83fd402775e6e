// The progress file reader on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/state/progress.h"

namespace {
struct Store : pf::NullPlatform {
  std::string data;
  bool fileExists(std::string_view) override { return true; }
  std::optional<std::string> readFile(std::string_view n) override {
    if (n == "xyz.ini") return data;
    return std::nullopt;
  }
  bool writeFile(std::string_view, std::string_view) override { return true; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  Store s;
  s.data.assign((const char*)bytes, size);
  vk::ProgressFile f(s, "xyz.ini");
  f.open();
  double h = f.read("score", "highscore", 0);
  f.write("score", "highscore", h + 1);
  f.write("score", "tes", f.read("score", "tes", 0));
  f.close();
  (void)vk::ProgressFile::looksWhole(s.data);
  return 0;
}
