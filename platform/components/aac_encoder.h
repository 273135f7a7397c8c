// "Varnoth AAC Encoder": 16-bit PCM in, AAC low complexity out, packed for
// the MP4 writer: each output sample is a 256-byte header listing up to 63
// raw frames (a 16-bit present flag and a 16-bit length each, from byte 4),
// followed by those frames. Every frame covers 1024 samples; output times
// count frames from the first input sample's start.
#pragma once
#include <memory>
#include <vector>

#include "contract/varnoth_encoders.h"
#include "dshow/transform_filter.h"
#include "wmf/pcm_frame_encoder.h"

namespace vs::components {

class CVarnothAacEncoder : public CTransformFilter, public IVarnothAacEncoder {
 public:
  static HRESULT Create(IUnknown* outer, REFIID iid, void** object);
  CVarnothAacEncoder(IUnknown* outer, HRESULT* hr);
  ~CVarnothAacEncoder() override;

  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;

  HRESULT CheckInputType(const CMediaType* in) override;
  HRESULT CheckTransform(const CMediaType* in, const CMediaType* out) override;
  HRESULT GetMediaType(int position, CMediaType* mt) override;
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
  HRESULT StartStreaming() override;
  HRESULT StopStreaming() override;
  HRESULT Receive(IMediaSample* sample) override;
  HRESULT EndOfStream() override;

  HRESULT get_Channels(LONG* channels) override;
  HRESULT put_Channels(LONG channels) override;
  HRESULT get_OutputFormat(LONG* format) override;
  HRESULT put_OutputFormat(LONG format) override;
  HRESULT get_SampleRate(LONG* rate) override;
  HRESULT put_SampleRate(LONG rate) override;
  HRESULT get_ObjectType(LONG* type) override;
  HRESULT put_ObjectType(LONG type) override;
  HRESULT get_Quality(LONG* quality) override;
  HRESULT put_Quality(LONG quality) override;
  HRESULT get_Bitrate(LONG* kbps) override;
  HRESULT put_Bitrate(LONG kbps) override;
  HRESULT get_RateControl(LONG* mode) override;
  HRESULT put_RateControl(LONG mode) override;

  static constexpr int kMaxFramesPerSample = 63;
  static constexpr int kHeaderBytes = 256;

 private:
  HRESULT OpenEncoder();
  void CloseEncoder();
  vs::mux::PcmFrameEncoder::PacketSink KeepFrames();
  HRESULT DeliverFrames();

  LONG kbps_ = 0, quality_ = 0, rate_control_ = kRateControlAverage;
  bool kbps_fixed_ = false;

  std::unique_ptr<vs::mux::PcmFrameEncoder> encoder_;
  int channels_ = 0, rate_ = 0;
  std::vector<std::vector<std::uint8_t>> frames_;  // encoded, waiting for delivery
  bool have_origin_ = false;
  REFERENCE_TIME origin_ = 0;
  std::int64_t frames_delivered_ = 0;
};

}  // namespace vs::components
