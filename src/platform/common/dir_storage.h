// The app's storage as plain files in one folder.
//
// A file is replaced atomically: its new bytes go to a temporary file of a
// name no one else uses (created O_EXCL|O_NOFOLLOW, mode 0600), flushed, then
// renamed over the old name, and the folder is flushed. A rename replaces a
// link in the folder rather than writing through it, so nothing outside the
// folder is ever written.
#pragma once
#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace pf {

// The system calls storage makes, one place to fail them (tests inject
// faults here). Each call first asks fault(): a non-zero errno fails it.
class Sys {
 public:
  virtual ~Sys() = default;
  virtual int fault(const char* /*call*/) { return 0; }
  int open(const char* path, int flags, mode_t mode = 0);
  ssize_t read(int fd, void* buf, size_t n);
  ssize_t write(int fd, const void* buf, size_t n);
  int fsync(int fd);
  int close(int fd);
  int fstat(int fd, struct stat* st);
  int rename(const char* from, const char* to);
  int link(const char* from, const char* to);
  int unlink(const char* path);
  int lstat(const char* path, struct stat* st);
  int flock(int fd, int op);

  static Sys& real();
};

class DirStorage {
 public:
  // Temporary files a killed game left in the folder over a minute ago are removed.
  explicit DirStorage(std::string dir, Sys* sys = nullptr);
  FileRead read(std::string_view name) const;
  bool write(std::string_view name, std::string_view data) const;
  bool setAside(std::string_view name, std::string_view prefix) const;
  // The same for a stored file's role, by its name in the folder (storedName).
  FileRead read(std::string_view name, StorageRole role) const;
  bool write(std::string_view name, StorageRole role, std::string_view data) const;
  bool setAside(std::string_view name, StorageRole role, std::string_view suffix) const;
  // Runs f holding the folder's lock: another game on the same folder waits
  // for it, at most `wait`. False, and f not run, when the lock stayed taken
  // that long (its holder stopped, or stuck). Where the folder has no locks,
  // f runs without one.
  bool exclusive(const std::function<void()>& f, std::chrono::milliseconds wait = kStorageWait) const;
  const std::string& dir() const { return dir_; }

  // Files larger than this are not ours: a read gives this many bytes and one more.
  static constexpr size_t kMaxRead = 1 << 20;

 private:
  std::string path(std::string_view name) const;
  std::string dir_;
  Sys* sys_;
};

// Makes a folder and its parents; true when it is there afterwards.
bool makeDirs(const std::string& dir);

// A plain file name: letters, digits, '.', '-', '_', not starting with '.'.
bool plainFileName(std::string_view name);

// The name a stored file's role has in a folder: NAME, or its copy NAME.bak.
std::string storedName(std::string_view name, StorageRole role);

}  // namespace pf
