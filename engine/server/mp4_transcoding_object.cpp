#include "server/mp4_transcoding_object.h"

#include "analysis/graph_helper.h"
#include "interfaces/transcoding_dispatch.h"

namespace vidrune {

CMP4Transcoding::CMP4Transcoding()
    : CTranscoderBase(MP4TranscodingDispatch(), kOutputMp4, kGroupYv12, &CTimelineModel::Mp4SecondsPerKeyframe) {}

HRESULT CMP4Transcoding::SetMP4Encoding(LONG* retVal) {
  return Answer(retVal, BuildWith(&CMediaEngine::SetupMP4Output));
}

// Only a running or paused encode is stopped, through a pause.
HRESULT CMP4Transcoding::Stop(INT* retVal) {
  const int32_t state = engine_ ? engine_->GetGraphState() : -1;
  if (state != State_Running && state != State_Paused) return Answer(retVal, 0);
  engine_->AbortWait();
  engine_->Pause();
  return Answer(retVal, INT(engine_->Stop()));
}

void CMP4Transcoding::ChooseCodecs(int32_t) {
  model_->VideoCodec = kVideoCodecH264;
  model_->AudioCodec = kAudioCodecMp4;
}

// The video group takes the colour format the source's decoder gives when it
// is RGB, so that the picture is not converted twice.
void CMP4Transcoding::AddedVideoSource(const std::u16string& path) {
  CGraphHelper probe;
  switch (probe.ProbeVideoRgbClass(path.c_str())) {
    case kRgb24:
      model_->VideoGroupFormat = kGroupRgb24;
      break;
    case kRgb32:
    case kRgb16:
      model_->VideoGroupFormat = kGroupRgb32;
      break;
    default:
      break;
  }
}
HRESULT CMP4Transcoding::get_AudioKBitrate(LONG* pVal) { return Get(&CTimelineModel::Mp4AudioKBitrate, pVal); }
HRESULT CMP4Transcoding::put_AudioKBitrate(LONG value) { return Put(&CTimelineModel::Mp4AudioKBitrate, value); }
HRESULT CMP4Transcoding::get_VideoKBitrate(LONG* pVal) { return Get(&CTimelineModel::Mp4VideoKBitrate, pVal); }
HRESULT CMP4Transcoding::put_VideoKBitrate(LONG value) { return Put(&CTimelineModel::Mp4VideoKBitrate, value); }

// No encoder frame is available yet.
HRESULT CMP4Transcoding::get_GrabMP4SingleFrameInfo(LONG*, LONG*, LONG*, VARIANT*) { return E_FAIL; }
HRESULT CMP4Transcoding::put_GrabMP4SingleFrameInfo(LONG*, LONG*, LONG*, LONG) { return E_FAIL; }
HRESULT CMP4Transcoding::get_GrabMP4SingleFrame(VARIANT*) { return E_FAIL; }

HRESULT CMP4Transcoding::get_VideoRcMode(LONG* pVal) { return Get(&CTimelineModel::Mp4VideoRcMode, pVal); }
HRESULT CMP4Transcoding::put_VideoRcMode(LONG value) { return Put(&CTimelineModel::Mp4VideoRcMode, value); }
HRESULT CMP4Transcoding::get_AudioRcMode(LONG* pVal) { return Get(&CTimelineModel::Mp4AudioRcMode, pVal); }
HRESULT CMP4Transcoding::put_AudioRcMode(LONG value) { return Put(&CTimelineModel::Mp4AudioRcMode, value); }
HRESULT CMP4Transcoding::get_VideoQuality(LONG* pVal) { return Get(&CTimelineModel::Mp4VideoQuality, pVal); }
HRESULT CMP4Transcoding::put_VideoQuality(LONG value) { return Put(&CTimelineModel::Mp4VideoQuality, value); }
HRESULT CMP4Transcoding::get_AudioQuality(LONG* pVal) { return Get(&CTimelineModel::Mp4AudioQuality, pVal); }
HRESULT CMP4Transcoding::put_AudioQuality(LONG value) { return Put(&CTimelineModel::Mp4AudioQuality, value); }
HRESULT CMP4Transcoding::get_VideoLevelIdc(LONG* pVal) { return Get(&CTimelineModel::Mp4VideoLevelIdc, pVal); }
HRESULT CMP4Transcoding::put_VideoLevelIdc(LONG value) { return Put(&CTimelineModel::Mp4VideoLevelIdc, value); }

}  // namespace vidrune
