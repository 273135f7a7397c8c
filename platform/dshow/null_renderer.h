// "Null Renderer": takes any media type and discards the samples at their
// presentation time, so a graph ending in it still plays at real-time pace
// (or as fast as it can without a clock).
#pragma once
#include "dshow/renderer_base.h"

namespace vs::dshow {

class CNullRenderer : public CRendererBase {
 public:
  CNullRenderer(IUnknown* outer, HRESULT* result);
  DECLARE_IUNKNOWN
  static HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object);
  HRESULT CheckMediaType(const CMediaType* mt) override;
  HRESULT DoRenderSample(IMediaSample* sample) override { return S_OK; }
};

}  // namespace vs::dshow
