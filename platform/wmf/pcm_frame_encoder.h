// 16-bit interleaved PCM into an FFmpeg audio encoder's fixed-size frames:
// resampled to the encoder's rate, channel count and sample format, queued,
// cut into whole frames (the last one padded with silence), and every packet
// handed to a sink. Shared by the writers' audio streams and the AAC and MP3
// encoder filters.
#pragma once
#include <cstdint>
#include <functional>

#include "com/hresult.h"

extern "C" {
#include <libavutil/samplefmt.h>
struct AVAudioFifo;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwrContext;
}

namespace vs::mux {

class PcmFrameEncoder {
 public:
  struct Settings {
    const char* encoder = nullptr;  // FFmpeg encoder name
    int sample_rate = 44100;
    int channels = 2;
    AVSampleFormat format = AV_SAMPLE_FMT_FLTP;
    std::int64_t bit_rate = 0;      // 0 with quality > 0: constant quality
    int quality = 0;
    int profile = -99;              // the encoder's default
    bool global_header = false;     // codec headers kept out of band
  };
  using PacketSink = std::function<HRESULT(AVPacket*)>;

  PcmFrameEncoder() = default;
  ~PcmFrameEncoder();
  PcmFrameEncoder(const PcmFrameEncoder&) = delete;
  PcmFrameEncoder& operator=(const PcmFrameEncoder&) = delete;

  HRESULT Open(const Settings& settings, int input_rate, int input_channels);
  AVCodecContext* Codec() const { return codec_; }
  int FrameSize() const;
  // Queues the samples and encodes every whole frame.
  HRESULT Push(const std::uint8_t* pcm, std::size_t bytes, const PacketSink& sink);
  // Encodes what is left (padded) and drains the encoder.
  HRESULT Finish(const PacketSink& sink);

 private:
  HRESULT Convert(const std::uint8_t* const* data, int samples);
  HRESULT EncodeFrames(bool final, const PacketSink& sink);
  HRESULT Send(AVFrame* frame, const PacketSink& sink);

  AVCodecContext* codec_ = nullptr;
  SwrContext* resampler_ = nullptr;
  AVAudioFifo* fifo_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  int input_channels_ = 2;
  std::int64_t next_pts_ = 0;
};

}  // namespace vs::mux
