// The TimelineEditor class: ITimelineEditor over the object's timeline model
// and media engine, plus the single-file preview.
//
// Members whose work belongs to the media engine, the timeline builder and
// the preview graph answer the failure convention until those parts land
// here (0 in the retval; -1 from the pv_ members that need an open preview).
#pragma once
#include <memory>

#include "interfaces/timeline_editor.h"
#include "server/engine_members.h"
#include "server/win_util.h"
#include "timeline/timeline_model.h"

namespace vidrune {

class CTimelineEditor : public EngineMembers<ITimelineEditor> {
 public:
  using Interfaces = vs::InterfaceList<ITimelineEditor, IDispatch>;
  CTimelineEditor();
  ~CTimelineEditor();

  HRESULT InitSetting(INT* retVal) override;
  HRESULT SetWMVEncoding(INT* retVal) override;
  HRESULT SetPreview(INT* retVal) override;
  HRESULT SetTimeline(INT* retVal) override;
  HRESULT ReleaseTimeline(INT* retVal) override;
  HRESULT SoundOn(LONG* pVal) override;
  HRESULT get_AudioKBitrate(LONG* pVal) override;
  HRESULT put_AudioKBitrate(LONG value) override;
  HRESULT get_VideoKBitrate(LONG* pVal) override;
  HRESULT put_VideoKBitrate(LONG value) override;
  HRESULT get_SecondsPerKeyframe(LONG* pVal) override;
  HRESULT put_SecondsPerKeyframe(LONG value) override;
  HRESULT SetVideoEncoder(BSTR VideoCodec, INT* pVal) override;
  HRESULT AddVideoSourceFile(BSTR strFilePath, INT iComp, INT iTrack, INT iSrc, INT iSrcStartTime, INT iSrcEndTime,
                             INT iDestStartTime, INT iDestEndTime, ULONG dwColor, INT nStretchMode,
                             INT* pRetVal) override;
  HRESULT AddAudioSourceFile(BSTR strFilePath, INT iComp, INT iTrack, INT iSrc, INT iSrcStartTime, INT iSrcEndTime,
                             INT iDestStartTime, INT iDestEndTime, INT* pRetVal) override;
  HRESULT InitEncoding(BSTR strFilePath, DOUBLE dFrameRate, INT iWidth, INT iHeight, INT iSamplesPerSec,
                       INT iChannels, INT iBitsPerSample, LONG nBufferSize, INT* retVal) override;
  HRESULT EditVideoSourceFile(BSTR strFilePath, INT iComp, INT iTrack, INT iSrc, INT iSrcStartTime, INT iSrcEndTime,
                              INT iDestStartTime, INT iDestEndTime, ULONG dwColor, INT nStretchMode,
                              INT* pRetVal) override;
  HRESULT EditAudioSourceFile(BSTR strFilePath, INT iComp, INT iTrack, INT iSrc, INT iSrcStartTime, INT iSrcEndTime,
                              INT iDestStartTime, INT iDestEndTime, INT* pRetVal) override;
  HRESULT DeleteVideoSourceFile(INT iComp, INT iTrack, INT iSrc, INT* pRetVal) override;
  HRESULT DeleteAudioSourceFile(INT iComp, INT iTrack, INT iSrc, INT* pRetVal) override;
  HRESULT DeleteTimelineParam(INT* pRetVal) override;
  HRESULT AddTransition(INT iTrans, INT iComp, INT iTrack, INT iApplyStep, LONG StartTime, LONG EndTime,
                        const GUID* object, BSTR strTransName, DOUBLE dwParamValue, LONG* pVal) override;
  HRESULT AddPIP(INT iTrans, INT iComp, INT iTrack, INT iApplyStep, LONG StartTime, LONG EndTime, INT iSrcLeft,
                 INT iSrcTop, INT iSrcRight, INT iSrcBottom, INT iDestLeft, INT iDestTop, INT iDestRight,
                 INT iDestBottom, LONG* pVal) override;
  HRESULT AddEffect(INT iEffect, INT iGroup, INT iComp, INT iTrack, LONG StartTime, LONG EndTime, LONG nEffectKind,
                    LONG nType, BSTR strTemp, LONG nAlphaValue, DOUBLE param1, DOUBLE param2, DOUBLE param3,
                    DOUBLE param4, DOUBLE param5, LONG* pVal) override;
  HRESULT DeleteTransition(INT iTrans, LONG* pVal) override;
  HRESULT DeleteEffect(INT iEffect, LONG* pVal) override;
  HRESULT get_PreviewMode(LONG* pVal) override;
  HRESULT put_PreviewMode(LONG value) override;
  HRESULT SoundOff(LONG* pVal) override;
  HRESULT get_TotalPlayTime(LONG* pVal) override;
  HRESULT put_TotalPlayTime(LONG value) override;
  HRESULT get_ResizeVideoWidth(LONG* pVal) override;
  HRESULT put_ResizeVideoWidth(LONG value) override;
  HRESULT get_ResizeVideoHeight(LONG* pVal) override;
  HRESULT put_ResizeVideoHeight(LONG value) override;
  HRESULT AddGlyphora(INT iEffect, INT iComp, INT iTrack, LONG StartTime, LONG EndTime, LONG nType, BSTR strFont,
                      LONG nFontSize, ULONG dwFontColor, INT bBold, INT bUnderline, ULONG dwBoxLineColor,
                      ULONG dwBoxFillColor, LONG left, LONG top, LONG right, LONG bottom, LONG nHorzAlign,
                      LONG nVertAlign, BSTR strText, LONG* pVal) override;
  HRESULT DeleteGlyphora(INT iEffect, LONG* pVal) override;
  HRESULT SetMP4Encoding(INT* retVal) override;

  HRESULT pv_Open(BSTR bstrFile, LONG hWnd, LONG hmsgwnd, LONG msgid) override;
  HRESULT pv_Run() override;
  HRESULT pv_Pause() override;
  HRESULT pv_Stop() override;
  HRESULT pv_SetWndPosition(INT left, INT top, INT right, INT bottom) override;
  HRESULT pv_GetCurPosition(LONG* curPos) override;
  HRESULT pv_SetPosition(LONG pos) override;
  HRESULT pv_Close() override;
  HRESULT pv_GetVolume(INT* vol) override;
  HRESULT pv_SetVolume(INT vol) override;
  HRESULT pv_SetVisible(INT visible) override;
  HRESULT pv_GetEventPtr(IUnknown** ptrEvent) override;
  HRESULT pv_GetDuration(LONG* dur) override;
  HRESULT pv_SetPeriod(LONG lStart, LONG lEnd) override;
  HRESULT pv_GetPeriod(LONG* lPeriod) override;
  HRESULT UpdateStatus() override;
  HRESULT pv_RemoveVSFilter(LONG lRemove) override;
  HRESULT pv_DisableOverlay(LONG lDisable) override;

 private:
  // Owned by pointer: InitSetting replaces it. The media engine (owned the
  // same way, destroyed after the model) joins it when it lands.
  std::unique_ptr<CTimelineModel> model_;
  uint32_t video_codec_id_ = 0;
  LONG video_kbitrate_ = 0;
  LONG audio_kbitrate_ = 0;
  // Single-file preview state.
  LONG period_start_ = 0;
  LONG period_end_ = 0;
  LONG remove_subtitle_filter_ = 1;
  LONG disable_overlay_ = 1;
  CWinUtil win_util_;
};

}  // namespace vidrune
