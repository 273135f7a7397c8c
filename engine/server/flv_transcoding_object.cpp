#include "server/flv_transcoding_object.h"

#include "interfaces/transcoding_dispatch.h"

namespace vidrune {

CFLVTranscoding::CFLVTranscoding()
    : CTranscoderBase(FLVTranscodingDispatch(), kGroupRgb24, &CTimelineModel::SecondsPerKeyframe) {}

HRESULT CFLVTranscoding::SetFLVEncoding(LONG* retVal) { return AnswerFailure(retVal); }

HRESULT CFLVTranscoding::get_AudioKBitrate(LONG* pVal) { return Get(&CTimelineModel::FlvAudioKBitrate, pVal); }

HRESULT CFLVTranscoding::put_AudioKBitrate(LONG value) {
  audio_kbitrate_ = value;
  if (model_) model_->FlvAudioKBitrate = value;
  return S_OK;
}

HRESULT CFLVTranscoding::get_VideoKBitrate(LONG* pVal) { return Get(&CTimelineModel::FlvVideoKBitrate, pVal); }

HRESULT CFLVTranscoding::put_VideoKBitrate(LONG value) {
  video_kbitrate_ = value;
  if (model_) model_->FlvVideoKBitrate = value;
  return S_OK;
}

}  // namespace vidrune
