#include "mp4_mux_session.h"

namespace boxwright {

void Mp4MuxSession::Clear() {
  open_ = false;
  last_end_[0] = last_end_[1] = 0;
  video_end_ = audio_end_ = 0;
  frames_[0] = frames_[1] = 0;
}

int Mp4MuxSession::Open(const std::string& path, const Mp4TrackSetup& setup) {
  Clear();
  if (writer_.Open(path, setup) != 0) return -1;
  open_ = true;
  return 0;
}

int Mp4MuxSession::Open(std::unique_ptr<Mp4OutputFile> output, const Mp4TrackSetup& setup) {
  Clear();
  if (writer_.Open(std::move(output), setup) != 0) return -1;
  open_ = true;
  return 0;
}

bool Mp4MuxSession::Write(int stream, std::int64_t start, std::int64_t end, std::uint8_t* data, std::size_t length) {
  if (!open_) return false;
  if (stream != kVideo && stream != kAudio) return true;
  // A sample must end after its predecessor: one that ends earlier or at the
  // same time would add a sample without adding time, and the header's
  // duration would no longer match the sample table. It is dropped.
  if (end <= last_end_[stream]) return true;
  if (stream == kVideo) {
    std::int64_t written = writer_.AddSample(data, CMp4FileWriter::kVideoTrack, length);
    if (written < 0) return false;
    if (written == 0) return true;  // not a sample (no start code): dropped, no time added
    last_end_[kVideo] = end;
    ++frames_[kVideo];
    video_end_ = end;
    return true;
  }
  last_end_[kAudio] = end;
  // Walk the frame table; a frame that would reach past the sample is cut
  // off together with everything after it.
  std::size_t offset = AacSampleHeader::kSize;
  for (std::size_t i = 0; i < AacSampleHeader::kMaxEntries && offset < length; ++i) {
    const std::uint8_t* entry = data + AacSampleHeader::kFirstEntry + 4 * i;
    std::uint16_t present = static_cast<std::uint16_t>(entry[0] | entry[1] << 8);
    std::size_t frame = static_cast<std::size_t>(entry[2] | entry[3] << 8);
    if (present == 0 || frame > length - offset) break;
    if (frame > 0) {
      if (writer_.AddSample(data + offset, CMp4FileWriter::kAudioTrack, frame) < 0) return false;
      ++frames_[kAudio];
    }
    offset += frame;
  }
  audio_end_ = end;
  return true;
}

int Mp4MuxSession::Finish() {
  int result = open_ ? writer_.Finish(video_end_, audio_end_) : -1;
  if (!open_) writer_.Reset();
  Clear();
  return result;
}

void Mp4MuxSession::Abandon() {
  writer_.Reset();
  Clear();
}

}  // namespace boxwright
