// ITimelineEditor: describe a project, build it into an editing timeline,
// preview or encode it, and play single files (the pv_ members).
//
// Every member but the pv_ ones and UpdateStatus returns S_OK and reports
// its outcome in the retval (1 success, 0 failure). The pv_ members and
// UpdateStatus return 0, or -1 (0xFFFFFFFF) when no preview is open. Times
// are milliseconds; window handles are the window layer's handle values,
// which fit a 32-bit field. The groups shared with the media player are in
// playback_members.h; the comments give each member's (or group's first)
// DISPID.
#pragma once
#include "com/dispatch.h"
#include "interfaces/playback_members.h"
#include "interfaces/vidrune_ids.h"

// Declares the COM contract of the editor: apart from its IID, only pure virtual methods, with no
// state or code. A call arrives either through the vtable, in the order written here, or through
// Invoke by the DISPIDs that TimelineEditorDispatch lists, so a change to a member has to be made
// in both places. The VIDRUNE_PLAYBACK_ macros expand in place and take part in that order.
// Project items are keyed by numbers the caller passes to the Add calls, and the Edit and Delete
// calls name them by the same numbers.
struct ITimelineEditor : IDispatch {
  static constexpr IID iid = IID_ITimelineEditor;
  // This group fills the first vtable slots after those of IDispatch. Inserting, removing or
  // reordering a member in the macro moves the slots below it, and a client compiled against the
  // old order would then call the wrong method.
  VIDRUNE_PLAYBACK_GRAPH_MEMBERS                                                 // 1-6
  virtual HRESULT SetWMVEncoding(INT* retVal) = 0;                               // 7
  virtual HRESULT SetPreview(INT* retVal) = 0;                                   // 8
  virtual HRESULT SetTimeline(INT* retVal) = 0;                                  // 9
  virtual HRESULT ReleaseTimeline(INT* retVal) = 0;                              // 10
  // A group must use exactly the numbers reserved for it. This one takes nine, 11 to 19, so the
  // state group starts at 20; a tenth number here would collide with it.
  VIDRUNE_PLAYBACK_WINDOW_MEMBERS                                                // 11-19
  VIDRUNE_PLAYBACK_STATE_MEMBERS                                                 // 20-24
  virtual HRESULT SoundOn(LONG* pVal) = 0;                                       // 25
  VIDRUNE_PLAYBACK_PICTURE_MEMBERS                                               // 26-30
  virtual HRESULT get_AudioKBitrate(LONG* pVal) = 0;                             // 31
  // A put has no number of its own: it shares the DISPID of its get, here 31, and Invoke tells the
  // two apart by its flags. In the vtable they are still two slots, get first.
  virtual HRESULT put_AudioKBitrate(LONG value) = 0;
  virtual HRESULT get_VideoKBitrate(LONG* pVal) = 0;                             // 32
  virtual HRESULT put_VideoKBitrate(LONG value) = 0;
  virtual HRESULT get_FrameRate(DOUBLE* pVal) = 0;                               // 33
  virtual HRESULT put_FrameRate(DOUBLE value) = 0;
  VIDRUNE_PLAYBACK_SOUND_FORMAT_MEMBERS                                          // 34-36
  virtual HRESULT get_SecondsPerKeyframe(LONG* pVal) = 0;                        // 37
  virtual HRESULT put_SecondsPerKeyframe(LONG value) = 0;
  VIDRUNE_PLAYBACK_DECODER_MEMBERS                                               // 38-39
  VIDRUNE_PLAYBACK_FILE_MEMBERS                                                  // 40-42
  virtual HRESULT SetVideoEncoder(BSTR VideoCodec, INT* pVal) = 0;               // 43
  // Takes two ranges, first the part of the source file and then its place on the timeline. With
  // source times 2000 and 5000 and destination times 10000 and 13000, seconds 2 to 5 of the file
  // are placed at second 10.
  virtual HRESULT AddVideoSourceFile(BSTR strFilePath, INT iComp, INT iTrack, INT iSrc, INT iSrcStartTime,
                                     INT iSrcEndTime, INT iDestStartTime, INT iDestEndTime, ULONG dwColor,
                                     INT nStretchMode, INT* pRetVal) = 0;        // 44
  // Has the same leading parameters as the video form but ends without dwColor and nStretchMode,
  // so a caller passes eight inputs here and ten there.
  virtual HRESULT AddAudioSourceFile(BSTR strFilePath, INT iComp, INT iTrack, INT iSrc, INT iSrcStartTime,
                                     INT iSrcEndTime, INT iDestStartTime, INT iDestEndTime, INT* pRetVal) = 0;  // 45
  // Takes eight inputs, one more than InitEncoding of the transcoding interfaces: nBufferSize
  // comes last, before the retval.
  virtual HRESULT InitEncoding(BSTR strFilePath, DOUBLE dFrameRate, INT iWidth, INT iHeight, INT iSamplesPerSec,
                               INT iChannels, INT iBitsPerSample, LONG nBufferSize, INT* retVal) = 0;  // 46
  // The whole parameter list of the Add call is given again, and no value is reserved in the
  // signature for "leave as it was". A caller that wants to change one time must pass the other
  // settings too.
  virtual HRESULT EditVideoSourceFile(BSTR strFilePath, INT iComp, INT iTrack, INT iSrc, INT iSrcStartTime,
                                      INT iSrcEndTime, INT iDestStartTime, INT iDestEndTime, ULONG dwColor,
                                      INT nStretchMode, INT* pRetVal) = 0;       // 47
  virtual HRESULT EditAudioSourceFile(BSTR strFilePath, INT iComp, INT iTrack, INT iSrc, INT iSrcStartTime,
                                      INT iSrcEndTime, INT iDestStartTime, INT iDestEndTime, INT* pRetVal) = 0;  // 48
  // Video and audio sources are deleted by separate calls, each taking the three numbers that name
  // the source.
  virtual HRESULT DeleteVideoSourceFile(INT iComp, INT iTrack, INT iSrc, INT* pRetVal) = 0;  // 49
  virtual HRESULT DeleteAudioSourceFile(INT iComp, INT iTrack, INT iSrc, INT* pRetVal) = 0;  // 50
  virtual HRESULT DeleteTimelineParam(INT* pRetVal) = 0;                                       // 51
  // object: the transition's class identity (the 16 bytes of its CLSID; a
  // null pointer is refused with 0).
  virtual HRESULT AddTransition(INT iTrans, INT iComp, INT iTrack, INT iApplyStep, LONG StartTime, LONG EndTime,
                                const GUID* object, BSTR strTransName, DOUBLE dwParamValue, LONG* pVal) = 0;  // 52
  // The two rectangles are eight INTs in a row, source first, each as left, top, right, bottom.
  // The compiler cannot notice if they are swapped.
  virtual HRESULT AddPIP(INT iTrans, INT iComp, INT iTrack, INT iApplyStep, LONG StartTime, LONG EndTime,
                         INT iSrcLeft, INT iSrcTop, INT iSrcRight, INT iSrcBottom, INT iDestLeft, INT iDestTop,
                         INT iDestRight, INT iDestBottom, LONG* pVal) = 0;       // 53
  virtual HRESULT AddEffect(INT iEffect, INT iGroup, INT iComp, INT iTrack, LONG StartTime, LONG EndTime,
                            LONG nEffectKind, LONG nType, BSTR strTemp, LONG nAlphaValue, DOUBLE param1,
                            DOUBLE param2, DOUBLE param3, DOUBLE param4, DOUBLE param5, LONG* pVal) = 0;  // 54
  // The iTrans number alone names the transition, without composition or track. AddPIP takes an
  // iTrans as well, and the interface has no separate delete call for it.
  virtual HRESULT DeleteTransition(INT iTrans, LONG* pVal) = 0;                  // 55
  virtual HRESULT DeleteEffect(INT iEffect, LONG* pVal) = 0;                     // 56
  virtual HRESULT get_PreviewMode(LONG* pVal) = 0;                               // 57
  virtual HRESULT put_PreviewMode(LONG value) = 0;
  // DISPIDs follow the order of declaration, not the subject: SoundOff is 58 although SoundOn is
  // 25.
  virtual HRESULT SoundOff(LONG* pVal) = 0;                                      // 58
  virtual HRESULT get_TotalPlayTime(LONG* pVal) = 0;                             // 59
  virtual HRESULT put_TotalPlayTime(LONG value) = 0;
  virtual HRESULT get_ResizeVideoWidth(LONG* pVal) = 0;                          // 60
  virtual HRESULT put_ResizeVideoWidth(LONG value) = 0;
  virtual HRESULT get_ResizeVideoHeight(LONG* pVal) = 0;                         // 61
  virtual HRESULT put_ResizeVideoHeight(LONG value) = 0;
  virtual HRESULT AddGlyphora(INT iEffect, INT iComp, INT iTrack, LONG StartTime, LONG EndTime, LONG nType,
                              BSTR strFont, LONG nFontSize, ULONG dwFontColor, INT bBold, INT bUnderline,
                              ULONG dwBoxLineColor, ULONG dwBoxFillColor, LONG left, LONG top, LONG right,
                              LONG bottom, LONG nHorzAlign, LONG nVertAlign, BSTR strText, LONG* pVal) = 0;  // 62
  virtual HRESULT DeleteGlyphora(INT iEffect, LONG* pVal) = 0;                   // 63
  virtual HRESULT SetMP4Encoding(INT* retVal) = 0;                               // 64
  // Single-file preview.
  virtual HRESULT pv_Open(BSTR bstrFile, LONG hWnd, LONG hmsgwnd, LONG msgid) = 0;  // 65
  virtual HRESULT pv_Run() = 0;                                                  // 66
  virtual HRESULT pv_Pause() = 0;                                                // 67
  virtual HRESULT pv_Stop() = 0;                                                 // 68
  virtual HRESULT pv_SetWndPosition(INT left, INT top, INT right, INT bottom) = 0;  // 69
  virtual HRESULT pv_GetCurPosition(LONG* curPos) = 0;                           // 70
  virtual HRESULT pv_SetPosition(LONG pos) = 0;                                  // 71
  virtual HRESULT pv_Close() = 0;                                                // 72
  virtual HRESULT pv_GetVolume(INT* vol) = 0;                                    // 73
  virtual HRESULT pv_SetVolume(INT vol) = 0;                                     // 74
  virtual HRESULT pv_SetVisible(INT visible) = 0;                                // 75
  // The preview's event interface with a reference for the caller (null when
  // closed); the caller releases it.
  virtual HRESULT pv_GetEventPtr(IUnknown** ptrEvent) = 0;                       // 76
  virtual HRESULT pv_GetDuration(LONG* dur) = 0;                                 // 77
  // In CFilePreview::SetPeriod an end of 0 or less means the end of the file. Positions are then
  // counted from lStart, so 0 is the start of the period and not of the file.
  virtual HRESULT pv_SetPeriod(LONG lStart, LONG lEnd) = 0;                      // 78
  virtual HRESULT pv_GetPeriod(LONG* lPeriod) = 0;                               // 79
  // Belongs with the preview although it lacks the pv_ prefix. CFilePreview pauses at the end of
  // the period only from its UpdateStatus, so this has to be called repeatedly while a file plays.
  virtual HRESULT UpdateStatus() = 0;                                            // 80
  virtual HRESULT pv_RemoveVSFilter(LONG lRemove) = 0;                           // 81
  virtual HRESULT pv_DisableOverlay(LONG lDisable) = 0;                          // 82
};

// The answer of a pv_ member when no preview is open.
constexpr HRESULT kPreviewNotOpen = -1;
