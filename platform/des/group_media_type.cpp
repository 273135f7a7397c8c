// The group's media type: the format the group's output pin delivers.

#include "des/timeline_node.h"
#include "contract/video_rate.h"
#include "dshow/media_type.h"

namespace vs::des {

// The new format is gathered in f and reaches the group only through SetFormat at the end, so a
// type refused here leaves the format as it was.
HRESULT CTimelineNode::SetMediaType(const AM_MEDIA_TYPE* type) {
  if (!type) return E_POINTER;
  CMediaType mt(*type);
  GroupFormat f;
  if (mt.majortype == MEDIATYPE_Video) {
    const VIDEOINFOHEADER* vih = mt.VideoInfo();
    if (!vih) return E_INVALIDARG;
    f.kind = GroupFormat::Kind::kVideo;
    f.width = vih->bmiHeader.biWidth;
    // A negative biHeight marks top-down rows; only the size is kept, so -480 is stored as 480.
    f.height = std::abs(vih->bmiHeader.biHeight);
    if (mt.subtype == MEDIASUBTYPE_RGB24)
      f.pixel = GroupFormat::Pixel::kRgb24;
    else if (mt.subtype == MEDIASUBTYPE_RGB555)
      f.pixel = GroupFormat::Pixel::kRgb555;
    else if (mt.subtype == MEDIASUBTYPE_RGB32)
      f.pixel = GroupFormat::Pixel::kRgb32;
    else if (mt.subtype == MEDIASUBTYPE_YV12)
      f.pixel = GroupFormat::Pixel::kYv12;
    else
      return E_INVALIDARG;
  } else if (mt.majortype == MEDIATYPE_Audio) {
    const WAVEFORMATEX* wfx = mt.WaveFormat();
    // Only the plain PCM tag passes; an extensible header is refused even when its samples are
    // PCM.
    if (!wfx || wfx->wFormatTag != WAVE_FORMAT_PCM) return E_INVALIDARG;
    f.kind = GroupFormat::Kind::kAudio;
    f.samples_per_sec = LONG(wfx->nSamplesPerSec);
    f.channels = wfx->nChannels;
    f.bits_per_sample = wfx->wBitsPerSample;
  } else {
    return E_INVALIDARG;
  }
  return SetFormat(f);
}

HRESULT CTimelineNode::GetMediaType(AM_MEDIA_TYPE* type) {
  if (!type) return E_POINTER;
  CMediaType mt;
  if (format_.kind == GroupFormat::Kind::kVideo) {
    // Indexed by the number of format_.pixel, so the entries must stand in the order of
    // GroupFormat::Pixel's values.
    static const GUID* kSubtypes[] = {&MEDIASUBTYPE_RGB24, &MEDIASUBTYPE_RGB555, &MEDIASUBTYPE_RGB32,
                                      &MEDIASUBTYPE_YV12};
    mt = MakeVideoType(*kSubtypes[int(format_.pixel)], format_.width, format_.height,
                       FrameDurationOf(VideoRateOfFps(fps_, VideoRateOfFps(kDefaultGroupFps))));
  } else if (format_.kind == GroupFormat::Kind::kAudio) {
    mt = MakePcmType(DWORD(format_.samples_per_sec), WORD(format_.channels), WORD(format_.bits_per_sample));
  } else {
    return E_UNEXPECTED;  // no format set yet
  }
  // The caller gets a format block of its own to free, as mt releases its block on return.
  return CopyMediaType(type, &mt);
}

}  // namespace vs::des
