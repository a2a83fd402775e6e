// Progress files as plain files in one folder, replaced atomically:
// a temporary file in the same folder, flushed, then renamed over the old one.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace pf {

class DirStorage {
 public:
  explicit DirStorage(std::string dir) : dir_(std::move(dir)) {}
  bool exists(std::string_view name) const;
  std::optional<std::string> read(std::string_view name) const;
  bool write(std::string_view name, std::string_view data) const;
  const std::string& dir() const { return dir_; }

 private:
  std::string path(std::string_view name) const;
  std::string dir_;
};

// Makes a folder and its parents; true when it is there afterwards.
bool makeDirs(const std::string& dir);

}  // namespace pf
