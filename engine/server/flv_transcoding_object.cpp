/*
 * Encodes to FLV by giving the shared transcoder base its output kind, codecs and engine setup
 * step, while the bit rates are kept in the object as well as in the model.
 */
#include "server/flv_transcoding_object.h"

#include "interfaces/transcoding_dispatch.h"

namespace vidrune {

CFLVTranscoding::CFLVTranscoding()
    : CTranscoderBase(FLVTranscodingDispatch(), kOutputFlv, kGroupRgb24, &CTimelineModel::SecondsPerKeyframe) {}

HRESULT CFLVTranscoding::SetFLVEncoding(LONG* retVal) {
  return Answer(retVal, BuildWith(&CMediaEngine::SetupFLVOutput));
}

void CFLVTranscoding::ChooseCodecs(int32_t) {
  // These overwrite whatever rates the model held: 600 and 64 unless a put changed them.
  model_->FlvVideoKBitrate = video_kbitrate_;
  model_->FlvAudioKBitrate = audio_kbitrate_;
  model_->VideoCodec = kVideoCodecFlv;
  model_->AudioCodec = kAudioCodecFlv;
}

HRESULT CFLVTranscoding::get_AudioKBitrate(LONG* pVal) { return Get(&CTimelineModel::FlvAudioKBitrate, pVal); }

HRESULT CFLVTranscoding::put_AudioKBitrate(LONG value) {
  // The field lets ChooseCodecs write the rate again later.
  audio_kbitrate_ = value;
  return Put(&CTimelineModel::FlvAudioKBitrate, value);
}

HRESULT CFLVTranscoding::get_VideoKBitrate(LONG* pVal) { return Get(&CTimelineModel::FlvVideoKBitrate, pVal); }

HRESULT CFLVTranscoding::put_VideoKBitrate(LONG value) {
  video_kbitrate_ = value;
  return Put(&CTimelineModel::FlvVideoKBitrate, value);
}

}  // namespace vidrune
