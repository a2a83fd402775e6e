// Storage whose system calls fail on purpose: the n-th call, every call from
// the n-th on, or every call of one name.
#pragma once
#include <cerrno>
#include <cstring>
#include <string>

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

}  // namespace t
