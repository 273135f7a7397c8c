// Locks and events of the filter kit. CCritSec is re-entrant (a thread that
// holds it may take it again), as filters expect of their state locks.
// CAMEvent is a manual- or auto-reset event whose waits take a timeout.
#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "base/types.h"

class CCritSec {
 public:
  void Lock() { mutex_.lock(); }
  void Unlock() { mutex_.unlock(); }
  std::recursive_mutex& Native() { return mutex_; }

 private:
  std::recursive_mutex mutex_;
};

class CAutoLock {
 public:
  explicit CAutoLock(CCritSec* lock) : lock_(lock) { lock_->Lock(); }
  ~CAutoLock() { lock_->Unlock(); }
  CAutoLock(const CAutoLock&) = delete;
  CAutoLock& operator=(const CAutoLock&) = delete;

 private:
  CCritSec* lock_;
};

constexpr DWORD INFINITE = 0xFFFFFFFF;

class CAMEvent {
 public:
  explicit CAMEvent(bool manual_reset = false) : manual_(manual_reset) {}
  void Set() {
    { std::lock_guard lock(mutex_); set_ = true; }
    cv_.notify_all();
  }
  void Reset() {
    std::lock_guard lock(mutex_);
    set_ = false;
  }
  // True when the event was set within timeout_ms (INFINITE: no limit).
  bool Wait(DWORD timeout_ms = INFINITE) {
    std::unique_lock lock(mutex_);
    auto ready = [&] { return set_; };
    if (timeout_ms == INFINITE) cv_.wait(lock, ready);
    else if (!cv_.wait_for(lock, std::chrono::milliseconds(timeout_ms), ready)) return false;
    if (!manual_) set_ = false;
    return true;
  }
  bool Check() { return Wait(0); }

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool set_ = false;
  bool manual_;
};
