// "LAME Audio Encoder": 16-bit PCM in, MP3 out (one or more whole frames
// per sample), through libmp3lame. The FLV chain sets it up through
// IAudioEncoderProperties (contract/mp3_encoder.h) before the graph runs.
#pragma once
#include <memory>
#include <vector>

#include "contract/mp3_encoder.h"
#include "dshow/transform_filter.h"
#include "wmf/pcm_frame_encoder.h"

namespace vs::components {

class CLameAudioEncoder : public CTransformFilter, public IAudioEncoderProperties {
 public:
  static HRESULT Create(IUnknown* outer, REFIID iid, void** object);
  CLameAudioEncoder(IUnknown* outer, HRESULT* hr);
  ~CLameAudioEncoder() override;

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

  HRESULT get_Bitrate(DWORD* kbps) override;
  HRESULT set_Bitrate(DWORD kbps) override;
  HRESULT get_SampleRate(DWORD* rate) override;
  HRESULT set_SampleRate(DWORD rate) override;
  HRESULT get_Variable(DWORD* variable) override;
  HRESULT set_Variable(DWORD variable) override;
  HRESULT get_ChannelMode(DWORD* mode) override;
  HRESULT set_ChannelMode(DWORD mode) override;

 private:
  int OutputRate() const;
  int OutputChannels() const;
  HRESULT OpenEncoder();
  void CloseEncoder();
  vs::mux::PcmFrameEncoder::PacketSink KeepPackets();
  HRESULT DeliverPackets();

  DWORD kbps_ = 128, rate_ = 0, variable_ = 0, mode_ = 1;
  std::unique_ptr<vs::mux::PcmFrameEncoder> encoder_;
  int out_rate_ = 44100;
  std::vector<std::pair<std::vector<std::uint8_t>, int>> packets_;  // data and samples covered
  bool have_origin_ = false;
  REFERENCE_TIME origin_ = 0;
  std::int64_t samples_out_ = 0;
};

}  // namespace vs::components
