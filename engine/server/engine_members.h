// The members that the TimelineEditor and MMPlayer classes forward alike to
// their media engine (transport, positions, events, video window, audio,
// frame steps). The object owns the engine by pointer; InitSetting of a
// class may replace it.
#pragma once
#include <memory>
#include <new>

#include "interfaces/vidrune_ids.h"
#include "server/source_properties.h"
#include "media_engine/media_engine.h"

namespace vidrune {

// Window handles cross the interfaces as 32-bit values (the window layer's
// handles fit in 31 bits).
inline HWND HandleFromLong(LONG value) {
  return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(static_cast<std::uint32_t>(value)));
}

template <class Iface>
class EngineMembers : public SourceProperties<Iface> {
 public:
  template <class Table>
  explicit EngineMembers(const Table& table)
      : SourceProperties<Iface>(table), engine_(new (std::nothrow) CMediaEngine) {}

  HRESULT SetMediaEvent(LONG hWnd, INT* retVal) override {
    return Answer(retVal, engine_ ? engine_->SetMediaEvent(HandleFromLong(hWnd)) : 0);
  }
  HRESULT HandleMediaEvent(LONG, INT* retVal) override { return Forward(retVal, &CMediaEngine::HandleMediaEvent); }
  // Run returns at once; a graph that already runs is left alone with 0.
  HRESULT Run(INT* retVal) override {
    if (engine_ && engine_->GetGraphState() == State_Running) return Answer(retVal, 0);
    return Forward(retVal, &CMediaEngine::Run);
  }
  HRESULT Pause(INT* retVal) override { return Forward(retVal, &CMediaEngine::Pause); }
  HRESULT Stop(INT* retVal) override { return Forward(retVal, &CMediaEngine::Stop); }
  HRESULT SetAbsolutePosition(LONG lCurrent, LONG lStop, INT* retVal) override {
    return Forward(retVal, &CMediaEngine::SetAbsolutePosition, lCurrent, lStop);
  }
  HRESULT SetVideoSrcPos(LONG l, LONG t, LONG w, LONG h, INT* retVal) override {
    return Forward(retVal, &CMediaEngine::SetVideoSrcPos, l, t, w, h);
  }
  HRESULT SetVideoDestPos(LONG l, LONG t, LONG w, LONG h, INT* retVal) override {
    return Forward(retVal, &CMediaEngine::SetVideoDestPos, l, t, w, h);
  }
  HRESULT SetVideoWnd(LONG hWnd, INT* retVal) override {
    return Answer(retVal, engine_ ? engine_->SetVideoWnd(HandleFromLong(hWnd)) : 0);
  }
  HRESULT SetVidWndPosition(LONG l, LONG t, LONG w, LONG h, INT* retVal) override {
    return Forward(retVal, &CMediaEngine::SetVidWndPosition, l, t, w, h);
  }
  HRESULT SetWindowPosition(LONG l, LONG t, LONG w, LONG h, INT* retVal) override {
    return Forward(retVal, &CMediaEngine::SetWindowPosition, l, t, w, h);
  }
  HRESULT GetFrameStepInterface(INT* retVal) override {
    return Forward(retVal, &CMediaEngine::GetFrameStepInterface);
  }
  HRESULT StepOneFrame(INT* retVal) override { return Forward(retVal, &CMediaEngine::StepOneFrame); }
  HRESULT StepFrames(INT frames, INT* retVal) override { return Forward(retVal, &CMediaEngine::StepFrames, frames); }
  HRESULT get_Duration(LONG* pVal) override { return Forward(pVal, &CMediaEngine::GetDuration); }
  HRESULT get_CurrentPosition(LONG* pVal) override { return Forward(pVal, &CMediaEngine::GetCurrentPosition); }
  HRESULT get_GraphState(LONG* pVal) override {
    return Answer(pVal, LONG(engine_ ? engine_->EngineStatus() : ENGINE_STATUS_IDLE));
  }
  HRESULT get_Volume(LONG* pVal) override { return Forward(pVal, &CMediaEngine::GetVolume); }
  HRESULT put_Volume(LONG value) override {
    if (engine_) engine_->SetVolume(value);
    return S_OK;
  }
  HRESULT get_Balance(LONG* pVal) override {
    return Answer(pVal, LONG(engine_ ? engine_->GetBalance() : -20000));
  }
  HRESULT put_Balance(LONG value) override {
    if (engine_) engine_->SetBalance(value);
    return S_OK;
  }
  HRESULT get_SpeedRate(DOUBLE* pVal) override { return Answer(pVal, engine_ ? engine_->GetRate() : -1.0); }
  HRESULT put_SpeedRate(DOUBLE value) override {
    if (engine_) engine_->SetRate(value);
    return S_OK;
  }
  HRESULT SetVideoAutoShow(INT bAutoShow, LONG* pVal) override {
    return Answer(pVal, LONG(engine_ ? engine_->SetVideoAutoShow(bAutoShow != 0) : 0));
  }

  CMediaEngine* Engine() const { return engine_.get(); }

 protected:
  // The engine's answer in the retval; 0 when the object has no engine (out
  // of memory at creation).
  template <class T, class... Params, class... Args>
  HRESULT Forward(T* out, int32_t (CMediaEngine::*member)(Params...), Args... args) {
    if (!engine_) return AnswerFailure(out);
    return Answer(out, T((engine_.get()->*member)(args...)));
  }

  std::unique_ptr<CMediaEngine> engine_;
};

}  // namespace vidrune
