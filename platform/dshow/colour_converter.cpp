/*
 * Converts uncompressed video frames between pixel layouts without changing their size. While pins
 * connect, the input type is checked, output types are offered from a fixed list, and the output
 * buffer is sized; after that Transform handles one sample at a time, mapping both buffers to
 * planes and passing them to the scaler. The methods share the current media types of the two
 * pins, so these must be settled before buffers are sized or samples arrive.
 */
#include "dshow/colour_converter.h"

#include <iterator>

#include "dshow/guids.h"

namespace vs::dshow {

namespace {
// GetMediaType indexes this list by position, so its order is the order in which output types are
// offered, RGB32 first.
const GUID* const kOutputs[] = {&MEDIASUBTYPE_RGB32, &MEDIASUBTYPE_RGB24, &MEDIASUBTYPE_YV12,
                                &MEDIASUBTYPE_I420,  &MEDIASUBTYPE_YUY2,  &MEDIASUBTYPE_RGB565,
                                &MEDIASUBTYPE_RGB555, &MEDIASUBTYPE_UYVY, &MEDIASUBTYPE_NV12};

bool Convertible(const CMediaType* mt) {
  if (!(mt->majortype == MEDIATYPE_Video) || PixelFormatOf(mt->subtype) == AV_PIX_FMT_NONE) return false;
  const BITMAPINFOHEADER* bih = mt->BitmapHeader();
  // Height may be negative, which marks a top-down picture, so only zero is refused and the limit
  // applies to the absolute value.
  return bih && bih->biWidth > 0 && bih->biHeight != 0 && bih->biWidth <= 16384 && std::abs(bih->biHeight) <= 16384;
}
}  // namespace

CColourConverter::CColourConverter(IUnknown* outer, HRESULT* result)
    : CTransformFilter("colour converter", outer, CLSID_Colour, result) {}

HRESULT CColourConverter::CreateInstance(IUnknown* outer, REFIID iid, void** object) {
  if (outer) return CLASS_E_NOAGGREGATION;
  HRESULT hr = S_OK;
  return HandOutNew(new (std::nothrow) CColourConverter(nullptr, &hr), hr, iid, object);
}

HRESULT CColourConverter::CheckInputType(const CMediaType* in) {
  return Convertible(in) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CColourConverter::CheckTransform(const CMediaType* in, const CMediaType* out) {
  if (!Convertible(in) || !Convertible(out)) return VFW_E_TYPE_NOT_ACCEPTED;
  const BITMAPINFOHEADER* a = in->BitmapHeader();
  const BITMAPINFOHEADER* b = out->BitmapHeader();
  // Only the magnitude of the height has to match: 480 in and -480 out is accepted, since row
  // order may differ between the two sides.
  return a->biWidth == b->biWidth && std::abs(a->biHeight) == std::abs(b->biHeight) ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CColourConverter::GetMediaType(int position, CMediaType* mt) {
  if (position < 0) return E_INVALIDARG;
  // This is a success code, so a caller testing only for failure would not notice that the list
  // has ended and that mt was not filled.
  if (position >= static_cast<int>(std::size(kOutputs))) return VFW_S_NO_MORE_ITEMS;
  const CMediaType& in = m_pInput->CurrentMediaType();
  const BITMAPINFOHEADER* bih = in.BitmapHeader();
  if (!bih) return E_UNEXPECTED;
  REFERENCE_TIME frame = in.VideoInfo() ? in.VideoInfo()->AvgTimePerFrame
                                        : (in.VideoInfo2() ? in.VideoInfo2()->AvgTimePerFrame : 0);
  *mt = MakeVideoType(*kOutputs[position], bih->biWidth, std::abs(bih->biHeight), frame);
  return S_OK;
}

HRESULT CColourConverter::DecideBufferSize(IMemAllocator* allocator, ALLOCATOR_PROPERTIES* request) {
  const CMediaType& out = m_pOutput->CurrentMediaType();
  const BITMAPINFOHEADER* bih = out.BitmapHeader();
  if (!bih) return E_UNEXPECTED;
  ALLOCATOR_PROPERTIES want = *request, got{};
  want.cBuffers = std::max<LONG>(want.cBuffers, 2);
  // The larger of the request and one full output frame is used, so a bigger request already made
  // is kept.
  want.cbBuffer = std::max<LONG>(want.cbBuffer, static_cast<LONG>(FrameSizeBytes(out.subtype, bih->biWidth, bih->biHeight)));
  if (want.cbAlign <= 0) want.cbAlign = 16;
  HRESULT hr = allocator->SetProperties(&want, &got);
  if (FAILED(hr)) return hr;
  // An allocator may succeed yet grant less than was asked, so the granted size is checked as
  // well.
  return got.cbBuffer >= want.cbBuffer ? S_OK : E_FAIL;
}

HRESULT CColourConverter::Transform(IMediaSample* in, IMediaSample* out) {
  const CMediaType& it = m_pInput->CurrentMediaType();
  const CMediaType& ot = m_pOutput->CurrentMediaType();
  const BITMAPINFOHEADER* a = it.BitmapHeader();
  const BITMAPINFOHEADER* b = ot.BitmapHeader();
  BYTE* src = nullptr;
  BYTE* dst = nullptr;
  in->GetPointer(&src);
  out->GetPointer(&dst);
  uint8_t* sp[4];
  uint8_t* dp[4];
  int ss[4], ds[4];
  // The input is measured by the data it actually carries, the output below by its capacity,
  // because its data length is not set until the conversion is done.
  if (!PicturePlanes(it.subtype, a->biWidth, a->biHeight, src, static_cast<size_t>(in->GetActualDataLength()), sp, ss))
    return VFW_E_BUFFER_OVERFLOW;
  if (!PicturePlanes(ot.subtype, b->biWidth, b->biHeight, dst, static_cast<size_t>(out->GetSize()), dp, ds))
    return VFW_E_BUFFER_OVERFLOW;
  // PicturePlanes was given the signed heights; the scaler takes a plain row count.
  int w = a->biWidth, h = std::abs(a->biHeight);
  if (!scaler_.Scale(sp, ss, PixelFormatOf(it.subtype), w, h, dp, ds, PixelFormatOf(ot.subtype), w, h)) return E_FAIL;
  // The buffer can be larger than a frame, so the length is set to exactly one frame of the output
  // type.
  out->SetActualDataLength(static_cast<LONG>(FrameSizeBytes(ot.subtype, b->biWidth, b->biHeight)));
  return S_OK;
}

}  // namespace vs::dshow
