// Real H.264 and AAC test material in the layout the engine's encoders hand
// to the writer: each video sample an access unit with 4-byte start codes
// (the first followed by the little-endian time base), each audio sample a
// 256-byte frame table followed by raw AAC frames.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

namespace boxwright::test {

struct EncodedSample {
  std::int64_t start = 0;  // 100-ns units
  std::int64_t end = 0;
  std::vector<std::uint8_t> data;
};

struct EncodeOptions {
  int width = 320;
  int height = 240;
  int fps = 30;
  double seconds = 4.0;
  const char* preset = "veryfast";  // veryfast gives High profile, ultrafast Baseline
  int gop = 30;
  int sample_rate = 44100;
  int channels = 2;
  int frames_per_audio_sample = 4;
  bool audio = true;
};

struct EncodedStreams {
  EncodeOptions options;
  std::vector<EncodedSample> video;  // encoder layout, first with trailer
  std::vector<EncodedSample> audio;  // encoder layout
  std::vector<std::vector<std::uint8_t>> video_frames;  // Annex B, 4-byte codes
  std::vector<bool> video_key;
  std::vector<std::vector<std::uint8_t>> aac_frames;  // raw
  std::vector<std::uint8_t> sps;  // first SPS NAL unit, header included
  std::uint32_t time_base = 0;    // fps x 10000
  std::int64_t video_end() const { return video.empty() ? 0 : video.back().end; }
  std::int64_t audio_end() const { return audio.empty() ? 0 : audio.back().end; }
};

// Encodes a moving test picture and a tone with libx264 and the native AAC
// encoder. Results are cached per option set for the life of the process.
const EncodedStreams& Encode(const EncodeOptions& options);

// Packs raw AAC frames into one encoder audio sample.
std::vector<std::uint8_t> PackAudioSample(const std::vector<const std::vector<std::uint8_t>*>& frames);

}  // namespace boxwright::test
