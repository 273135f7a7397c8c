// The FLV writer filter the FLV chain names as its output type: uncompressed
// video, which it encodes itself, and MP3 (or 16-bit PCM, which it encodes to
// MP3) into a Flash Video file. The video codec is Sorenson H.263 (FLV1),
// the one Flash Video codec FFmpeg can encode; On2 VP6 cannot be written.
// Its configuration interface is in contract/flv_writer.h.
#pragma once
#include "contract/flv_writer.h"
#include "wmf/writer_filter.h"

namespace vs::components {

class CFlvWriter : public vs::mux::CWriterFilter, public IFlvWriterConfig {
 public:
  static HRESULT Create(IUnknown* outer, REFIID iid, void** object);
  CFlvWriter(IUnknown* outer, HRESULT* hr);
  ~CFlvWriter() override;

  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;

  HRESULT SetVideoFormat(LONG width, LONG height, double frames_per_second, LONG bits_per_second) override;
  HRESULT SetAudioFormat(LONG samples_per_second, LONG channels, LONG bits_per_sample, LONG bits_per_second) override;
  HRESULT SetOutputPath(const OLECHAR* path) override;

  bool AcceptsInput(const CMediaType& mt) override;

 protected:
  const char* ContainerFormat() override { return "flv"; }
  vs::mux::StreamEncoder* AddStream(vs::mux::MediaOutput* output, const CMediaType& input, HRESULT* hr) override;

 private:
  vs::mux::VideoEncoding video_;
  vs::mux::AudioEncoding audio_;
};

}  // namespace vs::components
