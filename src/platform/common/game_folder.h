// The game's data files as plain files under one folder: the desktop's and the
// headless runner's (beside the binary, or the source tree), the web's
// preloaded files. A file may be given a place of its own (a settings file
// named on the command line).
#pragma once
#include <map>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace pf {

class GameFolder {
 public:
  explicit GameFolder(std::string root) : root_(std::move(root)) {}
  // `path` is read from `file` from now on.
  void place(std::string path, std::string file) { placed_[std::move(path)] = std::move(file); }
  AssetRead read(std::string_view path) const;
  const std::string& root() const { return root_; }

 private:
  std::string root_;
  std::map<std::string, std::string, std::less<>> placed_;
};

// A machine with nothing but the game's folder: for tools and tests that load
// the game and show it nowhere.
class FolderOnlyPlatform : public NullPlatform {
 public:
  explicit FolderOnlyPlatform(GameFolder folder) : folder_(std::move(folder)) {}
  AssetRead readAsset(std::string_view path) override { return folder_.read(path); }

 private:
  GameFolder folder_;
};

}  // namespace pf
