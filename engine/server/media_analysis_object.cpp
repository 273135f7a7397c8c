#include "server/media_analysis_object.h"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "analysis/media_analysis.h"
#include "interfaces/media_analysis_dispatch.h"

namespace vidrune {

CMediaAnalysis::CMediaAnalysis() : SourceProperties(MediaAnalysisDispatch()) {}

HRESULT CMediaAnalysis::OpenFile(BSTR strFilePath, LONG* pVal) {
  if (!pVal) return E_POINTER;
  std::optional<MediaAnalysis> found = AnalyseMediaFile(strFilePath);
  if (!found) return Answer(pVal, LONG{0});
  const MediaAnalysis& a = *found;
  // The size property is 32-bit: a larger file reads as the largest value
  // (its bit rate is still worked out from the real size).
  source_.FileSize = static_cast<int32_t>(std::min<std::int64_t>(a.file_size, INT32_MAX));
  source_.MediaFormat = a.media_format;
  source_.MediaType = a.media_type;
  source_.PlayTime = a.play_time;
  source_.VideoDecoder = a.video_decoder;
  source_.AudioDecoder = a.audio_decoder;
  source_.FrameRate = a.frame_rate;
  source_.VideoWidth = a.video_width;
  source_.VideoHeight = a.video_height;
  source_.SamplesPerSec = a.samples_per_sec;
  source_.Channels = a.channels;
  source_.BitsPerSample = a.bits_per_sample;
  file_kbitrate_ = a.file_kbitrate;
  return Answer(pVal, LONG{1});
}

HRESULT CMediaAnalysis::get_FileKBitrate(LONG* pVal) { return Answer(pVal, source_.FileSize ? file_kbitrate_ : 0); }

}  // namespace vidrune
