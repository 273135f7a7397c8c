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

class CPosPassThru : public CUnknown, public CWithMediaPosition<IMediaSeeking> {
 public:
  // outer: the filter's owner, so IUnknown calls reach the filter.
  CPosPassThru(const char* name, IUnknown* outer, HRESULT* result, IPin* pin);
  DECLARE_IUNKNOWN
  HRESULT NonDelegatingQueryInterface(REFIID iid, void** object) override;

  // IMediaSeeking, forwarded upstream (E_NOTIMPL when the upstream does not seek).
  HRESULT GetCapabilities(DWORD* capabilities) override;
  HRESULT CheckCapabilities(DWORD* capabilities) override;
  HRESULT IsFormatSupported(const GUID* format) override;
  HRESULT QueryPreferredFormat(GUID* format) override;
  HRESULT GetTimeFormat(GUID* format) override;
  HRESULT IsUsingTimeFormat(const GUID* format) override;
  HRESULT SetTimeFormat(const GUID* format) override;
  HRESULT GetDuration(LONGLONG* duration) override;
  HRESULT GetStopPosition(LONGLONG* stop) override;
  HRESULT GetCurrentPosition(LONGLONG* current) override;
  HRESULT ConvertTimeFormat(LONGLONG* target, const GUID* target_format, LONGLONG source,
                            const GUID* source_format) override;
  HRESULT SetPositions(LONGLONG* current, DWORD current_flags, LONGLONG* stop, DWORD stop_flags) override;
  HRESULT GetPositions(LONGLONG* current, LONGLONG* stop) override;
  HRESULT GetAvailable(LONGLONG* earliest, LONGLONG* latest) override;
  HRESULT SetRate(double rate) override;
  HRESULT GetRate(double* rate) override;
  HRESULT GetPreroll(LONGLONG* preroll) override;

 protected:
  // The upstream IMediaSeeking (AddRef'ed into *seeking), E_NOTIMPL without one.
  HRESULT GetPeerSeeking(IMediaSeeking** seeking);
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
