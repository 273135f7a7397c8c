// IMMPlayer: plays one media file into a client's window.
#pragma once
#include "com/dispatch.h"
#include "interfaces/vidrune_ids.h"

struct IMMPlayer : IDispatch {
  static constexpr IID iid = IID_IMMPlayer;
  virtual HRESULT InitSetting(INT* retVal) = 0;                                     // 1
  virtual HRESULT SetMediaEvent(LONG hWnd, INT* retVal) = 0;                        // 2
  virtual HRESULT HandleMediaEvent(LONG lParam, INT* retVal) = 0;                   // 3
  virtual HRESULT Run(INT* retVal) = 0;                                             // 4
  virtual HRESULT Pause(INT* retVal) = 0;                                           // 5
  virtual HRESULT Stop(INT* retVal) = 0;                                            // 6
  virtual HRESULT SetAbsolutePosition(LONG lCurrent, LONG lStop, INT* retVal) = 0;  // 7
  virtual HRESULT SetVideoSrcPos(LONG left, LONG top, LONG width, LONG height, INT* retVal) = 0;     // 8
  virtual HRESULT SetVideoDestPos(LONG left, LONG top, LONG width, LONG height, INT* retVal) = 0;    // 9
  virtual HRESULT SetVideoWnd(LONG hWnd, INT* retVal) = 0;                                          // 10
  virtual HRESULT SetVidWndPosition(LONG left, LONG top, LONG width, LONG height, INT* retVal) = 0;  // 11
  virtual HRESULT SetWindowPosition(LONG left, LONG top, LONG width, LONG height, INT* retVal) = 0;  // 12
  virtual HRESULT GetFrameStepInterface(INT* retVal) = 0;                           // 13
  virtual HRESULT StepOneFrame(INT* retVal) = 0;                                    // 14
  virtual HRESULT StepFrames(INT nFramesToStep, INT* retVal) = 0;                   // 15
  virtual HRESULT get_FileSize(LONG* pVal) = 0;                                     // 16
  virtual HRESULT put_FileSize(LONG value) = 0;
  virtual HRESULT get_MediaFormat(LONG* pVal) = 0;                                  // 17
  virtual HRESULT put_MediaFormat(LONG value) = 0;
  virtual HRESULT get_PlayTime(LONG* pVal) = 0;                                     // 18
  virtual HRESULT put_PlayTime(LONG value) = 0;
  virtual HRESULT get_FrameRate(DOUBLE* pVal) = 0;                                  // 19
  virtual HRESULT put_FrameRate(DOUBLE value) = 0;
  virtual HRESULT get_Duration(LONG* pVal) = 0;                                     // 20
  virtual HRESULT get_CurrentPosition(LONG* pVal) = 0;                              // 21
  virtual HRESULT get_GraphState(LONG* pVal) = 0;                                   // 22
  virtual HRESULT get_Volume(LONG* pVal) = 0;                                       // 23
  virtual HRESULT put_Volume(LONG value) = 0;
  virtual HRESULT get_Balance(LONG* pVal) = 0;                                      // 24
  virtual HRESULT put_Balance(LONG value) = 0;
  virtual HRESULT get_SoundOff(LONG* pVal) = 0;                                     // 25
  virtual HRESULT put_SoundOff(LONG value) = 0;
  virtual HRESULT get_SpeedRate(DOUBLE* pVal) = 0;                                  // 26
  virtual HRESULT put_SpeedRate(DOUBLE value) = 0;
  virtual HRESULT SetVideoAutoShow(INT bAutoShow, LONG* pVal) = 0;                  // 27
  virtual HRESULT get_VideoWidth(LONG* pVal) = 0;                                   // 28
  virtual HRESULT put_VideoWidth(LONG value) = 0;
  virtual HRESULT get_VideoHeight(LONG* pVal) = 0;                                  // 29
  virtual HRESULT put_VideoHeight(LONG value) = 0;
  virtual HRESULT get_MediaType(LONG* pVal) = 0;                                    // 30
  virtual HRESULT put_MediaType(LONG value) = 0;
  virtual HRESULT get_SamplesPerSec(LONG* pVal) = 0;                                // 31
  virtual HRESULT put_SamplesPerSec(LONG value) = 0;
  virtual HRESULT get_Channels(LONG* pVal) = 0;                                     // 32
  virtual HRESULT put_Channels(LONG value) = 0;
  virtual HRESULT get_BitsPerSample(LONG* pVal) = 0;                                // 33
  virtual HRESULT put_BitsPerSample(LONG value) = 0;
  virtual HRESULT get_VideoDecoder(LONG* pVal) = 0;                                 // 34
  virtual HRESULT put_VideoDecoder(LONG value) = 0;
  virtual HRESULT get_AudioDecoder(LONG* pVal) = 0;                                 // 35
  virtual HRESULT put_AudioDecoder(LONG value) = 0;
  virtual HRESULT OpenFile(BSTR strFilePath, LONG* retVal) = 0;                     // 36
};
