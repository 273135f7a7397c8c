// While it lives, every file this process writes is held to a size: a
// write past it fails with EFBIG (the signal that would end the process is
// ignored meanwhile), as a write to a full disk fails with ENOSPC. It needs
// no privileges, so the tests of a full disk run wherever the tests run.
// Pipes are not held to it, so the test's own output still goes out.
#pragma once
#include <signal.h>
#include <sys/resource.h>

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    held_ = getrlimit(RLIMIT_FSIZE, &before_) == 0;
    signal_ = signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, before_.rlim_max};
    held_ = held_ && setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &before_);
    signal(SIGXFSZ, signal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  // The limit holds (the process's hard limit allowed it).
  bool Held() const { return held_; }

 private:
  rlimit before_{};
  sighandler_t signal_ = SIG_DFL;
  bool held_ = false;
};
