// "LAME Audio Encoder": 16-bit PCM in, MP3 out (one or more whole frames
// per sample), through libmp3lame. The FLV chain sets it up through
// IAudioEncoderProperties (contract/mp3_encoder.h) before the graph runs.
#pragma once
#include "components/pcm_encoder_filter.h"
#include "contract/mp3_encoder.h"

namespace vs::components {

class CLameAudioEncoder : public CPcmEncoderFilter, public IAudioEncoderProperties {
 public:
  static HRESULT Create(IUnknown* outer, REFIID iid, void** object);
  CLameAudioEncoder(IUnknown* outer, HRESULT* hr);

  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;

  HRESULT get_Bitrate(DWORD* kbps) override;
  HRESULT set_Bitrate(DWORD kbps) override;
  HRESULT get_SampleRate(DWORD* rate) override;
  HRESULT set_SampleRate(DWORD rate) override;
  HRESULT get_Variable(DWORD* variable) override;
  HRESULT set_Variable(DWORD variable) override;
  HRESULT get_ChannelMode(DWORD* mode) override;
  HRESULT set_ChannelMode(DWORD mode) override;

 protected:
  const WAVEFORMATEX* PcmInput(const CMediaType& mt) const override;
  const GUID& OutputSubtype() const override { return MEDIASUBTYPE_MP3; }
  void DescribeOutput(const WAVEFORMATEX& in, WAVEFORMATEX* out) const override;
  LONG OutputBufferBytes() const override { return 8192; }  // one frame is at most 1441 bytes
  vs::mux::PcmFrameEncoder::Settings EncoderSettings(const WAVEFORMATEX& in) override;
  std::size_t Pack(const std::vector<EncodedFrame>& frames, std::size_t first, BYTE* buffer, std::size_t capacity,
                   std::size_t* filled) const override;

 private:
  int OutputRate() const;
  int OutputChannels() const;

  DWORD kbps_ = 128, rate_ = 0, variable_ = 0, mode_ = 1;
};

}  // namespace vs::components
