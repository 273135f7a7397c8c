#include "des/frames_ahead.h"

#include <algorithm>
#include <cstring>

namespace vs::des {

FramesAhead::FramesAhead(std::size_t frame_bytes, std::size_t depth, Make make)
    : frame_bytes_(frame_bytes), depth_(std::max<std::size_t>(depth, 1)), make_(std::move(make)) {}

FramesAhead::~FramesAhead() { Stop(); }

void FramesAhead::Start(LONGLONG first, LONGLONG end) {
  Stop();
  std::lock_guard hold(lock_);
  next_ = wanted_ = first;
  end_ = end;
  stop_ = failed_ = finished_ = false;
  started_ = true;
  worker_ = std::thread([this] { Work(); });
}

void FramesAhead::Stop() {
  started_ = false;
  {
    std::lock_guard hold(lock_);
    stop_ = true;
  }
  changed_.notify_all();
  if (worker_.joinable()) worker_.join();
  std::lock_guard hold(lock_);
  for (auto& slot : ready_) free_.push_back(std::move(slot));
  ready_.clear();
}

void FramesAhead::Work() {
  std::unique_lock hold(lock_);
  for (;;) {
    changed_.wait(hold, [this] { return stop_ || ready_.size() < depth_; });
    // Frames the taker has passed are not made.
    next_ = std::max(next_, wanted_);
    if (stop_ || next_ >= end_) break;
    Slot slot;
    if (!free_.empty()) {
      slot = std::move(free_.back());
      free_.pop_back();
    }
    slot.n = next_++;
    hold.unlock();
    bool made = false;
    try {
      slot.bytes.resize(frame_bytes_);
      made = make_(slot.n, slot.bytes.data());
    } catch (const std::exception&) {
      made = false;
    }
    hold.lock();
    if (!made) {
      failed_ = true;
      break;
    }
    ready_.push_back(std::move(slot));
    changed_.notify_all();
  }
  finished_ = true;
  changed_.notify_all();
}

bool FramesAhead::Take(LONGLONG n, std::uint8_t* out) {
  std::unique_lock hold(lock_);
  if (n > wanted_) {
    wanted_ = n;
    changed_.notify_all();
  }
  for (;;) {
    while (!ready_.empty() && ready_.front().n < n) {
      free_.push_back(std::move(ready_.front()));
      ready_.pop_front();
      changed_.notify_all();
    }
    if (!ready_.empty() && ready_.front().n == n) break;
    // Nothing more will come for n.
    if (stop_ || failed_ || finished_) return false;
    changed_.wait(hold);
  }
  std::memcpy(out, ready_.front().bytes.data(), frame_bytes_);
  free_.push_back(std::move(ready_.front()));
  ready_.pop_front();
  changed_.notify_all();
  return true;
}

}  // namespace vs::des
