/*
 * Turns automation calls into settings and records in one timeline model, and drives the media
 * engine that builds a graph from that model. What each step reads fixes the order: encoder name
 * and audio bit rate come first, then InitEncoding, then the sources and other timeline items,
 * then SetTimeline, and last the output or preview setup. The engine works through a plain pointer
 * to the model, so it has to let go before the model is destroyed. The pv_ calls go to a separate
 * preview object and touch neither model nor engine.
 */
#include "server/timeline_editor_object.h"

#include <new>

#include "com/bstr.h"
#include "interfaces/timeline_editor_dispatch.h"
#include "timeline/transition_property_setter.h"
#include "output/wm_codec_catalog.h"

namespace vidrune {

// A failed allocation leaves model_ null instead of throwing, which is why the methods below test
// it before use.
CTimelineEditor::CTimelineEditor()
    : EngineMembers(TimelineEditorDispatch()), model_(new (std::nothrow) CTimelineModel) {}

// The preview graph goes first, then the model, then the engine (which the
// base class owns).
CTimelineEditor::~CTimelineEditor() {
  preview_.Close();
  // The explicit reset is needed because engine_ sits in the base class: left to the language, it
  // would be destroyed after model_, while it may still point at that model.
  engine_.reset();
  model_.reset();
}

// The old engine lets go of its graph (and of the model it was given) before
// the model goes.
HRESULT CTimelineEditor::InitSetting(INT* retVal) {
  engine_.reset();
  // Whatever was stored in the old model goes with it, sources and output settings alike. The
  // codec id and audio bit rate are fields of this object, so they carry over to the next
  // InitEncoding.
  model_.reset(new (std::nothrow) CTimelineModel);
  engine_.reset(new (std::nothrow) CMediaEngine);
  if (model_) model_->VideoGroupFormat = kGroupRgb24;
  // If only one allocation fails the answer is 0 but the other object stays, so each later method
  // still checks for exactly what it uses.
  return Answer(retVal, model_ && engine_ ? 1 : 0);
}

// Copies the catalogue's current selection into the model before the engine attaches the output.
// InitEncoding asks for that selection on this same engine, so it has to run first, and again
// after InitSetting has replaced the engine.
HRESULT CTimelineEditor::SetWMVEncoding(INT* retVal) {
  if (!model_ || !engine_) return AnswerFailure(retVal);
  const CWMCodecCatalog& catalogue = engine_->CodecCatalog();
  model_->OutputMode = kOutputWmv;
  model_->VideoCodec = static_cast<uint32_t>(catalogue.SelectedVideoCodec);
  model_->AudioCodec = static_cast<uint32_t>(catalogue.SelectedAudioCodec);
  model_->WmAudioFormat = catalogue.SelectedAudioFormat;
  return Answer(retVal, engine_->SetupWMVOutput());
}

// Writes no output mode or codec to the model here, unlike SetWMVEncoding and SetMP4Encoding.
HRESULT CTimelineEditor::SetPreview(INT* retVal) { return Forward(retVal, &CMediaEngine::SetupPreview); }

// A graph still held from an earlier build is released first: building over
// it is not supported.
HRESULT CTimelineEditor::SetTimeline(INT* retVal) {
  if (!model_ || !engine_) return AnswerFailure(retVal);
  if (engine_->Graph()) engine_->ReleaseTimeline();
  // The engine receives a raw pointer and no ownership. The model must stay alive until the engine
  // is reset or given another one.
  engine_->SetTimeline(model_.get());
  return Answer(retVal, engine_->BuildTimeline());
}

// Empties both sides but keeps both objects, so the engine's pointer to the model remains valid.
// Answers 1 even when there was nothing to release.
HRESULT CTimelineEditor::ReleaseTimeline(INT* retVal) {
  if (model_) model_->Reset();
  if (engine_) engine_->ReleaseTimeline();
  return Answer(retVal, 1);
}

HRESULT CTimelineEditor::SoundOn(LONG* pVal) { return Forward(pVal, &CMediaEngine::SoundOn); }

// Answered from this object's own field, so it works without a model and keeps its value across
// InitSetting.
HRESULT CTimelineEditor::get_AudioKBitrate(LONG* pVal) { return Answer(pVal, audio_kbitrate_); }

// The rate is kept twice: the field here is what InitEncoding hands to SelectWMCodecs, and the
// model's copy is for MP4. A change made after InitEncoding therefore does not alter the Windows
// Media choice already made.
HRESULT CTimelineEditor::put_AudioKBitrate(LONG value) {
  audio_kbitrate_ = value;
  if (model_) model_->Mp4AudioKBitrate = value;
  return S_OK;
}

// The model holds bits per second, so the division brings back the unit of the setter: 1500000
// answers 1500. A remainder below 1000 is dropped.
HRESULT CTimelineEditor::get_VideoKBitrate(LONG* pVal) { return Answer(pVal, model_ ? model_->VideoBitrate / 1000 : 0); }

HRESULT CTimelineEditor::put_VideoKBitrate(LONG value) {
  video_kbitrate_ = value;
  if (model_) {
    // The product is formed in 64 bits, since LONG times 1000 could overflow in 32. For example
    // 2000 becomes 2000000; the largest input whose product fits the 32-bit field is 2147483.
    model_->VideoBitrate = static_cast<int32_t>(static_cast<std::int64_t>(value) * 1000);
    model_->Mp4VideoKBitrate = value;
  }
  return S_OK;
}

HRESULT CTimelineEditor::get_SecondsPerKeyframe(LONG* pVal) {
  return Answer(pVal, model_ ? model_->SecondsPerKeyframe : 0);
}

// One value feeds both keyframe fields, so it holds whichever output is chosen later. The getter
// reads only the first of them.
HRESULT CTimelineEditor::put_SecondsPerKeyframe(LONG value) {
  if (model_) model_->SecondsPerKeyframe = model_->Mp4SecondsPerKeyframe = value;
  return S_OK;
}

// Names compare exactly; anything unknown chooses Windows Media Video 9.
HRESULT CTimelineEditor::SetVideoEncoder(BSTR VideoCodec, INT* pVal) {
  const std::u16string name = vs::BstrToU16(VideoCodec);
  // Case counts as well: "wmv1" matches none of the names and ends in the last branch, as does an
  // empty name. The answer is 1 in every case, so it does not tell the caller that a name was
  // unknown.
  if (name == u"WMV1") video_codec_id_ = kVideoCodecWmv7;
  else if (name == u"WMV2") video_codec_id_ = kVideoCodecWmv8;
  else if (name == u"H264") video_codec_id_ = kVideoCodecH264;
  else video_codec_id_ = kVideoCodecWmv9;
  return Answer(pVal, 1);
}

// The first two times select a range of the file and the last two place it on the output timeline.
// With 2000, 5000, 10000 and 13000, the stretch from second 2 to second 5 plays from second 10 to
// second 13. The caller supplies both ranges, whereas CTranscoderBase works out the placement from
// a running total.
HRESULT CTimelineEditor::AddVideoSourceFile(BSTR strFilePath, INT iComp, INT iTrack, INT iSrc, INT iSrcStartTime,
                                            INT iSrcEndTime, INT iDestStartTime, INT iDestEndTime, ULONG dwColor,
                                            INT nStretchMode, INT* pRetVal) {
  return SourceCall(&CTimelineModel::AddSource, kVideo, strFilePath, iComp, iTrack, iSrc,
                    {iSrcStartTime, iSrcEndTime, iDestStartTime, iDestEndTime}, dwColor, nStretchMode, pRetVal);
}

// Takes the same route as the video form; colour and stretch mode have no meaning for sound and go
// in as 0.
HRESULT CTimelineEditor::AddAudioSourceFile(BSTR strFilePath, INT iComp, INT iTrack, INT iSrc, INT iSrcStartTime,
                                            INT iSrcEndTime, INT iDestStartTime, INT iDestEndTime, INT* pRetVal) {
  return SourceCall(&CTimelineModel::AddSource, kAudio, strFilePath, iComp, iTrack, iSrc,
                    {iSrcStartTime, iSrcEndTime, iDestStartTime, iDestEndTime}, 0, 0, pRetVal);
}

// The output settings; the Windows Media codecs are chosen here from the
// current codec id and audio bit rate.
HRESULT CTimelineEditor::InitEncoding(BSTR strFilePath, DOUBLE dFrameRate, INT iWidth, INT iHeight,
                                      INT iSamplesPerSec, INT iChannels, INT iBitsPerSample, LONG nBufferSize,
                                      INT* retVal) {
  // The codec id and audio bit rate are read during this call, so SetVideoEncoder and
  // put_AudioKBitrate have to come before it.
  if (!model_ || !engine_) return AnswerFailure(retVal);
  model_->SetOutputPath(vs::BstrToU16(strFilePath));
  // Accepts rates above 1 up to and including 100, and replaces others by 24 rather than clamping:
  // 1.0 and 120.0 both give 24, while 100.0 stays. A NaN fails the comparisons and gives 24 too.
  model_->FrameRate = dFrameRate > 1.0 && dFrameRate <= 100.0 ? dFrameRate : 24.0;
  model_->OutputBuffering = nBufferSize;
  // Width and height are stored as given; the rounding to encodable sizes applies only to the
  // resize properties.
  model_->Width = iWidth;
  model_->Height = iHeight;
  // The two ends differ: a rate that is too low gets a default, one that is too high is clamped.
  // So 4000 becomes 22050, 96000 becomes 48000, and 8000 is kept.
  model_->SamplesPerSec = iSamplesPerSec < 8000 ? 22050 : iSamplesPerSec > 48000 ? 48000 : iSamplesPerSec;
  // Only mono and stereo pass; a request for 6 channels becomes 2.
  model_->Channels = iChannels == 1 || iChannels == 2 ? iChannels : 2;
  model_->BitsPerSample = iBitsPerSample == 8 || iBitsPerSample == 16 ? iBitsPerSample : 16;
  // The format is chosen for the channels the output really gets.
  engine_->SelectWMCodecs(video_codec_id_, model_->SamplesPerSec, model_->Channels, audio_kbitrate_);
  return Answer(retVal, 1);
}

// Identifies the source by the same composition, track and id as the Add call, and supplies the
// complete set of values again, not just the changed ones.
HRESULT CTimelineEditor::EditVideoSourceFile(BSTR strFilePath, INT iComp, INT iTrack, INT iSrc, INT iSrcStartTime,
                                             INT iSrcEndTime, INT iDestStartTime, INT iDestEndTime, ULONG dwColor,
                                             INT nStretchMode, INT* pRetVal) {
  return SourceCall(&CTimelineModel::EditSource, kVideo, strFilePath, iComp, iTrack, iSrc,
                    {iSrcStartTime, iSrcEndTime, iDestStartTime, iDestEndTime}, dwColor, nStretchMode, pRetVal);
}

HRESULT CTimelineEditor::EditAudioSourceFile(BSTR strFilePath, INT iComp, INT iTrack, INT iSrc, INT iSrcStartTime,
                                             INT iSrcEndTime, INT iDestStartTime, INT iDestEndTime, INT* pRetVal) {
  return SourceCall(&CTimelineModel::EditSource, kAudio, strFilePath, iComp, iTrack, iSrc,
                    {iSrcStartTime, iSrcEndTime, iDestStartTime, iDestEndTime}, 0, 0, pRetVal);
}

HRESULT CTimelineEditor::DeleteVideoSourceFile(INT iComp, INT iTrack, INT iSrc, INT* pRetVal) {
  return Answer(pRetVal, model_ ? model_->DeleteSource(kVideo, iComp, iTrack, iSrc) : 0);
}

HRESULT CTimelineEditor::DeleteAudioSourceFile(INT iComp, INT iTrack, INT iSrc, INT* pRetVal) {
  return Answer(pRetVal, model_ ? model_->DeleteSource(kAudio, iComp, iTrack, iSrc) : 0);
}

// Resets the model only. A graph the engine already built stays until ReleaseTimeline or the next
// SetTimeline releases it.
HRESULT CTimelineEditor::DeleteTimelineParam(INT* pRetVal) {
  if (model_) model_->Reset();
  return Answer(pRetVal, 1);
}

HRESULT CTimelineEditor::AddTransition(INT iTrans, INT iComp, INT iTrack, INT iApplyStep, LONG StartTime,
                                       LONG EndTime, const GUID* object, BSTR strTransName, DOUBLE dwParamValue,
                                       LONG* pVal) {
  // The class id is dereferenced below, so a null pointer is answered as a failure before that.
  if (!model_ || !object) return AnswerFailure(pVal);
  // A plain transition has no geometry, so both rectangles are passed as zeros.
  return Answer(pVal, LONG(model_->AddTransition(iTrans, iComp, iTrack, iApplyStep, StartTime, EndTime, RectSix{},
                                                 RectSix{}, *object, vs::BstrToU16(strTransName), dwParamValue)));
}

namespace {
// A rectangle as the model keeps it: the four edges, then width and height.
RectSix Rect(INT left, INT top, INT right, INT bottom) { return {left, top, right, bottom, right - left, bottom - top}; }
}  // namespace

// A picture-in-picture is stored as a transition that uses the compositor class, with no name and
// a parameter of 0.0. Rect adds the sizes: edges 10, 20, 330, 260 give width 320 and height 240.
HRESULT CTimelineEditor::AddPIP(INT iTrans, INT iComp, INT iTrack, INT iApplyStep, LONG StartTime, LONG EndTime,
                                INT iSrcLeft, INT iSrcTop, INT iSrcRight, INT iSrcBottom, INT iDestLeft, INT iDestTop,
                                INT iDestRight, INT iDestBottom, LONG* pVal) {
  if (!model_) return AnswerFailure(pVal);
  return Answer(pVal, LONG(model_->AddTransition(iTrans, iComp, iTrack, iApplyStep, StartTime, EndTime,
                                                 Rect(iSrcLeft, iSrcTop, iSrcRight, iSrcBottom),
                                                 Rect(iDestLeft, iDestTop, iDestRight, iDestBottom),
                                                 CLSID_DxtCompositor, u"", 0.0)));
}

HRESULT CTimelineEditor::AddEffect(INT iEffect, INT iGroup, INT iComp, INT iTrack, LONG StartTime, LONG EndTime,
                                   LONG nEffectKind, LONG nType, BSTR strTemp, LONG nAlphaValue, DOUBLE param1,
                                   DOUBLE param2, DOUBLE param3, DOUBLE param4, DOUBLE param5, LONG* pVal) {
  if (!model_) return AnswerFailure(pVal);
  // The five parameters travel as one list in argument order; their meaning depends on the effect,
  // so they are not checked here.
  return Answer(pVal, LONG(model_->AddEffect(iEffect, iGroup, iComp, iTrack, StartTime, EndTime, nEffectKind, nType,
                                             vs::BstrToU16(strTemp), nAlphaValue,
                                             {param1, param2, param3, param4, param5})));
}

HRESULT CTimelineEditor::DeleteTransition(INT iTrans, LONG* pVal) {
  return Answer(pVal, LONG(model_ ? model_->DeleteTransition(iTrans) : 0));
}

HRESULT CTimelineEditor::DeleteEffect(INT iEffect, LONG* pVal) {
  return Answer(pVal, LONG(model_ ? model_->DeleteEffect(iEffect) : 0));
}

HRESULT CTimelineEditor::get_PreviewMode(LONG* pVal) { return Answer(pVal, model_ ? model_->PreviewMode : 0); }

// Without a model the value is dropped and the getter answers 0.
HRESULT CTimelineEditor::put_PreviewMode(LONG value) {
  if (model_) model_->PreviewMode = value;
  return S_OK;
}

HRESULT CTimelineEditor::SoundOff(LONG* pVal) { return Forward(pVal, &CMediaEngine::SoundOff); }

HRESULT CTimelineEditor::get_TotalPlayTime(LONG* pVal) { return Answer(pVal, model_ ? model_->TotalPlayTime : 0); }

HRESULT CTimelineEditor::put_TotalPlayTime(LONG value) {
  if (model_) model_->TotalPlayTime = value;
  return S_OK;
}

HRESULT CTimelineEditor::get_ResizeVideoWidth(LONG* pVal) { return Answer(pVal, model_ ? model_->ResizeWidth : 0); }

// Encoded sizes: the width a multiple of 4, the height even (cut toward zero).
HRESULT CTimelineEditor::put_ResizeVideoWidth(LONG value) {
  // The getter returns the rounded figure: putting 322 stores 80 * 4 = 320, and a value from 1 to
  // 3 stores 0.
  if (model_) model_->ResizeWidth = value / 4 * 4;
  return S_OK;
}

HRESULT CTimelineEditor::get_ResizeVideoHeight(LONG* pVal) { return Answer(pVal, model_ ? model_->ResizeHeight : 0); }

HRESULT CTimelineEditor::put_ResizeVideoHeight(LONG value) {
  // For example 241 stores 240, and 1 stores 0.
  if (model_) model_->ResizeHeight = value / 2 * 2;
  return S_OK;
}

HRESULT CTimelineEditor::AddGlyphora(INT iEffect, INT iComp, INT iTrack, LONG StartTime, LONG EndTime, LONG nType,
                                     BSTR strFont, LONG nFontSize, ULONG dwFontColor, INT bBold, INT bUnderline,
                                     ULONG dwBoxLineColor, ULONG dwBoxFillColor, LONG left, LONG top, LONG right,
                                     LONG bottom, LONG nHorzAlign, LONG nVertAlign, BSTR strText, LONG* pVal) {
  if (!model_) return AnswerFailure(pVal);
  // Gathers the arguments in one record so the model receives the overlay as a unit. Both strings
  // are converted from the caller's BSTRs.
  TextOverlayRecord overlay;
  overlay.StartTime = StartTime;
  overlay.EndTime = EndTime;
  overlay.Type = nType;
  overlay.Font = vs::BstrToU16(strFont);
  overlay.FontSize = nFontSize;
  overlay.FontColor = dwFontColor;
  overlay.Bold = bBold;
  overlay.Underline = bUnderline;
  overlay.BoxLineColor = dwBoxLineColor;
  overlay.BoxFillColor = dwBoxFillColor;
  overlay.Left = left;
  overlay.Top = top;
  overlay.Right = right;
  overlay.Bottom = bottom;
  overlay.HorzAlign = nHorzAlign;
  overlay.VertAlign = nVertAlign;
  overlay.Text = vs::BstrToU16(strText);
  return Answer(pVal, LONG(model_->AddTextOverlay(iEffect, iComp, iTrack, overlay)));
}

HRESULT CTimelineEditor::DeleteGlyphora(INT iEffect, LONG* pVal) {
  return Answer(pVal, LONG(model_ ? model_->DeleteTextOverlay(iEffect) : 0));
}

// The codecs are fixed here, so a name given to SetVideoEncoder has no effect on them. The model
// is filled in before the engine attaches the output.
HRESULT CTimelineEditor::SetMP4Encoding(INT* retVal) {
  if (!model_ || !engine_) return AnswerFailure(retVal);
  model_->OutputMode = kOutputMp4;
  model_->VideoCodec = kVideoCodecH264;
  model_->AudioCodec = kAudioCodecMp4;
  return Answer(retVal, engine_->SetupMP4Output());
}

// ---- single-file preview: its own graph, apart from the timeline's ----

HRESULT CTimelineEditor::pv_Open(BSTR bstrFile, LONG hWnd, LONG hmsgwnd, LONG msgid) {
  // Held in a local so that the pointer from c_str stays valid for the whole Open call.
  const std::u16string path = vs::BstrToU16(bstrFile);
  return preview_.Open(path.c_str(), HandleFromLong(hWnd), HandleFromLong(hmsgwnd), static_cast<UINT>(msgid));
}
// Preview calls return the preview object's own HRESULT, with no separate result argument as in
// the timeline methods.
HRESULT CTimelineEditor::pv_Run() { return preview_.Run(); }
HRESULT CTimelineEditor::pv_Pause() { return preview_.Pause(); }
HRESULT CTimelineEditor::pv_Stop() { return preview_.Stop(); }
HRESULT CTimelineEditor::pv_SetWndPosition(INT left, INT top, INT right, INT bottom) {
  return preview_.SetWndPosition(left, top, right, bottom);
}
HRESULT CTimelineEditor::pv_GetCurPosition(LONG* curPos) { return preview_.GetCurPosition(curPos); }
HRESULT CTimelineEditor::pv_SetPosition(LONG pos) { return preview_.SetPosition(pos); }
// The destructor closes the preview as well, so Close also runs on a preview the caller has
// already closed.
HRESULT CTimelineEditor::pv_Close() { return preview_.Close(); }
HRESULT CTimelineEditor::pv_GetVolume(INT* vol) { return preview_.GetVolume(vol); }
HRESULT CTimelineEditor::pv_SetVolume(INT vol) { return preview_.SetVolume(vol); }
HRESULT CTimelineEditor::pv_SetVisible(INT visible) { return preview_.SetVisible(visible); }
HRESULT CTimelineEditor::pv_GetEventPtr(IUnknown** ptrEvent) { return preview_.GetEventPtr(ptrEvent); }
HRESULT CTimelineEditor::pv_GetDuration(LONG* dur) { return preview_.GetDuration(dur); }
HRESULT CTimelineEditor::pv_SetPeriod(LONG lStart, LONG lEnd) { return preview_.SetPeriod(lStart, lEnd); }
HRESULT CTimelineEditor::pv_GetPeriod(LONG* lPeriod) { return preview_.GetPeriod(lPeriod); }
HRESULT CTimelineEditor::UpdateStatus() { return preview_.UpdateStatus(); }

// Passes the flag to the preview object alone; the timeline's graph is unaffected.
HRESULT CTimelineEditor::pv_RemoveVSFilter(LONG lRemove) {
  preview_.SetRemoveSubtitleFilter(lRemove);
  return S_OK;
}

HRESULT CTimelineEditor::pv_DisableOverlay(LONG lDisable) {
  preview_.SetDisableOverlay(lDisable);
  return S_OK;
}

}  // namespace vidrune
