#include "server/wmv_transcoding_object.h"

#include "interfaces/transcoding_dispatch.h"

namespace vidrune {

CWMVTranscoding::CWMVTranscoding()
    : CTranscoderBase(WMVTranscodingDispatch(), kGroupYv12, &CTimelineModel::SecondsPerKeyframe) {}

HRESULT CWMVTranscoding::SetWMVEncoding(LONG* retVal) { return AnswerFailure(retVal); }

HRESULT CWMVTranscoding::get_AudioKBitrate(LONG* pVal) { return Answer(pVal, audio_kbitrate_); }

HRESULT CWMVTranscoding::put_AudioKBitrate(LONG value) {
  audio_kbitrate_ = value;
  return S_OK;
}

HRESULT CWMVTranscoding::get_VideoKBitrate(LONG* pVal) {
  return Answer(pVal, model_ ? static_cast<LONG>(static_cast<uint32_t>(model_->VideoBitrate) / 1000) : 0);
}

HRESULT CWMVTranscoding::put_VideoKBitrate(LONG value) {
  if (model_) model_->VideoBitrate = static_cast<int32_t>(static_cast<std::int64_t>(value) * 1000);
  return S_OK;
}

HRESULT CWMVTranscoding::SetSubtitle(LONG, BSTR) { return S_OK; }
HRESULT CWMVTranscoding::SetLOGO(LONG, LONG, LONG, LONG, LONG, const BYTE*, LONG, BSTR) { return S_OK; }

HRESULT CWMVTranscoding::SetLOGOAlpha(LONG lAlpha) { return Put(&CTimelineModel::LogoAlpha, lAlpha); }

}  // namespace vidrune
