// The headless runner's script parser on arbitrary text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  std::vector<pf::Command> cmds;
  std::string err;
  (void)pf::parseScript(std::string_view((const char*)bytes, size), cmds, err);
  return 0;
}
