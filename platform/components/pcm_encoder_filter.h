// CPcmEncoderFilter: what the AAC and MP3 encoder filters share. 16-bit PCM
// in, one compressed audio type out; the input goes through an FFmpeg encoder
// (wmf/pcm_frame_encoder.h) in whole frames, each output sample is timed by
// the input samples its frames cover, counted from the first input sample's
// start, and the encoder's last frames go out before the end of stream. A
// subclass names the input it takes, the output it makes and the encoder's
// settings, and packs encoded frames into output samples.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "dshow/transform_filter.h"
#include "wmf/pcm_frame_encoder.h"

namespace vs::components {

class CPcmEncoderFilter : public CTransformFilter {
 public:
  ~CPcmEncoderFilter() override;

  HRESULT CheckInputType(const CMediaType* in) override;
  HRESULT CheckTransform(const CMediaType* in, const CMediaType* out) override;
  HRESULT GetMediaType(int position, CMediaType* mt) override;
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
  HRESULT StartStreaming() override;
  HRESULT StopStreaming() override;
  HRESULT Receive(IMediaSample* sample) override;
  HRESULT EndOfStream() override;

 protected:
  CPcmEncoderFilter(const char* name, IUnknown* outer, REFCLSID clsid, HRESULT* hr);

  // One encoded frame and the input samples (at the output rate) it covers.
  struct EncodedFrame {
    std::vector<std::uint8_t> data;
    int samples = 0;
  };

  // The format of an input the filter takes, or null.
  virtual const WAVEFORMATEX* PcmInput(const CMediaType& mt) const = 0;
  virtual const GUID& OutputSubtype() const = 0;
  // The output format for the connected input (wFormatTag, channels, rate, bytes per second, bits).
  virtual void DescribeOutput(const WAVEFORMATEX& in, WAVEFORMATEX* out) const = 0;
  // The smallest output buffer, in bytes.
  virtual LONG OutputBufferBytes() const = 0;
  // The encoder's settings for the connected input; their sample rate times the output.
  virtual vs::mux::PcmFrameEncoder::Settings EncoderSettings(const WAVEFORMATEX& in) = 0;
  // Samples one packet of the encoder covers (the packet's own length, else a frame).
  virtual int SamplesCovered(const AVPacket& packet) const;
  // Packs frames from first on into buffer (capacity bytes): how many it
  // took (0 when the first does not fit) and the bytes it filled.
  virtual std::size_t Pack(const std::vector<EncodedFrame>& frames, std::size_t first, BYTE* buffer,
                           std::size_t capacity, std::size_t* filled) const = 0;

  // The input format of the connected input pin, or null.
  const WAVEFORMATEX* ConnectedInput() const;
  const vs::mux::PcmFrameEncoder* Encoder() const { return encoder_.get(); }

 private:
  HRESULT OpenEncoder();
  void CloseEncoder();
  vs::mux::PcmFrameEncoder::PacketSink KeepFrames();
  HRESULT DeliverFrames();

  std::unique_ptr<vs::mux::PcmFrameEncoder> encoder_;
  std::vector<EncodedFrame> frames_;  // encoded, waiting for delivery
  int output_rate_ = 44100;
  bool have_origin_ = false;
  REFERENCE_TIME origin_ = 0;
  std::int64_t samples_out_ = 0;
};

}  // namespace vs::components
