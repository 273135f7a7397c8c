// Late-bound access to IMMPlayer.
#pragma once
#include "interfaces/mm_player.h"
#include "interfaces/playback_dispatch.h"

// Each start number is the previous one plus the DISPIDs that group uses: 1 + 6 = 7, 7 + 9 = 16,
// 16 + 3 = 19. A row added to a group would therefore collide with the next group's first number.
inline const vs::DispatchTable<IMMPlayer>& MMPlayerDispatch() {
  using I = IMMPlayer;
  static const vs::DispatchTable<I> table("IMMPlayer", [] {
    using namespace vidrune_detail;
    DispatchRows<I> rows;
    AddPlaybackGraphRows(rows, 1);
    AddPlaybackWindowRows(rows, 7);
    AddPlaybackFileRows(rows, 16);
    rows.insert(rows.end(), {VS_DISP_PROPERTY(I, FrameRate, 19)});
    AddPlaybackStateRows(rows, 20);
    rows.insert(rows.end(), {VS_DISP_PROPERTY(I, SoundOff, 25)});
    AddPlaybackPictureRows(rows, 26);
    AddPlaybackSoundFormatRows(rows, 31);
    AddPlaybackDecoderRows(rows, 34);
    rows.push_back(VS_DISP_METHOD(I, OpenFile, 36));
    return rows;
  }());
  return table;
}
