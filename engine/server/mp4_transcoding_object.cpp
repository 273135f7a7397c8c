#include "server/mp4_transcoding_object.h"

#include <cstring>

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

// The size of the frame the H.264 encoder holds; the VARIANT is not written.
HRESULT CMP4Transcoding::get_GrabMP4SingleFrameInfo(LONG* w, LONG* h, LONG* buf, VARIANT*) {
  if (!w || !h || !buf) return E_POINTER;
  if (!engine_ || FAILED(engine_->Outputs().GrabFrameInfo())) return E_FAIL;
  const COutputChains& outputs = engine_->Outputs();
  *w = outputs.FrameWidth();
  *h = outputs.FrameHeight();
  *buf = outputs.FrameBufferSize();
  return S_OK;
}

// The grab takes its sizes from the encoder, never from the client: the
// sizes put are accepted only when they are the encoder's own.
HRESULT CMP4Transcoding::put_GrabMP4SingleFrameInfo(LONG* w, LONG* h, LONG* buf, LONG) {
  LONG width = 0, height = 0, size = 0;
  if (!w || !h || !buf) return E_POINTER;
  HRESULT hr = get_GrabMP4SingleFrameInfo(&width, &height, &size, nullptr);
  if (FAILED(hr)) return hr;
  return *w == width && *h == height && *buf == size ? S_OK : E_INVALIDARG;
}

// The encoder's frame as a bottom-up 24-bit picture (rows padded to four
// bytes), in a byte array the VARIANT owns.
HRESULT CMP4Transcoding::get_GrabMP4SingleFrame(VARIANT* pVal) {
  if (!pVal) return E_POINTER;
  BYTE* picture = nullptr;
  if (!engine_ || FAILED(engine_->Outputs().GrabFrame(&picture)) || !picture) return E_FAIL;
  const std::size_t bytes = engine_->Outputs().PictureBytes();
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes));
  if (!array) return E_OUTOFMEMORY;
  std::memcpy(array->pvData, picture, bytes);
  VariantInit(pVal);
  pVal->vt = VT_ARRAY | VT_UI1;
  pVal->parray = array;
  return S_OK;
}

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
