// Member groups that the media player (IMMPlayer) and the timeline editor
// (ITimelineEditor) share, each written once. The interfaces' type library
// fixes where each group stands (vtable slots and DISPIDs), and some groups
// stand at different places in the two, so each interface expands a group
// where it stands; playback_dispatch.h adds the group's dispatch rows from
// its first DISPID. The DISPID of each member counts from the group's first.
#pragma once
#include "com/dispatch.h"

// The graph: +0 InitSetting ... +5 Stop.
#define VIDRUNE_PLAYBACK_GRAPH_MEMBERS                            \
  virtual HRESULT InitSetting(INT* retVal) = 0;                   \
  virtual HRESULT SetMediaEvent(LONG hWnd, INT* retVal) = 0;      \
  virtual HRESULT HandleMediaEvent(LONG lParam, INT* retVal) = 0; \
  virtual HRESULT Run(INT* retVal) = 0;                           \
  virtual HRESULT Pause(INT* retVal) = 0;                         \
  virtual HRESULT Stop(INT* retVal) = 0;

// Seeking, the video window and frame steps: +0 SetAbsolutePosition ...
// +8 StepFrames.
#define VIDRUNE_PLAYBACK_WINDOW_MEMBERS                                                            \
  virtual HRESULT SetAbsolutePosition(LONG lCurrent, LONG lStop, INT* retVal) = 0;                  \
  virtual HRESULT SetVideoSrcPos(LONG left, LONG top, LONG width, LONG height, INT* retVal) = 0;    \
  virtual HRESULT SetVideoDestPos(LONG left, LONG top, LONG width, LONG height, INT* retVal) = 0;   \
  virtual HRESULT SetVideoWnd(LONG hWnd, INT* retVal) = 0;                                         \
  virtual HRESULT SetVidWndPosition(LONG left, LONG top, LONG width, LONG height, INT* retVal) = 0; \
  virtual HRESULT SetWindowPosition(LONG left, LONG top, LONG width, LONG height, INT* retVal) = 0; \
  virtual HRESULT GetFrameStepInterface(INT* retVal) = 0;                                          \
  virtual HRESULT StepOneFrame(INT* retVal) = 0;                                                   \
  virtual HRESULT StepFrames(INT nFramesToStep, INT* retVal) = 0;

// Position, state and sound: +0 Duration ... +4 Balance.
#define VIDRUNE_PLAYBACK_STATE_MEMBERS             \
  virtual HRESULT get_Duration(LONG* pVal) = 0;    \
  virtual HRESULT get_CurrentPosition(LONG* pVal) = 0; \
  virtual HRESULT get_GraphState(LONG* pVal) = 0;  \
  virtual HRESULT get_Volume(LONG* pVal) = 0;      \
  virtual HRESULT put_Volume(LONG value) = 0;      \
  virtual HRESULT get_Balance(LONG* pVal) = 0;     \
  virtual HRESULT put_Balance(LONG value) = 0;

// Speed and picture: +0 SpeedRate ... +4 MediaType.
#define VIDRUNE_PLAYBACK_PICTURE_MEMBERS                              \
  virtual HRESULT get_SpeedRate(DOUBLE* pVal) = 0;                    \
  virtual HRESULT put_SpeedRate(DOUBLE value) = 0;                    \
  virtual HRESULT SetVideoAutoShow(INT bAutoShow, LONG* pVal) = 0;    \
  virtual HRESULT get_VideoWidth(LONG* pVal) = 0;                     \
  virtual HRESULT put_VideoWidth(LONG value) = 0;                     \
  virtual HRESULT get_VideoHeight(LONG* pVal) = 0;                    \
  virtual HRESULT put_VideoHeight(LONG value) = 0;                    \
  virtual HRESULT get_MediaType(LONG* pVal) = 0;                      \
  virtual HRESULT put_MediaType(LONG value) = 0;

// The sound's format: +0 SamplesPerSec, +1 Channels, +2 BitsPerSample.
#define VIDRUNE_PLAYBACK_SOUND_FORMAT_MEMBERS          \
  virtual HRESULT get_SamplesPerSec(LONG* pVal) = 0;   \
  virtual HRESULT put_SamplesPerSec(LONG value) = 0;   \
  virtual HRESULT get_Channels(LONG* pVal) = 0;        \
  virtual HRESULT put_Channels(LONG value) = 0;        \
  virtual HRESULT get_BitsPerSample(LONG* pVal) = 0;   \
  virtual HRESULT put_BitsPerSample(LONG value) = 0;

// The decoders: +0 VideoDecoder, +1 AudioDecoder.
#define VIDRUNE_PLAYBACK_DECODER_MEMBERS              \
  virtual HRESULT get_VideoDecoder(LONG* pVal) = 0;   \
  virtual HRESULT put_VideoDecoder(LONG value) = 0;   \
  virtual HRESULT get_AudioDecoder(LONG* pVal) = 0;   \
  virtual HRESULT put_AudioDecoder(LONG value) = 0;

// The file: +0 FileSize, +1 MediaFormat, +2 PlayTime.
#define VIDRUNE_PLAYBACK_FILE_MEMBERS               \
  virtual HRESULT get_FileSize(LONG* pVal) = 0;     \
  virtual HRESULT put_FileSize(LONG value) = 0;     \
  virtual HRESULT get_MediaFormat(LONG* pVal) = 0;  \
  virtual HRESULT put_MediaFormat(LONG value) = 0;  \
  virtual HRESULT get_PlayTime(LONG* pVal) = 0;     \
  virtual HRESULT put_PlayTime(LONG value) = 0;
