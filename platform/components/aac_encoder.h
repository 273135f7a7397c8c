// "Varnoth AAC Encoder": 16-bit PCM in, AAC low complexity out, packed for
// the MP4 writer: each output sample is a 256-byte header listing up to 63
// raw frames (a 16-bit present flag and a 16-bit length each, from byte 4),
// followed by those frames. Every frame covers 1024 samples; output times
// count frames from the first input sample's start.
#pragma once
#include "components/pcm_encoder_filter.h"
#include "contract/varnoth_encoders.h"

namespace vs::components {

class CVarnothAacEncoder : public CPcmEncoderFilter, public IVarnothAacEncoder {
 public:
  static HRESULT Create(IUnknown* outer, REFIID iid, void** object);
  CVarnothAacEncoder(IUnknown* outer, HRESULT* hr);

  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;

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

 protected:
  const WAVEFORMATEX* PcmInput(const CMediaType& mt) const override;
  const GUID& OutputSubtype() const override { return MEDIASUBTYPE_AAC; }
  void DescribeOutput(const WAVEFORMATEX& in, WAVEFORMATEX* out) const override;
  LONG OutputBufferBytes() const override;
  vs::mux::PcmFrameEncoder::Settings EncoderSettings(const WAVEFORMATEX& in) override;
  int SamplesCovered(const AVPacket& packet) const override;
  std::size_t Pack(const std::vector<EncodedFrame>& frames, std::size_t first, BYTE* buffer, std::size_t capacity,
                   std::size_t* filled) const override;

 private:
  LONG Kbps() const;

  LONG kbps_ = 0, quality_ = 0, rate_control_ = kRateControlAverage;
  bool kbps_fixed_ = false;
  int channels_ = 0, rate_ = 0;  // of the stream being encoded
};

}  // namespace vs::components
