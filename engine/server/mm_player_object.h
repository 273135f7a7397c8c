// The MMPlayer class: IMMPlayer, one media file played into a window through
// an embedded media engine. The engine's members answer their no-graph
// values until the engine is here; the plain properties are stored.
#pragma once
#include "interfaces/mm_player.h"
#include "server/engine_members.h"
#include "server/win_util.h"

namespace vidrune {

class CMMPlayer : public EngineMembers<IMMPlayer> {
 public:
  using Interfaces = vs::InterfaceList<IMMPlayer, IDispatch>;
  CMMPlayer();

  HRESULT InitSetting(INT* retVal) override;
  HRESULT get_SoundOff(LONG* pVal) override;
  HRESULT put_SoundOff(LONG value) override;
  HRESULT OpenFile(BSTR strFilePath, LONG* retVal) override;

 private:
  // The media engine (CMediaEngine) is held here by value.
  CWinUtil win_util_;
};

}  // namespace vidrune
