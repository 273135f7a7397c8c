#include "server/mp4_transcoding_object.h"

#include "interfaces/transcoding_dispatch.h"

namespace vidrune {

CMP4Transcoding::CMP4Transcoding()
    : CTranscoderBase(MP4TranscodingDispatch(), kGroupYv12, &CTimelineModel::Mp4SecondsPerKeyframe) {}

HRESULT CMP4Transcoding::SetMP4Encoding(LONG* retVal) { return AnswerFailure(retVal); }
HRESULT CMP4Transcoding::get_AudioKBitrate(LONG* pVal) { return Get(&CTimelineModel::Mp4AudioKBitrate, pVal); }
HRESULT CMP4Transcoding::put_AudioKBitrate(LONG value) { return Put(&CTimelineModel::Mp4AudioKBitrate, value); }
HRESULT CMP4Transcoding::get_VideoKBitrate(LONG* pVal) { return Get(&CTimelineModel::Mp4VideoKBitrate, pVal); }
HRESULT CMP4Transcoding::put_VideoKBitrate(LONG value) { return Put(&CTimelineModel::Mp4VideoKBitrate, value); }

// No encoder frame is available yet.
HRESULT CMP4Transcoding::get_GrabMP4SingleFrameInfo(LONG*, LONG*, LONG*, VARIANT*) { return E_FAIL; }
HRESULT CMP4Transcoding::put_GrabMP4SingleFrameInfo(LONG*, LONG*, LONG*, LONG) { return S_OK; }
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

HRESULT CMP4Transcoding::SetSubtitle(LONG, BSTR) { return S_OK; }
HRESULT CMP4Transcoding::SetLOGO(LONG, LONG, LONG, LONG, LONG, const BYTE*, LONG, BSTR) { return S_OK; }
HRESULT CMP4Transcoding::SetLOGOAlpha(LONG lAlpha) { return Put(&CTimelineModel::LogoAlpha, lAlpha); }

}  // namespace vidrune
