// One of the two INI progress files in the app's storage.
//
// The file is kept in memory once read and written to storage only when
// its content changes, whole (the platform replaces it atomically). Each
// good write is copied beside it as NAME.bak; a file found damaged is read
// from that copy instead, and its damaged bytes are kept as NAME.damaged
// before anything replaces them, so a best level is never silently lost.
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

  // Whether text is a progress file we can trust: INI lines only, with a
  // [score] section whose numbers, where present, read as numbers.
  static bool looksWhole(const std::string& text);

 private:
  struct Doc;
  bool loadText(const std::string& text);
  pf::Platform& pf_;
  std::string name_;
  std::unique_ptr<Doc> doc_;
  bool loaded_ = false;
  bool dirty_ = false;
  std::string damaged_;  // bytes of a damaged file, kept aside before the first write
  bool keepDamaged_ = false;
  std::string out_;
};

}  // namespace vk
