// The sound of one file source of an audio group, converted to the group's
// rate and channel count as interleaved 16-bit samples, read by sample
// position from the media's start; silence where the media has none.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "dshow/stream_decoder.h"

struct SwrContext;

namespace vs::des {

class AudioSourceReader {
 public:
  AudioSourceReader();
  ~AudioSourceReader();
  AudioSourceReader(const AudioSourceReader&) = delete;
  AudioSourceReader& operator=(const AudioSourceReader&) = delete;

  bool Open(const std::string& path, int samples_per_sec, int channels);
  // Fills `frames` frames from sample position `position` (in the group's
  // rate, counted from the media's start).
  void Read(std::int64_t position, std::size_t frames, std::int16_t* out);

 private:
  bool DecodeMore();  // appends converted samples to buffer_
  void Restart(std::int64_t position);
  // Samples before the read position are no longer needed.
  void DropBefore(std::int64_t position);
  dshow::StreamDecoder stream_;
  SwrContext* resampler_ = nullptr;
  AVFrame* frame_ = nullptr;
  int rate_ = 0, channels_ = 0;
  std::vector<std::int16_t> buffer_;  // interleaved, starting at buffer_start_
  std::int64_t buffer_start_ = 0;
  bool positioned_ = false;  // buffer_start_ is known
  bool ended_ = false;
  bool started_ = false;
};

}  // namespace vs::des
