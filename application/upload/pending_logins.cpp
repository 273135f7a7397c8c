/*
 * Counts running logins by their passes, where releasing a pass's last copy lowers the count and
 * wakes the waiters, and repeats a cut until none is left.
 */
#include "upload/pending_logins.h"

PendingLogins::Pass PendingLogins::Enter() {
  std::lock_guard<std::mutex> lock(mutex_);
  ++count_;
  return Pass(this, [](void* self) { static_cast<PendingLogins*>(self)->Leave(); });
}

void PendingLogins::Leave() {
  std::lock_guard<std::mutex> lock(mutex_);
  --count_;
  left_.notify_all();
}

int PendingLogins::Count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return count_;
}

bool PendingLogins::Ending() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return ending_;
}

void PendingLogins::WaitForAll() {
  std::unique_lock<std::mutex> lock(mutex_);
  left_.wait(lock, [this] { return count_ == 0; });
}

void PendingLogins::EndAll(const std::function<void()>& cut) {
  std::unique_lock<std::mutex> lock(mutex_);
  ending_ = true;
  while (count_ > 0) {
    // Released around cut, because a login that returns meanwhile needs this mutex in Leave.
    lock.unlock();
    cut();
    lock.lock();
    left_.wait_for(lock, kCutAgain, [this] { return count_ == 0; });
  }
}
