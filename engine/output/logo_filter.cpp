/*
 * Keeps a logo and its opacity and blends them into the YV12 frames handed to Transform. The load
 * methods fill logo_, and CheckInputType records whether the frames are YV12; Transform needs both
 * and otherwise leaves the frame alone.
 */
#include "logo_filter.h"

#include "base/atomic_file.h"
#include "base/paths.h"
#include "base/utf.h"
#include "logo_blend.h"

namespace vidrune {

CLogoFilter::CLogoFilter(IUnknown* outer, HRESULT* result)
    : CTransInPlaceFilter(nullptr, outer, GUID_NULL, result, true) {}

CLogoFilter::~CLogoFilter() = default;

HRESULT CLogoFilter::LoadLogoFile(int enabled, int x, int y, int width, int height, const char16_t* path) {
  if (!path) return E_FAIL;
  std::string bytes;
  std::string native = vs::ResolvePathIgnoreCase(vs::ToNativePath(vs::Utf16ToUtf8(path)));
  if (!vs::ReadWholeFile(native, bytes)) return E_FAIL;
  return LoadLogoBuffer(enabled, x, y, width, height, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

HRESULT CLogoFilter::LoadLogoBuffer(int enabled, int x, int y, int width, int height, const std::uint8_t* image,
                                    std::size_t size) {
  LogoPlanes planes;
  if (!MakeLogoPlanes(image, size, x, y, width, height, &planes)) return E_FAIL;
  logo_ = std::move(planes);
  // A logo of zero width or height also counts as loaded; its planes are empty, and BlendLogo
  // returns at once.
  loaded_ = true;
  enabled_ = enabled;
  return S_OK;
}

HRESULT CLogoFilter::SetAlpha(int opacity) {
  // Any value is accepted, and Opacity() hands it back as given: 300 stays 300 here but blends as
  // 255.
  opacity_ = opacity;
  return S_OK;
}

HRESULT CLogoFilter::CheckInputType(const CMediaType* mt) {
  if (!mt || mt->majortype != MEDIATYPE_Video) return S_FALSE;
  if (mt->formattype != FORMAT_VideoInfo && mt->formattype != FORMAT_VideoInfo2) return S_FALSE;
  if (mt->subtype == MEDIASUBTYPE_YV12) {
    yv12_mode_ = true;
  } else if (mt->subtype != MEDIASUBTYPE_RGB24) {
    yv12_mode_ = false;
  }
  return S_OK;
}

HRESULT CLogoFilter::Transform(IMediaSample* sample) {
  BYTE* buffer = nullptr;
  // Each early exit answers S_OK, so a frame that cannot be stamped is not reported as an error.
  if (!sample || FAILED(sample->GetPointer(&buffer)) || !buffer) return S_OK;
  const BITMAPINFOHEADER* header = m_pInput ? m_pInput->CurrentMediaType().BitmapHeader() : nullptr;
  if (!header) return S_OK;
  frame_width_ = header->biWidth;
  // A negative height marks a top-down picture; only its magnitude matters here.
  frame_height_ = header->biHeight < 0 ? -header->biHeight : header->biHeight;
  if (!yv12_mode_ || !loaded_) return S_OK;
  // An overall opacity outside 0..255 is held to that range when blending.
  int opacity = opacity_ < 0 ? 0 : (opacity_ > 255 ? 255 : opacity_);
  long actual = sample->GetActualDataLength();
  Yv12Layout layout = LocateYv12Planes(frame_width_, frame_height_, header->biPlanes, header->biSizeImage,
                                       header->biBitCount, actual);
  // The sample's capacity bounds the writes, while the actual data length only helps to pick the
  // layout. A size of 0 makes BlendLogo return without drawing.
  long size = sample->GetSize();
  BlendLogo(buffer, static_cast<std::size_t>(size > 0 ? size : 0), layout, logo_, opacity);
  return S_OK;
}

}  // namespace vidrune
