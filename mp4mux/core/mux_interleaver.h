// Puts the samples of the video and the audio stream, which arrive on two
// streaming threads, into one time order before they reach the writer.
// Each stream has a bounded queue; a thread whose queue is full waits until
// the other stream catches up (back-pressure) instead of growing the queue.
#pragma once
#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace boxwright {

struct MuxQueueEntry {
  std::int64_t start = 0;  // 100-ns units, as the sample reported them
  std::int64_t end = 0;
  std::size_t length = 0;
  std::vector<std::uint8_t> data;  // at least length bytes; handed on to later samples when written
};

class MuxInterleaver {
 public:
  static constexpr int kVideo = 0;
  static constexpr int kAudio = 1;
  static constexpr std::size_t kQueueSlots = 150;
  // Samples of this size or less carry no AAC frame and are not queued.
  static constexpr std::size_t kEmptyAudioSample = 256;

  // Called with the interleaver's lock held, so writes never overlap and
  // reach the writer in the order chosen. data may be changed in place.
  // false when the output failed.
  using WriteFn = std::function<bool(int stream, std::int64_t start, std::int64_t end, std::uint8_t* data,
                                     std::size_t length)>;

  enum class PushResult { kAccepted, kDiscarded, kFailed };

  // wait_limit: how long a full queue waits for the other stream before its
  // oldest sample is written out of turn (a stalled peer never blocks the
  // graph for good, and the queue still never grows).
  explicit MuxInterleaver(WriteFn write, std::chrono::milliseconds wait_limit = std::chrono::seconds(10));

  // A new run: empties the queues, clears the end-of-stream flags and accepts
  // samples of the streams that take part.
  void Start(bool video_live, bool audio_live);
  PushResult Push(int stream, std::int64_t start, std::int64_t end, const std::uint8_t* data, std::size_t length);
  // The stream has ended: samples of the other stream no longer wait for it.
  void EndOfStream(int stream);
  // 0 video, 1 audio, 2 both.
  bool IsEndOfStream(int which) const;
  // Refuses further samples and wakes every waiting thread.
  void Stop();
  // Writes everything queued, in time order. false when a write failed.
  bool Flush();
  // While flushing, samples are discarded and the queues emptied.
  void SetFlushing(bool flushing);

  std::size_t queued(int stream) const;
  std::size_t max_queued(int stream) const;
  // Bytes of sample buffers held, queued or spare.
  std::size_t held_bytes() const;
  bool failed() const;

 private:
  bool StreamDone(int stream) const { return !live_[stream] || eos_[stream]; }
  void Drain(bool everything);
  void WriteHead(int stream);
  MuxQueueEntry& Slot(int stream, std::size_t i) { return slots_[stream][(head_[stream] + i) % kQueueSlots]; }

  WriteFn write_;
  std::chrono::milliseconds wait_limit_;
  mutable std::mutex mutex_;
  std::condition_variable space_;
  std::array<std::array<MuxQueueEntry, kQueueSlots>, 2> slots_;
  // Buffers of written samples, the last written on top. A new sample takes
  // the top one, so the buffers in use follow the samples queued at once
  // rather than every slot keeping the largest sample that ever passed
  // through it (which grew with the length of the run).
  std::vector<std::vector<std::uint8_t>> spare_;
  std::size_t head_[2] = {0, 0};
  std::size_t count_[2] = {0, 0};
  std::size_t max_count_[2] = {0, 0};
  bool live_[2] = {false, false};
  bool eos_[2] = {false, false};
  bool accepting_ = false;
  bool flushing_ = false;
  bool failed_ = false;
};

}  // namespace boxwright
