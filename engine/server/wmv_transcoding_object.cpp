/*
 * Gives the shared transcoder base a WMV output kind, a YV12 video group and the model's key-frame
 * field. The codec name and audio bit rate are only stored by their setters; ChooseCodecs later
 * has the engine pick from them and copies the result into the model, so a change made after it
 * runs has no effect until it runs again. The video bit rate goes straight into the model.
 */
#include "server/wmv_transcoding_object.h"

#include "interfaces/transcoding_dispatch.h"
#include "output/wm_codec_catalog.h"

namespace vidrune {

CWMVTranscoding::CWMVTranscoding()
    : CTranscoderBase(WMVTranscodingDispatch(), kOutputWmv, kGroupYv12, &CTimelineModel::SecondsPerKeyframe) {}

HRESULT CWMVTranscoding::SetWMVEncoding(LONG* retVal) {
  return Answer(retVal, BuildWith(&CMediaEngine::SetupWMVOutput));
}

// Names compare exactly; anything else chooses Windows Media Video 9.
HRESULT CWMVTranscoding::SetVideoEncoder(BSTR VideoCodec, INT* pVal) {
  const std::u16string name = vs::BstrToU16(VideoCodec);
  video_codec_id_ = name == u"WMV1" ? kVideoCodecWmv7 : name == u"WMV2" ? kVideoCodecWmv8 : kVideoCodecWmv9;
  return Answer(pVal, 1);
}

// The audio format is chosen for the channels the output really gets.
void CWMVTranscoding::ChooseCodecs(int32_t asked) {
  engine_->SelectWMCodecs(video_codec_id_, asked, model_->Channels, audio_kbitrate_);
  const CWMCodecCatalog& catalogue = engine_->CodecCatalog();
  model_->VideoCodec = static_cast<uint32_t>(catalogue.SelectedVideoCodec);
  model_->AudioCodec = static_cast<uint32_t>(catalogue.SelectedAudioCodec);
  model_->WmAudioFormat = catalogue.SelectedAudioFormat;
}

HRESULT CWMVTranscoding::get_AudioKBitrate(LONG* pVal) { return Answer(pVal, audio_kbitrate_); }

HRESULT CWMVTranscoding::put_AudioKBitrate(LONG value) {
  audio_kbitrate_ = value;
  return S_OK;
}

HRESULT CWMVTranscoding::get_VideoKBitrate(LONG* pVal) {
  return Answer(pVal, model_ ? static_cast<LONG>(static_cast<uint32_t>(model_->VideoBitrate) / 1000) : 0);
}

HRESULT CWMVTranscoding::put_VideoKBitrate(LONG value) {
  // The product is formed in 64 bits and its low 32 are kept. The getter reads them as unsigned,
  // so 3000000 comes back unchanged although the stored number is negative.
  if (model_) model_->VideoBitrate = static_cast<int32_t>(static_cast<std::int64_t>(value) * 1000);
  return S_OK;
}

}  // namespace vidrune
