// The WMVTranscoding class: IWMVTranscoding, ranges of media files encoded
// into one Windows Media file. The Windows Media video codec and audio
// format are chosen at InitEncoding from the codec set by SetVideoEncoder
// (Windows Media Video 8 until one is set) and the audio bit rate.
#pragma once
#include "interfaces/transcoding.h"
#include "server/transcoder_base.h"

namespace vidrune {

class CWMVTranscoding : public CTranscoderBase<IWMVTranscoding> {
 public:
  using Interfaces = vs::InterfaceList<IWMVTranscoding, IDispatch>;
  CWMVTranscoding();

  HRESULT SetWMVEncoding(LONG* retVal) override;
  HRESULT SetVideoEncoder(BSTR VideoCodec, INT* pVal) override;
  HRESULT get_AudioKBitrate(LONG* pVal) override;
  HRESULT put_AudioKBitrate(LONG value) override;
  HRESULT get_VideoKBitrate(LONG* pVal) override;
  HRESULT put_VideoKBitrate(LONG value) override;

 private:
  void ChooseCodecs(int32_t asked) override;

  uint32_t video_codec_id_ = kVideoCodecWmv8;
  LONG audio_kbitrate_ = 64;
};

}  // namespace vidrune
