// IMMPlayer: plays one media file into a client's window. The groups it
// shares with the timeline editor are in playback_members.h; the comments
// give each member's (or group's first) DISPID.
#pragma once
#include "com/dispatch.h"
#include "interfaces/playback_members.h"
#include "interfaces/vidrune_ids.h"

struct IMMPlayer : IDispatch {
  static constexpr IID iid = IID_IMMPlayer;
  VIDRUNE_PLAYBACK_GRAPH_MEMBERS                    // 1-6
  VIDRUNE_PLAYBACK_WINDOW_MEMBERS                   // 7-15
  VIDRUNE_PLAYBACK_FILE_MEMBERS                     // 16-18
  virtual HRESULT get_FrameRate(DOUBLE* pVal) = 0;  // 19
  virtual HRESULT put_FrameRate(DOUBLE value) = 0;
  VIDRUNE_PLAYBACK_STATE_MEMBERS                    // 20-24
  virtual HRESULT get_SoundOff(LONG* pVal) = 0;     // 25
  virtual HRESULT put_SoundOff(LONG value) = 0;
  VIDRUNE_PLAYBACK_PICTURE_MEMBERS                  // 26-30
  VIDRUNE_PLAYBACK_SOUND_FORMAT_MEMBERS             // 31-33
  VIDRUNE_PLAYBACK_DECODER_MEMBERS                  // 34-35
  virtual HRESULT OpenFile(BSTR strFilePath, LONG* retVal) = 0;  // 36
};
