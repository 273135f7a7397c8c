#include "ui/export/export_follower.h"

#include "engine_client/timeline_editor.h"

void ExportFollower::Start() {
  if (thread_.joinable()) return;
  command_ = kIdle;
  thread_ = std::thread([this] { Loop(); });
}

void ExportFollower::Follow(std::int32_t encoded_ms, std::int32_t duration_ms) {
  encoded_ = encoded_ms;
  duration_ = duration_ms;
  int idle = kIdle;
  // The first position wakes the resting worker at once: a short export
  // may be over before its rest would end.
  if (command_.compare_exchange_strong(idle, kFollow)) {
    std::lock_guard<std::mutex> lock(mutex_);
    wake_.notify_all();
  }
}

void ExportFollower::End() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    command_ = kEnd;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void ExportFollower::Loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (command_ != kEnd) {
    if (command_ == kFollow) {
      const std::int32_t at = encoded_.load();
      // A picture already at the encoded position stays: seeking again
      // would only decode the same frame once more.
      if (at != shown_.load()) {
        lock.unlock();
        preview_.Seek(at, duration_.load());
        preview_.Pause();
        shown_ = at;
        ++moves_;
        lock.lock();
      }
      wake_.wait_for(lock, period_, [this] { return command_ == kEnd; });
    } else {
      wake_.wait_for(lock, period_ * 2, [this] { return command_ != kIdle; });
    }
  }
}
