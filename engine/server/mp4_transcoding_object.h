// The MP4Transcoding class: IMP4Transcoding. Its settings live in the model.
#pragma once
#include "interfaces/transcoding.h"
#include "server/transcoder_base.h"

namespace vidrune {

class CMP4Transcoding : public CTranscoderBase<IMP4Transcoding> {
 public:
  using Interfaces = vs::InterfaceList<IMP4Transcoding, IDispatch>;
  CMP4Transcoding();

  HRESULT SetMP4Encoding(LONG* retVal) override;
  // Answers 0 without touching the engine unless the graph is running or paused; otherwise it
  // aborts the wait, pauses and then stops.
  HRESULT Stop(INT* retVal) override;
  HRESULT get_AudioKBitrate(LONG* pVal) override;
  HRESULT put_AudioKBitrate(LONG value) override;
  HRESULT get_VideoKBitrate(LONG* pVal) override;
  HRESULT put_VideoKBitrate(LONG value) override;
  HRESULT get_GrabMP4SingleFrameInfo(LONG* w, LONG* h, LONG* buf, VARIANT* pVal) override;
  // Compares the three sizes with those the getter reports now and stores nothing; a mismatch
  // gives E_INVALIDARG.
  HRESULT put_GrabMP4SingleFrameInfo(LONG* w, LONG* h, LONG* buf, LONG value) override;
  HRESULT get_GrabMP4SingleFrame(VARIANT* pVal) override;
  HRESULT get_VideoRcMode(LONG* pVal) override;
  HRESULT put_VideoRcMode(LONG value) override;
  HRESULT get_AudioRcMode(LONG* pVal) override;
  HRESULT put_AudioRcMode(LONG value) override;
  HRESULT get_VideoQuality(LONG* pVal) override;
  HRESULT put_VideoQuality(LONG value) override;
  HRESULT get_AudioQuality(LONG* pVal) override;
  HRESULT put_AudioQuality(LONG value) override;
  HRESULT get_VideoLevelIdc(LONG* pVal) override;
  HRESULT put_VideoLevelIdc(LONG value) override;

 private:
  // The codecs are fixed, so the argument is ignored.
  void ChooseCodecs(int32_t asked) override;
  // A 16-bit or 32-bit RGB source selects the 32-bit group format. A source that is not RGB leaves
  // the format alone, so the last RGB source added decides.
  void AddedVideoSource(const std::u16string& path) override;
};

}  // namespace vidrune
