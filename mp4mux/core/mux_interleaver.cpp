/*
 * Copies each pushed sample into its stream's ring of slots and passes samples to the write
 * callback in order of start time. Push, EndOfStream and Flush all end in Drain, which picks the
 * next head and lets WriteHead write and remove it. One mutex guards all state and stays held
 * during the callback, so the callback must not call back into this object. Start must come before
 * the first Push, and a failed write makes the run fail until the next Start.
 */
#include "mux_interleaver.h"

#include <cstring>
#include <utility>

namespace boxwright {

MuxInterleaver::MuxInterleaver(WriteFn write, std::chrono::milliseconds wait_limit)
    : write_(std::move(write)), wait_limit_(wait_limit) {
  // There are never more buffers than slots, as a new one is made only when the slot and spare_
  // are both empty, so push_back in WriteHead never reallocates.
  spare_.reserve(2 * kQueueSlots);
}

void MuxInterleaver::Start(bool video_live, bool audio_live) {
  std::lock_guard lock(mutex_);
  for (int s : {kVideo, kAudio}) {
    head_[s] = count_[s] = max_count_[s] = 0;
    eos_[s] = false;
  }
  live_[kVideo] = video_live;
  live_[kAudio] = audio_live;
  accepting_ = true;
  flushing_ = false;
  failed_ = false;
}

MuxInterleaver::PushResult MuxInterleaver::Push(int stream, std::int64_t start, std::int64_t end,
                                                const std::uint8_t* data, std::size_t length) {
  if (stream != kVideo && stream != kAudio) return PushResult::kDiscarded;
  std::unique_lock lock(mutex_);
  if (!accepting_ || flushing_ || !live_[stream]) return PushResult::kDiscarded;
  if (failed_) return PushResult::kFailed;
  if (stream == kAudio && length <= kEmptyAudioSample) return PushResult::kAccepted;

  const int other = 1 - stream;
  while (count_[stream] == kQueueSlots) {
    if (StreamDone(other)) {
      Drain(false);
      continue;
    }
    // Waiting releases the mutex, so the other stream's thread can push and drain. The predicate
    // names each change that must end the wait.
    if (!space_.wait_for(lock, wait_limit_, [&] {
          return count_[stream] < kQueueSlots || !accepting_ || flushing_ || failed_ || StreamDone(other);
        })) {
      // The other stream has stalled: let the oldest sample go out of turn.
      WriteHead(stream);
    }
    if (!accepting_ || flushing_) return PushResult::kDiscarded;
    if (failed_) return PushResult::kFailed;
  }
  // The Drain call in the loop can fail and still free a slot, which ends the loop without passing
  // the check inside it.
  if (failed_) return PushResult::kFailed;

  // Looked up only after the wait, because head_ may have moved meanwhile. With head_ at 149 and 3
  // samples queued, the new one goes to slot (149 + 3) % 150 = 2.
  MuxQueueEntry& slot = Slot(stream, count_[stream]);
  if (slot.data.empty() && !spare_.empty()) {
    slot.data = std::move(spare_.back());
    spare_.pop_back();
  }
  try {
    // Buffers grow but never shrink, so the sample's real size is kept in slot.length.
    if (slot.data.size() < length) slot.data.resize(length);
  } catch (const std::bad_alloc&) {
    failed_ = true;
    return PushResult::kFailed;
  }
  std::memcpy(slot.data.data(), data, length);
  slot.start = start;
  slot.end = end;
  slot.length = length;
  ++count_[stream];
  if (count_[stream] > max_count_[stream]) max_count_[stream] = count_[stream];
  Drain(false);
  return failed_ ? PushResult::kFailed : PushResult::kAccepted;
}

void MuxInterleaver::WriteHead(int stream) {
  MuxQueueEntry& entry = Slot(stream, 0);
  // After a failure the entry is still removed, just not written, so Drain always comes to an end.
  if (!failed_ && !write_(stream, entry.start, entry.end, entry.data.data(), entry.length)) failed_ = true;
  if (!entry.data.empty()) spare_.push_back(std::exchange(entry.data, {}));
  head_[stream] = (head_[stream] + 1) % kQueueSlots;
  --count_[stream];
  space_.notify_all();
}

// Writes heads while the order is certain: the earlier of two heads (video
// first on equal times), or any head once the other stream can send nothing
// more. everything: write all that is queued.
void MuxInterleaver::Drain(bool everything) {
  for (;;) {
    bool video = count_[kVideo] > 0, audio = count_[kAudio] > 0;
    // With video at 0 and 400000 and audio at 200000, video 0 and audio 200000 are written. Video
    // 400000 then stays, since an earlier audio sample may still come.
    if (video && audio) {
      WriteHead(Slot(kAudio, 0).start < Slot(kVideo, 0).start ? kAudio : kVideo);
    } else if (video && (everything || StreamDone(kAudio))) {
      WriteHead(kVideo);
    } else if (audio && (everything || StreamDone(kVideo))) {
      WriteHead(kAudio);
    } else {
      return;
    }
  }
}

void MuxInterleaver::EndOfStream(int stream) {
  if (stream != kVideo && stream != kAudio) return;
  std::lock_guard lock(mutex_);
  eos_[stream] = true;
  Drain(false);
  space_.notify_all();
}

bool MuxInterleaver::IsEndOfStream(int which) const {
  std::lock_guard lock(mutex_);
  if (which == 2) return eos_[kVideo] && eos_[kAudio];
  return (which == kVideo || which == kAudio) && eos_[which];
}

void MuxInterleaver::Stop() {
  std::lock_guard lock(mutex_);
  accepting_ = false;
  space_.notify_all();
}

bool MuxInterleaver::Flush() {
  std::lock_guard lock(mutex_);
  Drain(true);
  return !failed_;
}

void MuxInterleaver::SetFlushing(bool flushing) {
  std::lock_guard lock(mutex_);
  flushing_ = flushing;
  if (flushing) {
    // Only the counters are reset. The slots keep their buffers, which Push reuses in place.
    for (int s : {kVideo, kAudio}) head_[s] = count_[s] = 0;
  }
  space_.notify_all();
}

std::size_t MuxInterleaver::queued(int stream) const {
  std::lock_guard lock(mutex_);
  return count_[stream];
}

std::size_t MuxInterleaver::held_bytes() const {
  std::lock_guard lock(mutex_);
  std::size_t bytes = 0;
  for (const auto& stream : slots_)
    for (const auto& slot : stream) bytes += slot.data.capacity();
  for (const auto& buffer : spare_) bytes += buffer.capacity();
  return bytes;
}

std::size_t MuxInterleaver::max_queued(int stream) const {
  std::lock_guard lock(mutex_);
  return max_count_[stream];
}

bool MuxInterleaver::failed() const {
  std::lock_guard lock(mutex_);
  return failed_;
}

}  // namespace boxwright
