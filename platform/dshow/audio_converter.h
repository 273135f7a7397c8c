// The audio format converter: interleaved PCM of one rate, channel count and
// sample size into another, inserted by the graph when two audio pins share
// no type. Sample times pass through unchanged.
#pragma once
#include <vector>

#include "dshow/audio_resampler.h"
#include "dshow/transform_filter.h"

namespace vs::dshow {

class CAudioConverter : public CTransformFilter {
 public:
  CAudioConverter(IUnknown* outer, HRESULT* result);
  DECLARE_IUNKNOWN
  static HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object);

  HRESULT CheckInputType(const CMediaType* in) override;
  HRESULT CheckTransform(const CMediaType* in, const CMediaType* out) override;
  HRESULT GetMediaType(int position, CMediaType* mt) override;
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
  HRESULT Transform(IMediaSample* in, IMediaSample* out) override;
  HRESULT StartStreaming() override;

 private:
  AudioResampler resampler_;
  std::vector<BYTE> converted_;
};

}  // namespace vs::dshow
