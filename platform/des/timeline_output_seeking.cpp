// IMediaSeeking of the timeline output: the pins move together.
#include "des/timeline_output_filter.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "dshow/control.h"

namespace vs::des {
namespace {
// Keeps one current and stop pair for the whole filter, counted from the start of the render
// range, and lets SetPositions hand the same segment to each output pin in turn. seek_lock_ guards
// that pair, so the getters see values from a finished update.
constexpr DWORD kCapabilities = AM_SEEKING_CanSeekAbsolute | AM_SEEKING_CanSeekForwards |
                                AM_SEEKING_CanSeekBackwards | AM_SEEKING_CanGetCurrentPos |
                                AM_SEEKING_CanGetStopPos | AM_SEEKING_CanGetDuration;
}  // namespace

HRESULT CTimelineOutputFilter::NonDelegatingQueryInterface(REFIID iid, void** object) {
  // The cast selects the IMediaSeeking base of this object; a pointer to another base would carry
  // the wrong method table.
  if (iid == IID_IMediaSeeking) return GetInterface(static_cast<IMediaSeeking*>(this), object);
  return CSource::NonDelegatingQueryInterface(iid, object);
}

HRESULT CTimelineOutputFilter::GetCapabilities(DWORD* capabilities) {
  if (!capabilities) return E_POINTER;
  *capabilities = kCapabilities;
  return S_OK;
}

HRESULT CTimelineOutputFilter::GetDuration(LONGLONG* duration) {
  if (!duration) return E_POINTER;
  *duration = range_stop_ - range_start_;
  return S_OK;
}

HRESULT CTimelineOutputFilter::GetStopPosition(LONGLONG* stop) {
  if (!stop) return E_POINTER;
  std::lock_guard hold(seek_lock_);
  *stop = stop_;
  return S_OK;
}

HRESULT CTimelineOutputFilter::GetCurrentPosition(LONGLONG* current) {
  if (!current) return E_POINTER;
  std::lock_guard hold(seek_lock_);
  *current = position_;
  return S_OK;
}

HRESULT CTimelineOutputFilter::SetPositions(LONGLONG* current, DWORD current_flags, LONGLONG* stop,
                                            DWORD stop_flags) {
  const DWORD current_mode = current_flags & AM_SEEKING_PositioningBitsMask;
  const DWORD stop_mode = stop_flags & AM_SEEKING_PositioningBitsMask;
  // A null pointer is accepted only for a value whose mode is NoPositioning; that value then keeps
  // its stored position.
  if ((current_mode != AM_SEEKING_NoPositioning && !current) || (stop_mode != AM_SEEKING_NoPositioning && !stop))
    return E_POINTER;
  REFERENCE_TIME position, end;
  {
    std::lock_guard hold(seek_lock_);
    const REFERENCE_TIME length = range_stop_ - range_start_;
    auto apply = [&](DWORD mode, LONGLONG value, REFERENCE_TIME base) -> REFERENCE_TIME {
      switch (mode) {
        case AM_SEEKING_AbsolutePositioning: return value;
        case AM_SEEKING_RelativePositioning: return base + value;
        case AM_SEEKING_IncrementalPositioning: return base + value;
        default: return base;
      }
    };
    position = std::clamp<REFERENCE_TIME>(apply(current_mode, current ? *current : 0, position_), 0, length);
    // The new position is the lower bound, so the stop can't precede it: with a length of 100,
    // current 40 and an absolute stop of 20 give 40, an empty segment.
    end = std::clamp<REFERENCE_TIME>(apply(stop_mode, stop ? *stop : 0, stop_), position, length);
    position_ = position;
    stop_ = end;
  }
  for (CSourceStream* stream : m_paStreams) {
    auto* pin = static_cast<CGroupOutputPin*>(stream);
    // Pins work in timeline time: a range starting at 20 and a position of 5 give 25, while sample
    // times restart at 0.
    const REFERENCE_TIME start = range_start_ + position, finish = range_start_ + end;
    // Position needs the pin's thread stopped, so it goes to Reposition as a callback. seek_lock_
    // is already released here.
    HRESULT hr = pin->Reposition([pin, start, finish] { pin->Position(start, finish); }, 0, finish - start, 1.0);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT CTimelineOutputFilter::GetPositions(LONGLONG* current, LONGLONG* stop) {
  std::lock_guard hold(seek_lock_);
  // Either pointer may be null, unlike in the single getters.
  if (current) *current = position_;
  if (stop) *stop = stop_;
  return S_OK;
}

HRESULT CTimelineOutputFilter::SetRate(double rate) { return rate == 1.0 ? S_OK : E_INVALIDARG; }

}  // namespace vs::des
