/*
 * Answers the seeking queries that can be derived from an object's own capabilities, positions and
 * duration, and the time format queries of objects that know media time only. The first class
 * calls back into the virtual methods its derived class supplies; the second needs no state, since
 * its format and rate are fixed.
 */
#include "dshow/seeking_base.h"

#include "dshow/guids.h"

HRESULT CSeekingBase::CheckCapabilities(DWORD* capabilities) {
  // Starts at 0, so if GetCapabilities fails without writing, no capability is claimed.
  DWORD have = 0;
  GetCapabilities(&have);
  return CheckSeekingCapabilities(have, capabilities);
}

// Either pointer may be null and is then skipped. A failure on the current position returns before
// the stop position is asked for.
HRESULT CSeekingBase::GetPositions(LONGLONG* current, LONGLONG* stop) {
  if (current) {
    HRESULT hr = GetCurrentPosition(current);
    if (FAILED(hr)) return hr;
  }
  if (stop) return GetStopPosition(stop);
  return S_OK;
}

HRESULT CSeekingBase::GetAvailable(LONGLONG* earliest, LONGLONG* latest) {
  if (earliest) *earliest = 0;
  if (latest) return GetDuration(latest);
  return S_OK;
}

HRESULT CSeekingBase::GetPreroll(LONGLONG* preroll) {
  if (!preroll) return E_POINTER;
  *preroll = 0;
  return S_OK;
}

namespace {
// Null passes here for ConvertTimeFormat's sake; the other callers reject a null format themselves
// first.
bool IsMediaTime(const GUID* format) { return !format || *format == TIME_FORMAT_MEDIA_TIME; }
}  // namespace

HRESULT CMediaTimeSeeking::IsFormatSupported(const GUID* format) {
  if (!format) return E_POINTER;
  return IsMediaTime(format) ? S_OK : S_FALSE;
}

HRESULT CMediaTimeSeeking::QueryPreferredFormat(GUID* format) {
  if (!format) return E_POINTER;
  *format = TIME_FORMAT_MEDIA_TIME;
  return S_OK;
}

HRESULT CMediaTimeSeeking::GetTimeFormat(GUID* format) { return QueryPreferredFormat(format); }

// With a single format, being supported and being in use are the same question.
HRESULT CMediaTimeSeeking::IsUsingTimeFormat(const GUID* format) { return IsFormatSupported(format); }

HRESULT CMediaTimeSeeking::SetTimeFormat(const GUID* format) {
  if (!format) return E_POINTER;
  // Another format is a failure here, while IsFormatSupported answers S_FALSE, which still counts
  // as success.
  return IsMediaTime(format) ? S_OK : E_INVALIDARG;
}

HRESULT CMediaTimeSeeking::ConvertTimeFormat(LONGLONG* target, const GUID* target_format, LONGLONG source,
                                             const GUID* source_format) {
  if (!target) return E_POINTER;
  // Both sides must be media time, so the value passes unchanged: 10000000 units, one second, stay
  // 10000000.
  if (!IsMediaTime(target_format) || !IsMediaTime(source_format)) return E_INVALIDARG;
  *target = source;
  return S_OK;
}

HRESULT CMediaTimeSeeking::GetRate(double* rate) {
  if (!rate) return E_POINTER;
  *rate = 1.0;
  return S_OK;
}
