#include "platform/common/game_folder.h"

#include <cstdio>

namespace pf {

AssetRead GameFolder::read(std::string_view path) const {
  AssetRead out;
  auto it = placed_.find(path);
  out.where = it != placed_.end() ? it->second : root_ + "/" + std::string(path);
  // In large reads: a byte at a time through a stream, the levels alone would
  // cost a slow phone a tenth of a second at start.
  std::FILE* f = std::fopen(out.where.c_str(), "rb");
  if (!f) return out;
  constexpr size_t kChunk = 1 << 16;
  size_t n = 0;
  do {
    size_t at = out.data.size();
    out.data.resize(at + kChunk);
    n = std::fread(out.data.data() + at, 1, kChunk, f);
    out.data.resize(at + n);
  } while (n == kChunk && out.data.size() <= kMaxAssetBytes);
  bool ok = !std::ferror(f);
  std::fclose(f);
  if (ok && out.data.size() > kMaxAssetBytes) out.status = AssetRead::TooLarge;
  else if (ok) out.status = AssetRead::Ok;
  if (out.status != AssetRead::Ok) out.data.clear();
  return out;
}

}  // namespace pf
