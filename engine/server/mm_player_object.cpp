#include "server/mm_player_object.h"

#include "com/bstr.h"
#include "interfaces/mm_player_dispatch.h"

namespace vidrune {

CMMPlayer::CMMPlayer() : EngineMembers(MMPlayerDispatch()) {}

HRESULT CMMPlayer::InitSetting(INT* retVal) { return Answer(retVal, 1); }

// Silent means a volume of 0 (muted, or turned all the way down).
HRESULT CMMPlayer::get_SoundOff(LONG* pVal) { return Answer(pVal, LONG(engine_ && engine_->GetVolume() == 0)); }

HRESULT CMMPlayer::put_SoundOff(LONG value) {
  if (engine_) value ? engine_->SoundOff() : engine_->SoundOn();
  return S_OK;
}

// A new graph for the file; the window, the notify window and the volume of
// an earlier graph are not carried over. A file that does not render leaves
// no graph behind, so the members answer as before any file.
HRESULT CMMPlayer::OpenFile(BSTR strFilePath, LONG* retVal) {
  if (!retVal) return E_POINTER;
  source_.Path = vs::BstrToU16(strFilePath);
  if (!engine_ || source_.Path.empty()) return Answer(retVal, LONG{0});
  if (engine_->OpenFile(source_.Path.c_str())) return Answer(retVal, LONG{1});
  engine_->ReleaseGraph();
  return Answer(retVal, LONG{0});
}

}  // namespace vidrune
