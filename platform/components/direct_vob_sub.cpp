/*
 * Draws the captions of a subtitle file directly into the video samples passing through.
 * put_FileName loads the track, NewSegment records where the current segment starts, and Transform
 * adds that to each sample's time to find the caption to blend. A mutex lets the file be changed
 * while frames flow; a sample that cannot be drawn on is passed along with success, so missing
 * captions do not stop the video.
 */
#include "components/direct_vob_sub.h"

#include <algorithm>

#include "base/paths.h"
#include "base/utf.h"
#include "com/object.h"
#include "components/subtitle_blend.h"

namespace vs::components {

HRESULT CDirectVobSub::Create(IUnknown* outer, REFIID iid, void** object) {
  return CreateAggregatableInstance<CDirectVobSub>(outer, iid, object);
}

CDirectVobSub::CDirectVobSub(IUnknown* outer, HRESULT* hr)
    : CTransInPlaceFilter("DirectVobSub", outer, CLSID_DirectVobSub, hr) {
  vs::ModuleLock();
}

CDirectVobSub::~CDirectVobSub() { vs::ModuleUnlock(); }

HRESULT CDirectVobSub::NonDelegatingQueryInterface(REFIID iid, void** object) {
  if (iid == IDirectVobSub::iid) return GetInterface(static_cast<IDirectVobSub*>(this), object);
  return CTransInPlaceFilter::NonDelegatingQueryInterface(iid, object);
}

HRESULT CDirectVobSub::CheckInputType(const CMediaType* mt) {
  if (!mt || mt->majortype != MEDIATYPE_Video || !CanBlendSubtitles(mt->subtype)) return VFW_E_TYPE_NOT_ACCEPTED;
  const BITMAPINFOHEADER* header = mt->BitmapHeader();
  return header && header->biWidth > 0 && header->biHeight != 0 ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT CDirectVobSub::NewSegment(REFERENCE_TIME start, REFERENCE_TIME stop, double rate) {
  // Sample times count from the segment's start, so Transform needs this offset to find the place
  // in the subtitle file after a seek.
  segment_start_ = start;
  return CTransInPlaceFilter::NewSegment(start, stop, rate);
}

HRESULT CDirectVobSub::Transform(IMediaSample* sample) {
  const BITMAPINFOHEADER* header = m_pInput->CurrentMediaType().BitmapHeader();
  if (!header) return S_OK;
  PictureLayout layout;
  layout.subtype = m_pInput->CurrentMediaType().subtype;
  layout.width = header->biWidth;
  layout.height = std::abs(header->biHeight);
  // YV12 rows run from the top whatever the sign of the height; only RGB with a positive height is
  // upside down.
  layout.bottom_up = header->biHeight > 0 && layout.subtype != MEDIASUBTYPE_YV12;
  BYTE* data = nullptr;
  REFERENCE_TIME start = 0, stop = 0;
  if (FAILED(sample->GetPointer(&data)) || !data || FAILED(sample->GetTime(&start, &stop))) return S_OK;
  // A sample shorter than its picture is passed on untouched rather than overrun.
  if (static_cast<std::size_t>(sample->GetActualDataLength()) < PictureBytes(layout)) return S_OK;
  std::lock_guard lock(mutex_);
  if (!track_.Loaded()) return S_OK;
  // From 100 ns units to milliseconds: a segment start of 600,000,000 and a sample at 5,000,000
  // give 60,500 ms.
  long long ms = (segment_start_ + start) / 10000;
  BlendSubtitles(track_.Render(layout.width, layout.height, ms), layout, data);
  return S_OK;
}

HRESULT CDirectVobSub::get_FileName(OLECHAR* name) {
  if (!name) return E_POINTER;
  std::lock_guard lock(mutex_);
  std::size_t n = std::min(file_name_.size(), kLongestSubtitlePath);
  // The caller's buffer needs room for kLongestSubtitlePath characters and the closing zero.
  std::copy_n(file_name_.data(), n, name);
  name[n] = 0;
  return S_OK;
}

HRESULT CDirectVobSub::put_FileName(const OLECHAR* name) {
  if (!name) return E_POINTER;
  std::u16string given(name);
  std::lock_guard lock(mutex_);
  if (given.size() > kLongestSubtitlePath) {
    // A path that is too long also drops the track loaded before, so no captions of the old file
    // linger.
    track_.Clear();
    file_name_.clear();
    return E_INVALIDARG;
  }
  // The name is stored before loading, so get_FileName returns it even if the load fails.
  file_name_ = given;
  return track_.Load(ResolvePathIgnoreCase(ToNativePath(Utf16ToUtf8(given))));
}

}  // namespace vs::components
