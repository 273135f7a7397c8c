// The FLVTranscoding class: IFLVTranscoding, ranges of media files encoded
// into one FLV file (Sorenson video, MP3 audio at 22050 or 44100 Hz) with
// the object's video and audio bit rates.
#pragma once
#include "interfaces/transcoding.h"
#include "server/transcoder_base.h"

namespace vidrune {

class CFLVTranscoding : public CTranscoderBase<IFLVTranscoding> {
 public:
  using Interfaces = vs::InterfaceList<IFLVTranscoding, IDispatch>;
  CFLVTranscoding();

  HRESULT SetFLVEncoding(LONG* retVal) override;
  HRESULT get_AudioKBitrate(LONG* pVal) override;
  HRESULT put_AudioKBitrate(LONG value) override;
  HRESULT get_VideoKBitrate(LONG* pVal) override;
  HRESULT put_VideoKBitrate(LONG value) override;

 private:
  int32_t OutputSampleRate(int32_t asked) override { return asked < 44100 ? 22050 : 44100; }
  void ChooseCodecs(int32_t asked) override;

  LONG video_kbitrate_ = 600;
  LONG audio_kbitrate_ = 64;
};

}  // namespace vidrune
