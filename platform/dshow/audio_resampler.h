// Interleaved PCM conversion through libswresample: decoded frames or PCM
// buffers of one format into PCM of another (rate, channels, sample size).
#pragma once
#include <vector>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}
#include "dshow/media_type.h"

struct SwrContext;
struct AVFrame;

namespace vs::dshow {

struct PcmFormat {
  int rate = 0;
  int channels = 0;
  AVSampleFormat sample_format = AV_SAMPLE_FMT_NONE;  // packed formats only for buffers
  bool operator==(const PcmFormat&) const = default;
};

// The PCM format a WAVEFORMATEX describes (8-bit unsigned, 16/32-bit integer,
// 32-bit float); sample_format NONE when it is not plain PCM.
PcmFormat PcmFormatOf(const WAVEFORMATEX& wave);

class AudioResampler {
 public:
  AudioResampler() = default;
  ~AudioResampler();
  AudioResampler(const AudioResampler&) = delete;
  AudioResampler& operator=(const AudioResampler&) = delete;

  // Appends the converted samples of a decoded frame to out (packed bytes).
  bool ConvertFrame(const AVFrame* frame, const PcmFormat& target, std::vector<BYTE>* out);
  // Appends the conversion of interleaved PCM bytes.
  bool ConvertBuffer(const BYTE* data, size_t bytes, const PcmFormat& source, const PcmFormat& target,
                     std::vector<BYTE>* out);
  // Drops what the resampler holds back (after a seek).
  void Reset();

 private:
  bool Prepare(const AVChannelLayout& in_layout, AVSampleFormat in_format, int in_rate, const PcmFormat& target);
  bool Run(const uint8_t** input, int in_samples, const PcmFormat& target, std::vector<BYTE>* out);

  SwrContext* context_ = nullptr;
  AVChannelLayout in_layout_{};
  AVSampleFormat in_format_ = AV_SAMPLE_FMT_NONE;
  int in_rate_ = 0;
  PcmFormat target_{};
};

}  // namespace vs::dshow
