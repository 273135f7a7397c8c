/*
 * Runs a worker thread that makes numbered frames into a bounded queue, from which the taker gets
 * them in rising order. One mutex guards the queue, the free slots and the flags, and one
 * condition variable serves both sides: the worker waits for room, the taker for its frame. The
 * taker's position is passed back through wanted_, so the worker can skip frames that are already
 * late. Slots go round between the queue and the free list, which saves allocating a buffer for
 * each frame.
 */
#include "des/frames_ahead.h"

#include <algorithm>
#include <cstring>

namespace vs::des {

FramesAhead::FramesAhead(std::size_t frame_bytes, std::size_t depth, Make make, Acquire acquire)
    : frame_bytes_(frame_bytes),
      depth_(std::max<std::size_t>(depth, 1)),
      make_(std::move(make)),
      acquire_(std::move(acquire)) {}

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
  // Joined without the lock, because Work needs it to finish. A make_ or acquire_ call in progress
  // is not interrupted; the join waits for it.
  if (worker_.joinable()) worker_.join();
  std::lock_guard hold(lock_);
  for (auto& slot : ready_) Recycle(std::move(slot));
  ready_.clear();
}

void FramesAhead::Recycle(Slot&& slot) {
  // Only the sample is let go; the byte buffer stays with the slot for the next frame.
  slot.sample = nullptr;
  free_.push_back(std::move(slot));
}

std::uint8_t* FramesAhead::Memory(Slot& slot) {
  if (!acquire_) {
    slot.bytes.resize(frame_bytes_);
    return slot.bytes.data();
  }
  slot.sample = acquire_();
  BYTE* data = nullptr;
  if (!slot.sample || FAILED(slot.sample->GetPointer(&data)) || std::size_t(slot.sample->GetSize()) < frame_bytes_)
    return nullptr;
  return data;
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
    // Making a frame is the slow part, so it runs unlocked; the slot is local to the worker until
    // it is queued.
    hold.unlock();
    bool made = false, stopped = false;
    try {
      std::uint8_t* out = Memory(slot);
      // No sample at all: the allocator stopped, which is no failure.
      stopped = acquire_ && !slot.sample;
      made = out && make_(slot.n, out);
    } catch (const std::exception&) {
      made = false;
    }
    hold.lock();
    if (!made) {
      failed_ = !stopped;
      Recycle(std::move(slot));
      break;
    }
    ready_.push_back(std::move(slot));
    changed_.notify_all();
  }
  finished_ = true;
  changed_.notify_all();
}

bool FramesAhead::WaitFor(LONGLONG n, std::unique_lock<std::mutex>& hold) {
  // If the worker is about to make frame 5 and the taker asks for 9, frames 5 to 8 are skipped.
  if (n > wanted_) {
    wanted_ = n;
    changed_.notify_all();
  }
  for (;;) {
    while (!ready_.empty() && ready_.front().n < n) {
      Recycle(std::move(ready_.front()));
      ready_.pop_front();
      changed_.notify_all();
    }
    // Checked before the flags, so frames finished ahead of a failure or the end can still be
    // taken.
    if (!ready_.empty() && ready_.front().n == n) return true;
    // Nothing more will come for n.
    if (stop_ || failed_ || finished_) return false;
    changed_.wait(hold);
  }
}

bool FramesAhead::Take(LONGLONG n, std::uint8_t* out) {
  std::unique_lock hold(lock_);
  if (!WaitFor(n, hold)) return false;
  Slot& slot = ready_.front();
  if (slot.sample) {
    BYTE* data = nullptr;
    slot.sample->GetPointer(&data);
    std::memcpy(out, data, frame_bytes_);
  } else {
    std::memcpy(out, slot.bytes.data(), frame_bytes_);
  }
  Recycle(std::move(slot));
  ready_.pop_front();
  changed_.notify_all();
  return true;
}

ComPtr<IMediaSample> FramesAhead::TakeSample(LONGLONG n) {
  std::unique_lock hold(lock_);
  if (!WaitFor(n, hold)) return nullptr;
  // The sample is moved out first, since Recycle would release it.
  ComPtr<IMediaSample> sample = std::move(ready_.front().sample);
  Recycle(std::move(ready_.front()));
  ready_.pop_front();
  changed_.notify_all();
  return sample;
}

bool FramesAhead::Failed() {
  std::lock_guard hold(lock_);
  return failed_;
}

}  // namespace vs::des
