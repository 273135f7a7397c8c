// The members that the TimelineEditor and MMPlayer classes forward alike to
// their media engine (transport, positions, video window, audio, frame
// steps). Until the engine is here they give its no-graph answers: 0, the
// idle status word, and -1.0 for the speed rate.
#pragma once
#include "interfaces/vidrune_ids.h"
#include "server/source_properties.h"

namespace vidrune {

template <class Iface>
class EngineMembers : public SourceProperties<Iface> {
 public:
  using SourceProperties<Iface>::SourceProperties;

  HRESULT SetMediaEvent(LONG, INT* retVal) override { return AnswerFailure(retVal); }
  HRESULT HandleMediaEvent(LONG, INT* retVal) override { return AnswerFailure(retVal); }
  HRESULT Run(INT* retVal) override { return AnswerFailure(retVal); }
  HRESULT Pause(INT* retVal) override { return AnswerFailure(retVal); }
  HRESULT Stop(INT* retVal) override { return AnswerFailure(retVal); }
  HRESULT SetAbsolutePosition(LONG, LONG, INT* retVal) override { return AnswerFailure(retVal); }
  HRESULT SetVideoSrcPos(LONG, LONG, LONG, LONG, INT* retVal) override { return AnswerFailure(retVal); }
  HRESULT SetVideoDestPos(LONG, LONG, LONG, LONG, INT* retVal) override { return AnswerFailure(retVal); }
  HRESULT SetVideoWnd(LONG, INT* retVal) override { return AnswerFailure(retVal); }
  HRESULT SetVidWndPosition(LONG, LONG, LONG, LONG, INT* retVal) override { return AnswerFailure(retVal); }
  HRESULT SetWindowPosition(LONG, LONG, LONG, LONG, INT* retVal) override { return AnswerFailure(retVal); }
  HRESULT GetFrameStepInterface(INT* retVal) override { return AnswerFailure(retVal); }
  HRESULT StepOneFrame(INT* retVal) override { return AnswerFailure(retVal); }
  HRESULT StepFrames(INT, INT* retVal) override { return AnswerFailure(retVal); }
  HRESULT get_Duration(LONG* pVal) override { return AnswerFailure(pVal); }
  HRESULT get_CurrentPosition(LONG* pVal) override { return AnswerFailure(pVal); }
  HRESULT get_GraphState(LONG* pVal) override { return Answer(pVal, kEngineStatusIdle); }
  HRESULT get_Volume(LONG* pVal) override { return AnswerFailure(pVal); }
  HRESULT put_Volume(LONG) override { return S_OK; }
  HRESULT get_Balance(LONG* pVal) override { return AnswerFailure(pVal); }
  HRESULT put_Balance(LONG) override { return S_OK; }
  HRESULT get_SpeedRate(DOUBLE* pVal) override { return Answer(pVal, -1.0); }
  HRESULT put_SpeedRate(DOUBLE) override { return S_OK; }
  HRESULT SetVideoAutoShow(INT, LONG* pVal) override { return AnswerFailure(pVal); }
};

}  // namespace vidrune
