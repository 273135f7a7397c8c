// Makes the frames of a video pin ahead of their delivery on a thread of
// its own, so that the next frames are composed while the filters behind
// the pin (an encoder) work on the current one. Frames come in order; the
// taker may jump ahead (a late preview), and frames it passes over are
// dropped, and not made when they were not made yet.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "base/types.h"

namespace vs::des {

class FramesAhead {
 public:
  // make(n, out) writes frame n (frame_bytes long); false fails the stream.
  using Make = std::function<bool(LONGLONG n, std::uint8_t* out)>;
  FramesAhead(std::size_t frame_bytes, std::size_t depth, Make make);
  ~FramesAhead();
  FramesAhead(const FramesAhead&) = delete;
  FramesAhead& operator=(const FramesAhead&) = delete;

  // Frames [first, end) from now on; stops the work on any earlier range.
  void Start(LONGLONG first, LONGLONG end);
  // Waits for frame n (n only grows between calls) and copies it into out;
  // false when it could not be made or the work stopped.
  bool Take(LONGLONG n, std::uint8_t* out);
  // Ends the work; the thread is joined. The frames not taken are dropped.
  void Stop();
  // Between Start and Stop.
  bool Started() const { return started_; }

 private:
  struct Slot {
    LONGLONG n = 0;
    std::vector<std::uint8_t> bytes;
  };
  void Work();

  const std::size_t frame_bytes_, depth_;
  const Make make_;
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
