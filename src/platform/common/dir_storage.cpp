#include "platform/common/dir_storage.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

namespace pf {

// ---- system calls, each with its fault point

#define VK_FAULT(call)                  \
  if (int e = fault(call)) {            \
    errno = e;                          \
    return -1;                          \
  }

int Sys::open(const char* path, int flags, mode_t mode) {
  VK_FAULT("open");
  return ::open(path, flags, mode);
}
ssize_t Sys::read(int fd, void* buf, size_t n) {
  VK_FAULT("read");
  return ::read(fd, buf, n);
}
ssize_t Sys::write(int fd, const void* buf, size_t n) {
  VK_FAULT("write");
  return ::write(fd, buf, n);
}
int Sys::fsync(int fd) {
  VK_FAULT("fsync");
  return ::fsync(fd);
}
int Sys::close(int fd) {
  // The descriptor is closed even when the call is made to fail, as the
  // kernel does for a close that reports an error.
  int e = fault("close");
  int rc = ::close(fd);
  if (e) {
    errno = e;
    return -1;
  }
  return rc;
}
int Sys::fstat(int fd, struct stat* st) {
  VK_FAULT("fstat");
  return ::fstat(fd, st);
}
int Sys::rename(const char* from, const char* to) {
  VK_FAULT("rename");
  return ::rename(from, to);
}
int Sys::link(const char* from, const char* to) {
  VK_FAULT("link");
  return ::link(from, to);
}
int Sys::unlink(const char* path) {
  VK_FAULT("unlink");
  return ::unlink(path);
}
int Sys::lstat(const char* path, struct stat* st) {
  VK_FAULT("lstat");
  return ::lstat(path, st);
}
int Sys::flock(int fd, int op) {
  VK_FAULT("flock");
  return ::flock(fd, op);
}

#undef VK_FAULT

Sys& Sys::real() {
  static Sys sys;
  return sys;
}

// ---- the folder

namespace {

// A temporary name no other write uses: this process, a counter, the clock.
std::string tempName(const std::string& final) {
  static std::atomic<unsigned> counter{0};
  unsigned long long t = (unsigned long long)std::chrono::steady_clock::now().time_since_epoch().count();
  char buf[80];
  std::snprintf(buf, sizeof buf, ".tmp-%d-%u-%llx", (int)::getpid(), counter++, t & 0xFFFFFFFFull);
  return final + buf;
}

}  // namespace

DirStorage::DirStorage(std::string dir, Sys* sys) : dir_(std::move(dir)), sys_(sys ? sys : &Sys::real()) {
  DIR* d = ::opendir(dir_.c_str());
  if (!d) return;
  time_t now = ::time(nullptr);
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name.find(".tmp-") == std::string::npos || name[0] == '.') continue;
    struct stat st;
    std::string p = path(name);
    // A younger one may be another game's write in progress.
    if (::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && now - st.st_mtime > 60) ::unlink(p.c_str());
  }
  ::closedir(d);
}

std::string DirStorage::path(std::string_view name) const { return dir_ + "/" + std::string(name); }

FileRead DirStorage::read(std::string_view name) const {
  FileRead out;
  if (!plainFileName(name)) {
    out.status = FileRead::Failed;
    return out;
  }
  // O_NONBLOCK: a pipe put in the file's place does not hang the game.
  int fd = sys_->open(path(name).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    out.status = errno == ENOENT ? FileRead::Missing : FileRead::Failed;
    return out;
  }
  struct stat st;
  if (sys_->fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    sys_->close(fd);
    out.status = FileRead::Failed;
    return out;
  }
  char buf[4096];
  for (;;) {
    ssize_t n = sys_->read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      sys_->close(fd);
      out.status = FileRead::Failed;
      out.data.clear();
      return out;
    }
    if (n == 0) break;
    out.data.append(buf, (size_t)n);
    if (out.data.size() > kMaxRead) {
      out.data.resize(kMaxRead + 1);
      break;
    }
  }
  sys_->close(fd);
  out.status = FileRead::Ok;
  return out;
}

