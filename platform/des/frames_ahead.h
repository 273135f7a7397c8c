// Makes the frames of a video pin ahead of their delivery on a thread of
// its own, so that the next frames are composed while the filters behind
// the pin (an encoder) work on the current one. Frames come in order; the
// taker may jump ahead (a late preview), and frames it passes over are
// dropped, and not made when they were not made yet. Frames are made in
// buffers of their own and copied out, or straight into the samples the
// pin delivers, which go out as they are.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "base/types.h"
#include "com/ptr.h"
#include "dshow/interfaces.h"

namespace vs::des {

class FramesAhead {
 public:
  // make(n, out) writes frame n (frame_bytes long); false fails the stream.
  using Make = std::function<bool(LONGLONG n, std::uint8_t* out)>;
  // acquire() gives the sample to make the next frame in (waiting while all
  // are out), null when none comes any more (its allocator stopped); without
  // it, frames are made in the object's own buffers.
  using Acquire = std::function<ComPtr<IMediaSample>()>;
  FramesAhead(std::size_t frame_bytes, std::size_t depth, Make make, Acquire acquire = nullptr);
  ~FramesAhead();
  FramesAhead(const FramesAhead&) = delete;
  FramesAhead& operator=(const FramesAhead&) = delete;

  // Frames [first, end) from now on; stops the work on any earlier range.
  void Start(LONGLONG first, LONGLONG end);
  // Waits for frame n (n only grows between calls) and copies it into out;
  // false when it could not be made or the work stopped.
  bool Take(LONGLONG n, std::uint8_t* out);
  // With acquire: waits for frame n (as Take) and hands over the sample it
  // was made in; null when it could not be made or the work stopped.
  ComPtr<IMediaSample> TakeSample(LONGLONG n);
  // The work ended on a frame that could not be made.
  bool Failed();
  // Ends the work; the thread is joined. The frames not taken are dropped.
  void Stop();
  // Between Start and Stop.
  bool Started() const { return started_; }

 private:
  struct Slot {
    LONGLONG n = 0;
    std::vector<std::uint8_t> bytes;
    ComPtr<IMediaSample> sample;
  };
  void Work();
  // Where slot's frame is made (null when no sample comes).
  std::uint8_t* Memory(Slot& slot);
  // Waits (lock held) until frame n is at the front of ready_; false when
  // it will not come.
  bool WaitFor(LONGLONG n, std::unique_lock<std::mutex>& hold);
  // A slot done with: its sample goes back to its allocator.
  void Recycle(Slot&& slot);

  const std::size_t frame_bytes_, depth_;
  const Make make_;
  const Acquire acquire_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<Slot> ready_;
  std::vector<Slot> free_;
  LONGLONG next_ = 0, end_ = 0, wanted_ = 0;
  bool stop_ = false, failed_ = false, finished_ = true;
  bool started_ = false;  // touched by the taker's thread only
  std::thread worker_;
};

}  // namespace vs::des
