// One of the two INI progress files in the app's storage.
// The file is kept in memory once read and written to storage only when
// its content changes, whole (old or new content, never a torn file).
#pragma once
#include <memory>
#include <string>

#include "platform/platform.h"

namespace vk {

class ProgressFile {
 public:
  ProgressFile(pf::Platform& pf, std::string name);
  ~ProgressFile();

  bool exists();
  void createEmpty();
  void open();  // reads the stored file the first time; later opens use what is held
  double read(const char* section, const char* key, double def);
  void write(const char* section, const char* key, double value);
  void close();  // writes back, if anything changed
  const std::string& name() const { return name_; }

 private:
  struct Doc;
  pf::Platform& pf_;
  std::string name_;
  std::unique_ptr<Doc> doc_;
  bool loaded_ = false;
  bool dirty_ = false;
  std::string out_;
};

}  // namespace vk
