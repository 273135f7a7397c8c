#include "server/mm_player_object.h"

#include "interfaces/mm_player_dispatch.h"

namespace vidrune {

CMMPlayer::CMMPlayer() : EngineMembers(MMPlayerDispatch()) {}

HRESULT CMMPlayer::InitSetting(INT* retVal) { return Answer(retVal, 1); }
HRESULT CMMPlayer::get_SoundOff(LONG* pVal) { return AnswerFailure(pVal); }
HRESULT CMMPlayer::put_SoundOff(LONG) { return S_OK; }
HRESULT CMMPlayer::OpenFile(BSTR, LONG* retVal) { return AnswerFailure(retVal); }

}  // namespace vidrune