bool DirStorage::write(std::string_view name, std::string_view data) const {
  if (!plainFileName(name)) return false;
  std::string final = path(name);
  std::string tmp;
  int fd = -1;
  for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
    tmp = tempName(final);
    fd = sys_->open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  auto fail = [&] {
    sys_->unlink(tmp.c_str());
    return false;
  };
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = sys_->write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      sys_->close(fd);
      return fail();
    }
    done += (size_t)n;
  }
  if (sys_->fsync(fd) != 0) {
    sys_->close(fd);
    return fail();
  }
  if (sys_->close(fd) != 0) return fail();
  if (sys_->rename(tmp.c_str(), final.c_str()) != 0) return fail();
  // The rename itself reaches the disk with the folder.
  int dfd = sys_->open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return false;
  bool synced = sys_->fsync(dfd) == 0;
  sys_->close(dfd);
  return synced;
}

std::string storedName(std::string_view name, StorageRole role) {
  return std::string(name) + (role == StorageRole::Copy ? ".bak" : "");
}

FileRead DirStorage::read(std::string_view name, StorageRole role) const { return read(storedName(name, role)); }

bool DirStorage::write(std::string_view name, StorageRole role, std::string_view data) const {
  return write(storedName(name, role), data);
}

bool DirStorage::setAside(std::string_view name, StorageRole role, std::string_view suffix) const {
  std::string stored = storedName(name, role);
  return setAside(stored, stored + std::string(suffix));
}

bool DirStorage::setAside(std::string_view name, std::string_view prefix) const {
  if (!plainFileName(name) || !plainFileName(prefix)) return false;
  std::string from = path(name);
  for (int i = 0; i < 100; ++i) {
    std::string to = path(prefix) + (i ? "." + std::to_string(i) : "");
    // A second name for the same file: bytes and mode stay as they are, and
    // the file stays in its place until a write replaces it.
    if (sys_->link(from.c_str(), to.c_str()) == 0) return true;
    if (errno == EEXIST) continue;
    if (errno != EPERM && errno != ENOSYS && errno != EOPNOTSUPP && errno != EXDEV && errno != EMLINK)
      return false;
    // Where the folder has no links: a rename to a name that is free.
    struct stat st;
    if (sys_->lstat(to.c_str(), &st) == 0) continue;
    if (errno != ENOENT) return false;
    return sys_->rename(from.c_str(), to.c_str()) == 0;
  }
  return false;
}

bool DirStorage::exclusive(const std::function<void()>& f, std::chrono::milliseconds wait) const {
  int fd = sys_->open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  bool locked = false;
  if (fd >= 0) {
    // Asked without blocking, a few times a frame, until the time is up: a
    // holder that never lets go (stopped, in a debugger) must not hold the
    // game. One that crashed is no holder: the kernel frees its lock.
    auto until = std::chrono::steady_clock::now() + wait;
    for (std::chrono::milliseconds pause{1};;) {
      if (sys_->flock(fd, LOCK_EX | LOCK_NB) == 0) {
        locked = true;
        break;
      }
      if (errno == EINTR) continue;
      if (errno != EWOULDBLOCK) break;
      auto now = std::chrono::steady_clock::now();
      if (now >= until) {
        sys_->close(fd);
        return false;
      }
      std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pause, until - now));
      pause = std::min(pause * 2, std::chrono::milliseconds{16});
    }
  }
  // Without the lock (a folder that has none) the work is still done:
  // merging before each write keeps a best level from going down; the lock
  // only closes the instant between two games' read and rename.
  f();
  if (locked) sys_->flock(fd, LOCK_UN);
  if (fd >= 0) sys_->close(fd);
  return true;
}

bool makeDirs(const std::string& dir) {
  if (dir.empty()) return false;
  for (size_t i = 1; i <= dir.size(); ++i) {
    if (i == dir.size() || dir[i] == '/') {
      std::string part = dir.substr(0, i);
      if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
  }
  struct stat st;
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool plainFileName(std::string_view name) {
  if (name.empty() || name.size() > 200 || name[0] == '.') return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
          c == '_'))
      return false;
  return true;
}

}  // namespace pf
