// The MMPlayer class: IMMPlayer, one media file played into a window through
// an embedded media engine. The engine's members answer their no-graph
// values until the engine is here; the plain properties are stored.
#pragma once
#include "interfaces/mm_player.h"
#include "server/source_properties.h"
#include "server/win_util.h"

namespace vidrune {

class CMMPlayer : public SourceProperties<IMMPlayer> {
 public:
  using Interfaces = vs::InterfaceList<IMMPlayer, IDispatch>;
  CMMPlayer();

  HRESULT InitSetting(INT* retVal) override;
  HRESULT SetMediaEvent(LONG hWnd, INT* retVal) override;
  HRESULT HandleMediaEvent(LONG lParam, INT* retVal) override;
  HRESULT Run(INT* retVal) override;
  HRESULT Pause(INT* retVal) override;
  HRESULT Stop(INT* retVal) override;
  HRESULT SetAbsolutePosition(LONG lCurrent, LONG lStop, INT* retVal) override;
  HRESULT SetVideoSrcPos(LONG left, LONG top, LONG width, LONG height, INT* retVal) override;
  HRESULT SetVideoDestPos(LONG left, LONG top, LONG width, LONG height, INT* retVal) override;
  HRESULT SetVideoWnd(LONG hWnd, INT* retVal) override;
  HRESULT SetVidWndPosition(LONG left, LONG top, LONG width, LONG height, INT* retVal) override;
  HRESULT SetWindowPosition(LONG left, LONG top, LONG width, LONG height, INT* retVal) override;
  HRESULT GetFrameStepInterface(INT* retVal) override;
  HRESULT StepOneFrame(INT* retVal) override;
  HRESULT StepFrames(INT nFramesToStep, INT* retVal) override;
  HRESULT get_Duration(LONG* pVal) override;
  HRESULT get_CurrentPosition(LONG* pVal) override;
  HRESULT get_GraphState(LONG* pVal) override;
  HRESULT get_Volume(LONG* pVal) override;
  HRESULT put_Volume(LONG value) override;
  HRESULT get_Balance(LONG* pVal) override;
  HRESULT put_Balance(LONG value) override;
  HRESULT get_SoundOff(LONG* pVal) override;
  HRESULT put_SoundOff(LONG value) override;
  HRESULT get_SpeedRate(DOUBLE* pVal) override;
  HRESULT put_SpeedRate(DOUBLE value) override;
  HRESULT SetVideoAutoShow(INT bAutoShow, LONG* pVal) override;
  HRESULT OpenFile(BSTR strFilePath, LONG* retVal) override;

 private:
  // The media engine (CMediaEngine) is held here by value.
  CWinUtil win_util_;
};

}  // namespace vidrune
