// Position pass-through: a filter that does not seek itself answers
// IMediaSeeking and IMediaPosition by asking the filter upstream of one of
// its input pins (the pin's connected output pin, else that pin's filter).
//
//   CPosPassThru pos("pass-through", GetOwner(), &hr, input_pin);   // pin: IPin* of our input
//   // in NonDelegatingQueryInterface:
//   if (iid == IID_IMediaSeeking || iid == IID_IMediaPosition) return pos.NonDelegatingQueryInterface(iid, out);
//
// CRendererPosPassThru is the renderer's and writer's form: it remembers the
// times of the last sample rendered (RegisterMediaTime) so that the current
// position is what was really rendered or written; after EOS() the position
// is the stop position (the duration unless a stop was set).
#pragma once
#include <mutex>

#include "dshow/control.h"
#include "dshow/seeking_base.h"
#include "dshow/unknown_base.h"

class CPosPassThru : public CUnknown, public CWithMediaPosition<CForwardedSeeking> {
 public:
  // outer: the filter's owner, so IUnknown calls reach the filter.
  CPosPassThru(const char* name, IUnknown* outer, HRESULT* result, IPin* pin);
  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;

  // IMediaSeeking is forwarded upstream (E_NOTIMPL when the upstream does not
  // seek).

 protected:
  // The upstream IMediaSeeking (AddRef'ed into *seeking), E_NOTIMPL without one.
  HRESULT GetPeerSeeking(IMediaSeeking** seeking) override;
  IPin* m_pPin;  // not AddRef'ed: owned by the same filter
};

class CRendererPosPassThru : public CPosPassThru {
 public:
  CRendererPosPassThru(const char* name, IUnknown* outer, HRESULT* result, IPin* pin);
  HRESULT RegisterMediaTime(IMediaSample* sample);
  HRESULT RegisterMediaTime(LONGLONG start, LONGLONG end);
  HRESULT ResetMediaTime();  // forget the registered times (new run, seek)
  HRESULT EOS();             // the end was reached: the position becomes the stop position
  HRESULT GetMediaTime(LONGLONG* start, LONGLONG* end);  // S_FALSE when none registered

  HRESULT GetCurrentPosition(LONGLONG* current) override;

 private:
  std::mutex mutex_;
  bool have_time_ = false;
  LONGLONG start_ = 0, end_ = 0;
};
