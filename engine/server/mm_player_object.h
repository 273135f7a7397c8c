// The MMPlayer class: IMMPlayer, one media file played into a window through
// an embedded media engine. OpenFile renders the file into a new graph; the
// transport, window, audio and frame-step members forward to the engine. The
// plain source properties are stored for the client and used by nothing.
#pragma once
#include "interfaces/mm_player.h"
#include "server/engine_members.h"

namespace vidrune {

class CMMPlayer : public EngineMembers<IMMPlayer> {
 public:
  using Interfaces = vs::InterfaceList<IMMPlayer, IDispatch>;
  CMMPlayer();

  HRESULT InitSetting(INT* retVal) override;
  HRESULT get_SoundOff(LONG* pVal) override;
  HRESULT put_SoundOff(LONG value) override;
  HRESULT OpenFile(BSTR strFilePath, LONG* retVal) override;
};

}  // namespace vidrune
