// The progress file reader on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "game/state/progress.h"

namespace {
// Keeps the progress file and its copy in memory, the fuzzer's bytes as the file and a good copy
// beside it. The entry point then takes a ProgressFile through open, read, write, close and poll,
// and traps if the stored file is not whole.
struct Store : pf::NullPlatform {
  std::string data, copy = "[score]\nhighscore = 40\ntes = 3\n";
  pf::FileRead readFile(std::string_view, pf::StorageRole role) override {
    pf::FileRead r;
    r.status = pf::FileRead::Ok;
    r.data = role == pf::StorageRole::File ? data : copy;
    return r;
  }
  bool writeFile(std::string_view, pf::StorageRole role, std::string_view d) override {
    (role == pf::StorageRole::File ? data : copy).assign(d);
    return true;
  }
  bool setAside(std::string_view, pf::StorageRole, std::string_view) override { return true; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  Store s;
  s.data.assign((const char*)bytes, size);
  vk::ProgressWriter w(s);
  vk::ProgressFile f(s, w, "xyz.ini");
  f.open();
  double h = f.read("highscore", 0);
  f.write("highscore", h + 1);
  f.write("tes", f.read("tes", 0));
  f.close();
  f.poll();
  // Whatever the bytes were, the best level stored never goes below the copy's.
  vk::IniRead after = vk::parseProgress(s.data);
  // The copy starts at 40, so a damaged file that made the reader start again from 0 would store 1
  // and trap here.
  if (!vk::ProgressFile::looksWhole(s.data) || after.values["highscore"] < 40) __builtin_trap();
  return 0;
}
