// The parts of IMediaSeeking and IMediaPosition that every object answering
// positions shares (the graph, the sources, the writers' file sink, the
// position pass-through), written once. An object derives from the mixin
// that matches what it keeps and implements only the rest.
#pragma once
#include <cmath>

#include "dshow/control.h"

// Members that follow from the object's own: CheckCapabilities from
// GetCapabilities, GetPositions from the current and stop positions,
// GetAvailable from 0 to the duration, and no preroll.
class CSeekingBase : public IMediaSeeking {
 public:
  HRESULT CheckCapabilities(DWORD* capabilities) override;
  HRESULT GetPositions(LONGLONG* current, LONGLONG* stop) override;
  HRESULT GetAvailable(LONGLONG* earliest, LONGLONG* latest) override;
  HRESULT GetPreroll(LONGLONG* preroll) override;
};

// An object that counts in media time (100-ns units) only, at normal speed.
class CMediaTimeSeeking : public CSeekingBase {
 public:
  HRESULT IsFormatSupported(const GUID* format) override;
  HRESULT QueryPreferredFormat(GUID* format) override;
  HRESULT GetTimeFormat(GUID* format) override;
  HRESULT IsUsingTimeFormat(const GUID* format) override;
  HRESULT SetTimeFormat(const GUID* format) override;
  // A null format is media time.
  HRESULT ConvertTimeFormat(LONGLONG* target, const GUID* target_format, LONGLONG source,
                            const GUID* source_format) override;
  HRESULT GetRate(double* rate) override;
};

// IMediaSeeking answered by another object's, which GetPeerSeeking finds
// (its failure, E_NOTIMPL for none, is every member's answer).
class CForwardedSeeking : public IMediaSeeking {
 public:
  HRESULT GetCapabilities(DWORD* c) override { return Forward(&IMediaSeeking::GetCapabilities, c); }
  HRESULT CheckCapabilities(DWORD* c) override { return Forward(&IMediaSeeking::CheckCapabilities, c); }
  HRESULT IsFormatSupported(const GUID* f) override { return Forward(&IMediaSeeking::IsFormatSupported, f); }
  HRESULT QueryPreferredFormat(GUID* f) override { return Forward(&IMediaSeeking::QueryPreferredFormat, f); }
  HRESULT GetTimeFormat(GUID* f) override { return Forward(&IMediaSeeking::GetTimeFormat, f); }
  HRESULT IsUsingTimeFormat(const GUID* f) override { return Forward(&IMediaSeeking::IsUsingTimeFormat, f); }
  HRESULT SetTimeFormat(const GUID* f) override { return Forward(&IMediaSeeking::SetTimeFormat, f); }
  HRESULT GetDuration(LONGLONG* d) override { return Forward(&IMediaSeeking::GetDuration, d); }
  HRESULT GetStopPosition(LONGLONG* s) override { return Forward(&IMediaSeeking::GetStopPosition, s); }
  HRESULT GetCurrentPosition(LONGLONG* c) override { return Forward(&IMediaSeeking::GetCurrentPosition, c); }
  HRESULT ConvertTimeFormat(LONGLONG* t, const GUID* tf, LONGLONG s, const GUID* sf) override {
    return Forward(&IMediaSeeking::ConvertTimeFormat, t, tf, s, sf);
  }
  HRESULT SetPositions(LONGLONG* c, DWORD cf, LONGLONG* s, DWORD sf) override {
    return Forward(&IMediaSeeking::SetPositions, c, cf, s, sf);
  }
  HRESULT GetPositions(LONGLONG* c, LONGLONG* s) override { return Forward(&IMediaSeeking::GetPositions, c, s); }
  HRESULT GetAvailable(LONGLONG* e, LONGLONG* l) override { return Forward(&IMediaSeeking::GetAvailable, e, l); }
  HRESULT SetRate(double r) override { return Forward(&IMediaSeeking::SetRate, r); }
  HRESULT GetRate(double* r) override { return Forward(&IMediaSeeking::GetRate, r); }
  HRESULT GetPreroll(LONGLONG* p) override { return Forward(&IMediaSeeking::GetPreroll, p); }

 protected:
  // The other object's IMediaSeeking with a reference for the caller.
  virtual HRESULT GetPeerSeeking(IMediaSeeking** seeking) = 0;

 private:
  template <class... Params, class... Args>
  HRESULT Forward(HRESULT (IMediaSeeking::*member)(Params...), Args... args) {
    IMediaSeeking* peer = nullptr;
    HRESULT hr = GetPeerSeeking(&peer);
    if (FAILED(hr)) return hr;
    hr = (peer->*member)(args...);
    peer->Release();
    return hr;
  }
};

// IMediaPosition, in seconds, over the object's own IMediaSeeking.
template <class Seeking>
class CWithMediaPosition : public Seeking, public IMediaPosition {
 public:
  HRESULT get_Duration(REFTIME* length) override { return InSeconds(&IMediaSeeking::GetDuration, length); }
  HRESULT put_CurrentPosition(REFTIME time) override {
    LONGLONG t = Units(time);
    return this->SetPositions(&t, AM_SEEKING_AbsolutePositioning, nullptr, AM_SEEKING_NoPositioning);
  }
  HRESULT get_CurrentPosition(REFTIME* time) override { return InSeconds(&IMediaSeeking::GetCurrentPosition, time); }
  HRESULT get_StopTime(REFTIME* time) override { return InSeconds(&IMediaSeeking::GetStopPosition, time); }
  HRESULT put_StopTime(REFTIME time) override {
    LONGLONG t = Units(time);
    return this->SetPositions(nullptr, AM_SEEKING_NoPositioning, &t, AM_SEEKING_AbsolutePositioning);
  }
  HRESULT get_PrerollTime(REFTIME* time) override { return InSeconds(&IMediaSeeking::GetPreroll, time); }
  HRESULT put_PrerollTime(REFTIME) override { return E_NOTIMPL; }
  HRESULT put_Rate(double rate) override { return this->SetRate(rate); }
  HRESULT get_Rate(double* rate) override { return this->GetRate(rate); }
  HRESULT CanSeekForward(LONG* can) override { return Can(AM_SEEKING_CanSeekForwards, can); }
  HRESULT CanSeekBackward(LONG* can) override { return Can(AM_SEEKING_CanSeekBackwards, can); }

 private:
  static LONGLONG Units(REFTIME seconds) { return static_cast<LONGLONG>(std::llround(seconds * 1e7)); }
  HRESULT InSeconds(HRESULT (IMediaSeeking::*get)(LONGLONG*), REFTIME* out) {
    if (!out) return E_POINTER;
    LONGLONG t = 0;
    HRESULT hr = (static_cast<IMediaSeeking*>(this)->*get)(&t);
    if (SUCCEEDED(hr)) *out = static_cast<double>(t) / 1e7;
    return hr;
  }
  HRESULT Can(DWORD capability, LONG* can) {
    if (!can) return E_POINTER;
    *can = this->CheckCapabilities(&capability) == S_OK ? OATRUE : OAFALSE;
    return S_OK;
  }
};
