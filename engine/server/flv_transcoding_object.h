// The FLVTranscoding class: IFLVTranscoding.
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
  LONG video_kbitrate_ = 600;
  LONG audio_kbitrate_ = 64;
};

}  // namespace vidrune
