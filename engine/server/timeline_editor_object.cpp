#include "server/timeline_editor_object.h"

#include <new>

#include "interfaces/timeline_editor_dispatch.h"

namespace vidrune {

CTimelineEditor::CTimelineEditor()
    : EngineMembers(TimelineEditorDispatch()), model_(new (std::nothrow) CTimelineModel) {}

// The preview graph goes first, then the model (and the engine after it).
CTimelineEditor::~CTimelineEditor() {
  pv_Close();
  model_.reset();
}

HRESULT CTimelineEditor::InitSetting(INT* retVal) {
  model_.reset(new (std::nothrow) CTimelineModel);
  if (model_) model_->VideoGroupFormat = kGroupRgb24;
  return Answer(retVal, model_ ? 1 : 0);
}

HRESULT CTimelineEditor::SetWMVEncoding(INT* retVal) { return AnswerFailure(retVal); }
HRESULT CTimelineEditor::SetPreview(INT* retVal) { return AnswerFailure(retVal); }
HRESULT CTimelineEditor::SetTimeline(INT* retVal) { return AnswerFailure(retVal); }
HRESULT CTimelineEditor::ReleaseTimeline(INT* retVal) { return AnswerFailure(retVal); }
HRESULT CTimelineEditor::SoundOn(LONG* pVal) { return AnswerFailure(pVal); }

HRESULT CTimelineEditor::get_AudioKBitrate(LONG* pVal) { return Answer(pVal, audio_kbitrate_); }

HRESULT CTimelineEditor::put_AudioKBitrate(LONG value) {
  audio_kbitrate_ = value;
  if (model_) model_->Mp4AudioKBitrate = value;
  return S_OK;
}

HRESULT CTimelineEditor::get_VideoKBitrate(LONG* pVal) { return Answer(pVal, model_ ? model_->VideoBitrate / 1000 : 0); }

HRESULT CTimelineEditor::put_VideoKBitrate(LONG value) {
  video_kbitrate_ = value;
  if (model_) {
    model_->VideoBitrate = static_cast<int32_t>(static_cast<std::int64_t>(value) * 1000);
    model_->Mp4VideoKBitrate = value;
  }
  return S_OK;
}

HRESULT CTimelineEditor::get_SecondsPerKeyframe(LONG* pVal) {
  return Answer(pVal, model_ ? model_->SecondsPerKeyframe : 0);
}

HRESULT CTimelineEditor::put_SecondsPerKeyframe(LONG value) {
  if (model_) model_->SecondsPerKeyframe = model_->Mp4SecondsPerKeyframe = value;
  return S_OK;
}

HRESULT CTimelineEditor::SetVideoEncoder(BSTR, INT* pVal) { return AnswerFailure(pVal); }

HRESULT CTimelineEditor::AddVideoSourceFile(BSTR, INT, INT, INT, INT, INT, INT, INT, ULONG, INT, INT* pRetVal) {
  return AnswerFailure(pRetVal);
}
HRESULT CTimelineEditor::AddAudioSourceFile(BSTR, INT, INT, INT, INT, INT, INT, INT, INT* pRetVal) {
  return AnswerFailure(pRetVal);
}
HRESULT CTimelineEditor::InitEncoding(BSTR, DOUBLE, INT, INT, INT, INT, INT, LONG, INT* retVal) {
  return AnswerFailure(retVal);
}
HRESULT CTimelineEditor::EditVideoSourceFile(BSTR, INT, INT, INT, INT, INT, INT, INT, ULONG, INT, INT* pRetVal) {
  return AnswerFailure(pRetVal);
}
HRESULT CTimelineEditor::EditAudioSourceFile(BSTR, INT, INT, INT, INT, INT, INT, INT, INT* pRetVal) {
  return AnswerFailure(pRetVal);
}
HRESULT CTimelineEditor::DeleteVideoSourceFile(INT, INT, INT, INT* pRetVal) { return AnswerFailure(pRetVal); }
HRESULT CTimelineEditor::DeleteAudioSourceFile(INT, INT, INT, INT* pRetVal) { return AnswerFailure(pRetVal); }
HRESULT CTimelineEditor::DeleteTimelineParam(INT* pRetVal) { return AnswerFailure(pRetVal); }
HRESULT CTimelineEditor::AddTransition(INT, INT, INT, INT, LONG, LONG, const GUID*, BSTR, DOUBLE, LONG* pVal) {
  return AnswerFailure(pVal);
}
HRESULT CTimelineEditor::AddPIP(INT, INT, INT, INT, LONG, LONG, INT, INT, INT, INT, INT, INT, INT, INT, LONG* pVal) {
  return AnswerFailure(pVal);
}
HRESULT CTimelineEditor::AddEffect(INT, INT, INT, INT, LONG, LONG, LONG, LONG, BSTR, LONG, DOUBLE, DOUBLE, DOUBLE,
                                   DOUBLE, DOUBLE, LONG* pVal) {
  return AnswerFailure(pVal);
}
HRESULT CTimelineEditor::DeleteTransition(INT, LONG* pVal) { return AnswerFailure(pVal); }
HRESULT CTimelineEditor::DeleteEffect(INT, LONG* pVal) { return AnswerFailure(pVal); }

HRESULT CTimelineEditor::get_PreviewMode(LONG* pVal) { return Answer(pVal, model_ ? model_->PreviewMode : 0); }

HRESULT CTimelineEditor::put_PreviewMode(LONG value) {
  if (model_) model_->PreviewMode = value;
  return S_OK;
}

HRESULT CTimelineEditor::SoundOff(LONG* pVal) { return AnswerFailure(pVal); }

HRESULT CTimelineEditor::get_TotalPlayTime(LONG* pVal) { return Answer(pVal, model_ ? model_->TotalPlayTime : 0); }

HRESULT CTimelineEditor::put_TotalPlayTime(LONG value) {
  if (model_) model_->TotalPlayTime = value;
  return S_OK;
}

HRESULT CTimelineEditor::get_ResizeVideoWidth(LONG* pVal) { return Answer(pVal, model_ ? model_->ResizeWidth : 0); }

// Encoded sizes: the width a multiple of 4, the height even (cut toward zero).
HRESULT CTimelineEditor::put_ResizeVideoWidth(LONG value) {
  if (model_) model_->ResizeWidth = value / 4 * 4;
  return S_OK;
}

HRESULT CTimelineEditor::get_ResizeVideoHeight(LONG* pVal) { return Answer(pVal, model_ ? model_->ResizeHeight : 0); }

HRESULT CTimelineEditor::put_ResizeVideoHeight(LONG value) {
  if (model_) model_->ResizeHeight = value / 2 * 2;
  return S_OK;
}

HRESULT CTimelineEditor::AddGlyphora(INT, INT, INT, LONG, LONG, LONG, BSTR, LONG, ULONG, INT, INT, ULONG, ULONG, LONG,
                                     LONG, LONG, LONG, LONG, LONG, BSTR, LONG* pVal) {
  return AnswerFailure(pVal);
}
HRESULT CTimelineEditor::DeleteGlyphora(INT, LONG* pVal) { return AnswerFailure(pVal); }
HRESULT CTimelineEditor::SetMP4Encoding(INT* retVal) { return AnswerFailure(retVal); }

// ---- single-file preview: no preview graph can be opened yet ----

HRESULT CTimelineEditor::pv_Open(BSTR, LONG, LONG, LONG) { return kPreviewNotOpen; }
HRESULT CTimelineEditor::pv_Run() { return kPreviewNotOpen; }
HRESULT CTimelineEditor::pv_Pause() { return kPreviewNotOpen; }
HRESULT CTimelineEditor::pv_Stop() { return kPreviewNotOpen; }
HRESULT CTimelineEditor::pv_SetWndPosition(INT, INT, INT, INT) { return kPreviewNotOpen; }
HRESULT CTimelineEditor::pv_GetCurPosition(LONG*) { return kPreviewNotOpen; }
HRESULT CTimelineEditor::pv_SetPosition(LONG) { return kPreviewNotOpen; }
HRESULT CTimelineEditor::pv_Close() { return S_OK; }
HRESULT CTimelineEditor::pv_GetVolume(INT*) { return S_OK; }
HRESULT CTimelineEditor::pv_SetVolume(INT) { return S_OK; }
HRESULT CTimelineEditor::pv_SetVisible(INT) { return kPreviewNotOpen; }

HRESULT CTimelineEditor::pv_GetEventPtr(IUnknown** ptrEvent) {
  if (ptrEvent) *ptrEvent = nullptr;
  return S_OK;
}

HRESULT CTimelineEditor::pv_GetDuration(LONG*) { return kPreviewNotOpen; }
HRESULT CTimelineEditor::pv_SetPeriod(LONG, LONG) { return S_OK; }

HRESULT CTimelineEditor::pv_GetPeriod(LONG* lPeriod) {
  if (lPeriod) *lPeriod = period_end_ - period_start_;
  return S_OK;
}

HRESULT CTimelineEditor::UpdateStatus() { return S_OK; }

HRESULT CTimelineEditor::pv_RemoveVSFilter(LONG lRemove) {
  remove_subtitle_filter_ = lRemove;
  return S_OK;
}

HRESULT CTimelineEditor::pv_DisableOverlay(LONG lDisable) {
  disable_overlay_ = lDisable;
  return S_OK;
}

}  // namespace vidrune
