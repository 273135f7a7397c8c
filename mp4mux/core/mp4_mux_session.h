// One output file fed with samples in the encoders' private layout: H.264
// byte stream (the first sample ending in the time-base trailer) and audio
// samples made of a frame table header and raw AAC frames.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "mp4_file_writer.h"

namespace boxwright {

// The encoders' audio sample: a 256-byte header whose entries from byte 4 on
// (u16 present flag, u16 frame length, little-endian) describe the raw AAC
// frames that follow from byte 256.
struct AacSampleHeader {
  static constexpr std::size_t kSize = 256;
  static constexpr std::size_t kFirstEntry = 4;
  // The entries that fit in the header; a 64th would overlap the first frame.
  static constexpr std::size_t kMaxEntries = (kSize - kFirstEntry) / 4;
};

class Mp4MuxSession {
 public:
  static constexpr int kVideo = 0;
  static constexpr int kAudio = 1;

  // 0 on success, -1 when the file cannot be created (errno tells why).
  int Open(const std::string& path, const Mp4TrackSetup& setup);
  int Open(std::unique_ptr<Mp4OutputFile> output, const Mp4TrackSetup& setup);
  bool is_open() const { return open_; }

  // Writes one encoder sample. A sample that does not end after its
  // predecessor in the same stream is dropped, as is a video sample that
  // does not begin with a start code; neither moves the stream's end time.
  // false when the output failed.
  bool Write(int stream, std::int64_t start, std::int64_t end, std::uint8_t* data, std::size_t length);

  // Completes the file: 0, or -1 when nothing could be completed. Afterwards
  // the session is closed and can open the next file.
  int Finish();
  // Drops the unfinished file.
  void Abandon();

  std::int64_t video_end() const { return video_end_; }
  std::int64_t audio_end() const { return audio_end_; }
  std::uint64_t frames_written(int stream) const { return frames_[stream]; }
  const CMp4FileWriter& writer() const { return writer_; }

 private:
  void Clear();

  CMp4FileWriter writer_;
  bool open_ = false;
  std::int64_t last_end_[2] = {0, 0};
  std::int64_t video_end_ = 0;
  std::int64_t audio_end_ = 0;
  std::uint64_t frames_[2] = {0, 0};
};

}  // namespace boxwright
