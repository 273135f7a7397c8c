#include "server/mm_player_object.h"

#include "interfaces/mm_player_dispatch.h"

namespace vidrune {

CMMPlayer::CMMPlayer() : SourceProperties(MMPlayerDispatch()) {}

HRESULT CMMPlayer::InitSetting(INT* retVal) { return Answer(retVal, 1); }
HRESULT CMMPlayer::SetMediaEvent(LONG, INT* retVal) { return AnswerFailure(retVal); }
HRESULT CMMPlayer::HandleMediaEvent(LONG, INT* retVal) { return AnswerFailure(retVal); }
HRESULT CMMPlayer::Run(INT* retVal) { return AnswerFailure(retVal); }
HRESULT CMMPlayer::Pause(INT* retVal) { return AnswerFailure(retVal); }
HRESULT CMMPlayer::Stop(INT* retVal) { return AnswerFailure(retVal); }
HRESULT CMMPlayer::SetAbsolutePosition(LONG, LONG, INT* retVal) { return AnswerFailure(retVal); }
HRESULT CMMPlayer::SetVideoSrcPos(LONG, LONG, LONG, LONG, INT* retVal) { return AnswerFailure(retVal); }
HRESULT CMMPlayer::SetVideoDestPos(LONG, LONG, LONG, LONG, INT* retVal) { return AnswerFailure(retVal); }
HRESULT CMMPlayer::SetVideoWnd(LONG, INT* retVal) { return AnswerFailure(retVal); }
HRESULT CMMPlayer::SetVidWndPosition(LONG, LONG, LONG, LONG, INT* retVal) { return AnswerFailure(retVal); }
HRESULT CMMPlayer::SetWindowPosition(LONG, LONG, LONG, LONG, INT* retVal) { return AnswerFailure(retVal); }
HRESULT CMMPlayer::GetFrameStepInterface(INT* retVal) { return AnswerFailure(retVal); }
HRESULT CMMPlayer::StepOneFrame(INT* retVal) { return AnswerFailure(retVal); }
HRESULT CMMPlayer::StepFrames(INT, INT* retVal) { return AnswerFailure(retVal); }
HRESULT CMMPlayer::get_Duration(LONG* pVal) { return AnswerFailure(pVal); }
HRESULT CMMPlayer::get_CurrentPosition(LONG* pVal) { return AnswerFailure(pVal); }
HRESULT CMMPlayer::get_GraphState(LONG* pVal) { return Answer(pVal, kEngineStatusIdle); }
HRESULT CMMPlayer::get_Volume(LONG* pVal) { return AnswerFailure(pVal); }
HRESULT CMMPlayer::put_Volume(LONG) { return S_OK; }
HRESULT CMMPlayer::get_Balance(LONG* pVal) { return AnswerFailure(pVal); }
HRESULT CMMPlayer::put_Balance(LONG) { return S_OK; }
HRESULT CMMPlayer::get_SoundOff(LONG* pVal) { return AnswerFailure(pVal); }
HRESULT CMMPlayer::put_SoundOff(LONG) { return S_OK; }
HRESULT CMMPlayer::get_SpeedRate(DOUBLE* pVal) { return Answer(pVal, -1.0); }
HRESULT CMMPlayer::put_SpeedRate(DOUBLE) { return S_OK; }
HRESULT CMMPlayer::SetVideoAutoShow(INT, LONG* pVal) { return AnswerFailure(pVal); }
HRESULT CMMPlayer::OpenFile(BSTR, LONG* retVal) { return AnswerFailure(retVal); }

}  // namespace vidrune
