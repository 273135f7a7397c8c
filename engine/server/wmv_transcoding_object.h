// The WMVTranscoding class: IWMVTranscoding.
#pragma once
#include "interfaces/transcoding.h"
#include "server/transcoder_base.h"

namespace vidrune {

class CWMVTranscoding : public CTranscoderBase<IWMVTranscoding> {
 public:
  using Interfaces = vs::InterfaceList<IWMVTranscoding, IDispatch>;
  CWMVTranscoding();

  HRESULT SetWMVEncoding(LONG* retVal) override;
  HRESULT get_AudioKBitrate(LONG* pVal) override;
  HRESULT put_AudioKBitrate(LONG value) override;
  HRESULT get_VideoKBitrate(LONG* pVal) override;
  HRESULT put_VideoKBitrate(LONG value) override;
  HRESULT SetSubtitle(LONG lEnable, BSTR pwzPath) override;
  HRESULT SetLOGO(LONG lEnable, LONG x, LONG y, LONG w, LONG h, const BYTE* pLogo, LONG szLogo,
                  BSTR pwzPath) override;
  HRESULT SetLOGOAlpha(LONG lAlpha) override;

 private:
  LONG audio_kbitrate_ = 64;
};

}  // namespace vidrune
