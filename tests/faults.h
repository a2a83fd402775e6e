// Storage whose system calls fail on purpose: the n-th call, every call from
// the n-th on, or every call of one name.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/common/dir_storage.h"

namespace t {

struct FaultySys : pf::Sys {
  long calls = 0;      // storage calls made so far
  long failAt = -1;    // the call that fails (-1: none)
  bool onward = false; // and every call after it, as a disk that has gone bad
  std::string name;    // or: every call of this name ("read", "rename", ...)
  int err = EIO;

  int fault(const char* call) override {
    long i = calls++;
    if (!name.empty()) return name == call ? err : 0;
    if (failAt >= 0 && (i == failAt || (onward && i > failAt))) return err;
    return 0;
  }
};

// Another process that takes a folder's lock and is stopped while it holds
// it, as a game stopped with Ctrl-Z inside its save.
struct StoppedHolder {
  pid_t pid = -1;
  bool stopped = false;
  explicit StoppedHolder(const std::string& dir) {
    pid = ::fork();
    if (pid == 0) {
      int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
      if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
      ::raise(SIGSTOP);
      for (;;) ::pause();
    }
    int status = 0;
    stopped = pid > 0 && ::waitpid(pid, &status, WUNTRACED) == pid && WIFSTOPPED(status);
  }
  // Whether another open of the folder is refused its lock now.
  static bool held(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    bool refused = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return refused;
  }
  // The holder dies (the kernel frees what it held).
  void crash() {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
  }
  ~StoppedHolder() { crash(); }
};

// Starts the game binary with these arguments, its standard error silenced
// (or written to errFile).
inline pid_t startGameBinary(std::vector<std::string> args, const std::string& errFile = "") {
  pid_t pid = ::fork();
  if (pid != 0) return pid;
  int err = errFile.empty() ? ::open("/dev/null", O_WRONLY) : ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ::dup2(err, 2);
  std::vector<char*> argv{(char*)VELKARO_BIN};
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  ::execv(VELKARO_BIN, argv.data());
  ::_exit(127);
}

// Waits for a child at most `seconds`; kills it if it is still running then.
// True when it ended by itself, with its status.
inline bool endsWithin(pid_t pid, int seconds, int& status) {
  for (int i = 0; i < seconds * 100; ++i) {
    if (::waitpid(pid, &status, WNOHANG) == pid) return true;
    ::usleep(10000);
  }
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
  return false;
}

// A child that a failed check would leave running: killed and reaped when
// this goes, unless it was reaped already (pid set to -1).
struct ReapedChild {
  pid_t pid;
  ~ReapedChild() {
    int status = 0;
    if (pid > 0) endsWithin(pid, 0, status);
  }
};

}  // namespace t
