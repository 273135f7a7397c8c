// The TimelineEditor class: ITimelineEditor over the object's timeline model
// and media engine, plus the single-file preview on a graph of its own.
#pragma once
#include <memory>

#include "com/bstr.h"
#include "interfaces/timeline_editor.h"
#include "server/engine_members.h"
#include "media_engine/file_preview.h"
#include "timeline/timeline_model.h"

namespace vidrune {

// One editing session: the model says what to render, the inherited engine renders it, and
// preview_ plays a single file independently. Most timeline methods report through their last
// pointer argument, with 0 when the model they need is absent or refuses. Property setters return
// S_OK even when no model can take the value. The caller chooses the ids of sources, transitions,
// effects and text, and passes them again to edit or delete the item.
class CTimelineEditor : public EngineMembers<ITimelineEditor> {
 public:
  using Interfaces = vs::InterfaceList<ITimelineEditor, IDispatch>;
  CTimelineEditor();
  ~CTimelineEditor();

  // Can be called again to start afresh. A pointer taken from Model() before the call is no longer
  // valid after it.
  HRESULT InitSetting(INT* retVal) override;
  HRESULT SetWMVEncoding(INT* retVal) override;
  HRESULT SetPreview(INT* retVal) override;
  // Repeatable after the model has changed, because each call drops the held graph before it
  // builds another. The output setup has to follow each build.
  HRESULT SetTimeline(INT* retVal) override;
  HRESULT ReleaseTimeline(INT* retVal) override;
  HRESULT SoundOn(LONG* pVal) override;
  HRESULT get_AudioKBitrate(LONG* pVal) override;
  HRESULT put_AudioKBitrate(LONG value) override;
  HRESULT get_VideoKBitrate(LONG* pVal) override;
  HRESULT put_VideoKBitrate(LONG value) override;
  HRESULT get_SecondsPerKeyframe(LONG* pVal) override;
  HRESULT put_SecondsPerKeyframe(LONG value) override;
  // Takes effect at the next InitEncoding; the model's codec fields are not touched by this call.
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
  // Shares its ids with AddTransition, and DeleteTransition removes it.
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
  // Takes the iEffect given to AddGlyphora. Text overlays have their own delete call in the model,
  // apart from DeleteEffect.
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
  // Belongs to the single-file preview although it lacks the pv_ prefix.
  HRESULT UpdateStatus() override;
  HRESULT pv_RemoveVSFilter(LONG lRemove) override;
  HRESULT pv_DisableOverlay(LONG lDisable) override;

  // What the object keeps, for its owner's checks.
  const CTimelineModel* Model() const { return model_.get(); }
  // The id last chosen by name, which may differ from the codec in the model: SetWMVEncoding
  // copies the catalogue's selection there and SetMP4Encoding writes H.264.
  uint32_t VideoCodecId() const { return video_codec_id_; }

 private:
  using SourceMember = int32_t (CTimelineModel::*)(int32_t, int32_t, int32_t, int32_t, const SourceTimes&,
                                                    std::u16string_view, const SourceInfo&, uint32_t, int32_t);
  // Add or edit a source: the path goes into the source properties, whose
  // media values the model copies into the clip.
  HRESULT SourceCall(SourceMember member, int32_t kind, BSTR path, INT comp, INT track, INT id,
                     const SourceTimes& times, ULONG color, INT stretch_mode, INT* result) {
    if (!model_) return AnswerFailure(result);
    // source_ persists between calls, so media values left unchanged since the previous source are
    // used again for this one. Set the properties of a file before adding or editing it.
    source_.Path = vs::BstrToU16(path);
    // The member pointer lets one body serve both AddSource and EditSource, which must therefore
    // keep the same signature. The path goes in as a view of source_.Path, so that string must not
    // be changed while the call runs.
    return Answer(result, INT(((*model_).*member)(kind, comp, track, id, times, source_.Path, source_,
                                                  static_cast<uint32_t>(color), stretch_mode)));
  }

  // Owned by pointer: InitSetting replaces it (and the engine, which the
  // base class owns).
  std::unique_ptr<CTimelineModel> model_;
  // Written by SetVideoEncoder and read by InitEncoding; 0 until the first name is given. Being
  // outside the model, it survives InitSetting.
  uint32_t video_codec_id_ = 0;
  LONG video_kbitrate_ = 0;
  // The argument for SelectWMCodecs in InitEncoding, 0 until it is put. InitSetting leaves it
  // alone, but the new model does not receive it until the property is put again.
  LONG audio_kbitrate_ = 0;
  // Declared after model_ and so destroyed before it; by then the destructor has already closed
  // it.
  CFilePreview preview_;
};

}  // namespace vidrune
