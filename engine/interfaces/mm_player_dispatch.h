// Late-bound access to IMMPlayer.
#pragma once
#include "com/dispatch_table.h"
#include "interfaces/mm_player.h"

inline const vs::DispatchTable<IMMPlayer>& MMPlayerDispatch() {
  using I = IMMPlayer;
  static const vs::DispatchTable<I> table{
      "IMMPlayer",
      {
          VS_DISP_METHOD(I, InitSetting, 1),
          VS_DISP_METHOD(I, SetMediaEvent, 2),
          VS_DISP_METHOD(I, HandleMediaEvent, 3),
          VS_DISP_METHOD(I, Run, 4),
          VS_DISP_METHOD(I, Pause, 5),
          VS_DISP_METHOD(I, Stop, 6),
          VS_DISP_METHOD(I, SetAbsolutePosition, 7),
          VS_DISP_METHOD(I, SetVideoSrcPos, 8),
          VS_DISP_METHOD(I, SetVideoDestPos, 9),
          VS_DISP_METHOD(I, SetVideoWnd, 10),
          VS_DISP_METHOD(I, SetVidWndPosition, 11),
          VS_DISP_METHOD(I, SetWindowPosition, 12),
          VS_DISP_METHOD(I, GetFrameStepInterface, 13),
          VS_DISP_METHOD(I, StepOneFrame, 14),
          VS_DISP_METHOD(I, StepFrames, 15),
          VS_DISP_PROPERTY(I, FileSize, 16),
          VS_DISP_PROPERTY(I, MediaFormat, 17),
          VS_DISP_PROPERTY(I, PlayTime, 18),
          VS_DISP_PROPERTY(I, FrameRate, 19),
          VS_DISP_GET(I, Duration, 20),
          VS_DISP_GET(I, CurrentPosition, 21),
          VS_DISP_GET(I, GraphState, 22),
          VS_DISP_PROPERTY(I, Volume, 23),
          VS_DISP_PROPERTY(I, Balance, 24),
          VS_DISP_PROPERTY(I, SoundOff, 25),
          VS_DISP_PROPERTY(I, SpeedRate, 26),
          VS_DISP_METHOD(I, SetVideoAutoShow, 27),
          VS_DISP_PROPERTY(I, VideoWidth, 28),
          VS_DISP_PROPERTY(I, VideoHeight, 29),
          VS_DISP_PROPERTY(I, MediaType, 30),
          VS_DISP_PROPERTY(I, SamplesPerSec, 31),
          VS_DISP_PROPERTY(I, Channels, 32),
          VS_DISP_PROPERTY(I, BitsPerSample, 33),
          VS_DISP_PROPERTY(I, VideoDecoder, 34),
          VS_DISP_PROPERTY(I, AudioDecoder, 35),
          VS_DISP_METHOD(I, OpenFile, 36),
      }};
  return table;
}
