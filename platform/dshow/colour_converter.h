// "Color Space Converter": uncompressed video from one layout to another at
// the same size (RGB32, RGB24, RGB565, RGB555, YV12, I420, YUY2, UYVY, NV12),
// inserted by the graph when two pins share no video type.
#pragma once
#include "dshow/picture.h"
#include "dshow/transform_filter.h"

namespace vs::dshow {

class CColourConverter : public CTransformFilter {
 public:
  CColourConverter(IUnknown* outer, HRESULT* result);
  DECLARE_IUNKNOWN
  static HRESULT CreateInstance(IUnknown* outer, REFIID iid, void** object);

  HRESULT CheckInputType(const CMediaType* in) override;
  HRESULT CheckTransform(const CMediaType* in, const CMediaType* out) override;
  HRESULT GetMediaType(int position, CMediaType* mt) override;
  HRESULT DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) override;
  HRESULT Transform(IMediaSample* in, IMediaSample* out) override;

 private:
  PictureScaler scaler_;
};

}  // namespace vs::dshow
